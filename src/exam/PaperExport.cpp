#include "exam/PaperExport.h"

#include "bank/domain/QuestionState.h"
#include "bank/domain/Schema.h"
#include "bank/engine/Database.h"
#include "exam/TypeHeadings.h"
#include "platform/Fonts.h"
#include "platform/rtf/RtfReader.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <optional>
#include <stdexcept>
#include <vector>

namespace exam {

namespace {

// A case question's id holds "-"; its shared stem is the row of tab_title named by the id's first 16 characters,
// as the question view finds it.
constexpr int PointColumns = 10; // K3 .. K12

struct PaperQuestion
{
    QString id;
    int type = 0;
    QString answer;
    QByteArray explanation; // null when the paper holds none
    QStringList points;     // the references of K3..K12 that are not blank, trimmed
};

// An empty value counts as none: the bank stores a missing explanation or point as null, but a value written
// by another tool may be an empty string.
bool isBlank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

std::vector<PaperQuestion> readPaper(bank::Database &db, const QString &paperTable)
{
    if (!bank::Schema::isPaperTableName(paperTable))
        throw std::invalid_argument("not a paper table: " + paperTable.toStdString());
    bank::Statement rows = db.prepare(QStringLiteral("SELECT A1, A13, A2, jx, K3, K4, K5, K6, K7, K8, K9, K10, K11, "
                                                     "K12 FROM ") +
                                      bank::quoteIdentifier(paperTable) + QStringLiteral(" ORDER BY A13, A1"));
    std::vector<PaperQuestion> paper;
    while (rows.step()) {
        PaperQuestion q;
        q.id = rows.value(0).toString();
        q.type = rows.value(1).toInt();
        q.answer = rows.value(2).toString();
        if (!isBlank(rows.value(3)))
            q.explanation = rows.value(3).toByteArray();
        // The points are written only when the first one is set, however the others are filled.
        if (!isBlank(rows.value(4)))
            for (int i = 0; i < PointColumns; ++i)
                if (const QVariant ref = rows.value(4 + i); !isBlank(ref))
                    q.points << ref.toString().trimmed();
        paper.push_back(std::move(q));
    }
    return paper;
}

// Looks one value up by a bound key; a null QVariant when there is no row.
QVariant lookUp(bank::Statement &statement, const QString &key)
{
    statement.reset();
    statement.bind(1, key);
    QVariant value = statement.step() ? statement.value(0) : QVariant();
    statement.reset();
    return value;
}

// Writes the document as a word processor's insertion point would: typed text, paragraph ends, rich text
// inserted where the point stands, and a page break.
class DocumentBuilder
{
public:
    explicit DocumentBuilder(QTextDocument &doc) : m_doc(doc), m_cursor(&doc)
    {
        QFont body(fonts::songName());
        body.setPointSize(12);
        doc.setDefaultFont(body);
    }

    void write(const QString &text) { m_cursor.insertText(text, QTextCharFormat()); }

    void writeBold(const QString &text)
    {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        m_cursor.insertText(text, bold);
    }

    // Ends the paragraph; the next one starts plain, whatever the inserted text before it looked like.
    void paragraph() { m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat()); }

    void pageBreak()
    {
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(format);
    }

    // A stored rich text; one that shows nothing adds nothing.
    void insertRichText(const QVariant &value)
    {
        if (value.isNull())
            return;
        QTextDocument item;
        if (richtext::loadRichText(value.toByteArray(), &item) == richtext::ReadResult::TooLarge) {
            qWarning("export: a text too large to read was left out");
            return;
        }
        if (item.toPlainText().trimmed().isEmpty())
            return;
        takePictures(item);
        m_cursor.insertFragment(QTextDocumentFragment(&item));
    }

private:
    // A picture of the text lives in the text's own document; the document it goes into needs it as well. The
    // reader gives every picture a name of its own in the program, so names never clash.
    void takePictures(const QTextDocument &item)
    {
        for (QTextBlock block = item.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                const QString name = format.toImageFormat().name();
                if (m_pictures.contains(name))
                    continue;
                const QVariant picture = item.resource(QTextDocument::ImageResource, QUrl(name));
                if (picture.isValid())
                    m_doc.addResource(QTextDocument::ImageResource, QUrl(name), picture);
                m_pictures.insert(name);
            }
    }

    QTextDocument &m_doc;
    QTextCursor m_cursor;
    QSet<QString> m_pictures;
};

struct Point
{
    QString sn;
    QVariant text;
};

std::optional<Point> readPoint(bank::Statement &statement, const QString &reference)
{
    statement.reset();
    statement.bind(1, reference);
    std::optional<Point> point;
    if (statement.step())
        point = Point{statement.value(0).toString(), statement.value(1)};
    statement.reset();
    return point;
}

QString pointLabel(bank::Statement &catalogue, const QString &reference, const QString &sn)
{
    // Without a catalogue row the label is the point's name alone.
    const QVariant name = lookUp(catalogue, reference.left(4));
    const QString prefix = name.isNull() ? QString() : name.toString() + QLatin1Char(' ');
    return prefix + sn + QStringLiteral("；");
}

} // namespace

QString SectionNumeral(int section)
{
    static const QString numerals = QStringLiteral("一二三四五六七八九");
    const QString number =
        section >= 1 && section <= numerals.size() ? QString(numerals.at(section - 1)) : QString::number(section);
    return number + QStringLiteral("、");
}

QString ExportHeading(int section, const TypeHeadings &types, int code)
{
    const TypeHeadings::Type *type = types.find(code);
    const double perPaper = type ? type->perPaper : 0;
    const double marks = type ? type->marks : 0;
    return SectionNumeral(section) + types.TypeName(code) + QStringLiteral("[共") + ShortestNumber(perPaper) +
           QStringLiteral("题，每题") + ShortestNumber(marks) + QStringLiteral("分，总计") +
           ShortestNumber(perPaper * marks) + QStringLiteral("分]");
}

std::unique_ptr<QTextDocument> BuildPaperDocument(bank::Database &db, const QString &paperTable,
                                                  const QString &paperTitle, int subject)
{
    const std::vector<PaperQuestion> paper = readPaper(db, paperTable);
    const TypeHeadings types = TypeHeadings::readSubject(db, subject);
    bank::Statement stem = db.prepare(QStringLiteral("SELECT a15 FROM tab_title WHERE A1=?"));
    bank::Statement text = db.prepare(QStringLiteral("SELECT a15 FROM tab_exer WHERE a1=?"));
    bank::Statement point = db.prepare(QStringLiteral("SELECT sn, n FROM tab_rule WHERE ftid=?"));
    bank::Statement catalogue = db.prepare(QStringLiteral("SELECT n FROM tab_fgmc WHERE id=?"));

    auto doc = std::make_unique<QTextDocument>();
    DocumentBuilder out(*doc);
    out.writeBold(paperTitle);
    for (int i = 0; i < 3; ++i)
        out.paragraph();

    QSet<int> seenTypes;
    int p = 0;
    for (const PaperQuestion &q : paper) {
        ++p;
        if (!seenTypes.contains(q.type)) {
            seenTypes.insert(q.type);
            out.writeBold(ExportHeading(int(seenTypes.size()), types, q.type));
            out.paragraph();
        }
        if (bank::hasSharedStem(q.id)) {
            out.insertRichText(lookUp(stem, bank::stemIdOf(q.id)));
            out.paragraph();
        }
        out.write(QString::number(p) + QStringLiteral("、"));
        out.insertRichText(lookUp(text, q.id));
        out.paragraph();
    }

    out.pageBreak();
    out.writeBold(QStringLiteral("答案："));
    for (int i = 0; i < 3; ++i)
        out.paragraph();

    p = 0;
    for (const PaperQuestion &q : paper) {
        ++p;
        out.writeBold(QStringLiteral("第") + QString::number(p) + QStringLiteral("题"));
        out.paragraph();
        if (q.type == 61 || q.type == 65 || q.type == 66) {
            out.write(QStringLiteral("试题答案：") + q.answer);
            out.paragraph();
        }
        if (!q.explanation.isNull()) {
            out.write(QStringLiteral("试题解析："));
            out.paragraph();
            out.insertRichText(q.explanation);
            out.paragraph();
        }
        if (!q.points.isEmpty()) {
            out.write(QStringLiteral("考点："));
            out.paragraph();
            QString labels;
            for (const QString &reference : q.points) {
                const std::optional<Point> found = readPoint(point, reference);
                if (!found)
                    continue; // a reference to a point the bank does not hold names nothing
                labels += pointLabel(catalogue, reference, found->sn);
                out.write(labels);
                out.paragraph();
                out.insertRichText(found->text);
                out.paragraph();
            }
        }
    }
    return doc;
}

} // namespace exam
