#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "platform/RtfTestSupport.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfReader.h"
#include "platform/shell/Dialogs.h"
#include "ui/DbRichEdit.h"

#include <QInputMethodEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

using ui::DbRichEdit;

namespace {

// 粗体 in bold, a space, "plain", then a 3 x 2 PNG shown at 4 x 3 pixels (60 x 45 twips), written by hand as a
// Windows program would: no writer of ours makes exactly these bytes.
QByteArray formattedRtf()
{
    return rtftest::rtf(R"(\pard{\b \'b4\'d6\'cc\'e5} plain {\pict\pngblip\picwgoal60\pichgoal45 )" +
                        rtftest::encoded(rtftest::testImage()).toHex() + R"(}\par)");
}

const QString PlainRow = QStringLiteral("第二行的文字");

// An editor whose paste the test drives; the mime handlers are the editor's own.
class PasteEdit : public DbRichEdit
{
public:
    using DbRichEdit::DbRichEdit;
    void paste(const QMimeData &mime) { insertFromMimeData(&mime); }
    bool canPaste(const QMimeData &mime) const { return canInsertFromMimeData(&mime); }
    std::unique_ptr<QMimeData> copied() const { return std::unique_ptr<QMimeData>(createMimeDataFromSelection()); }
};

struct Loaded
{
    std::unique_ptr<QTextDocument> doc = std::make_unique<QTextDocument>();
    explicit Loaded(const QByteArray &value)
    {
        if (!value.isEmpty())
            richtext::loadRichText(value, doc.get());
    }
    QString text() const { return rtftest::rawText(*doc).trimmed(); }
    // The text of the bold runs, joined.
    QString bold() const
    {
        QString out;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().fontWeight() > QFont::Medium)
                    out += it.fragment().text();
            }
        }
        return out;
    }
    // The pictures' images as they show.
    QList<QImage> pictures() const
    {
        QList<QImage> out;
        for (const QTextImageFormat &f : rtftest::images(*doc))
            out << (rtftest::isPlaceholder(f) ? QImage() : rtftest::imageOf(*doc, f));
        return out;
    }
};

} // namespace

class TestRichEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void untouchedFieldKeepsItsBytes_data();
    void untouchedFieldKeepsItsBytes();
    void typedTextIsWrittenAsRtf_data();
    void typedTextIsWrittenAsRtf();
    void inputMethodCommitLandsInText();
    void emptyTextIsStoredAsNull();
    void movingToAnotherRowLoadsIt();
    void pastedHtmlKeepsBoldAndPicture_data();
    void pastedHtmlKeepsBoldAndPicture();
    void pastedPlainTextStaysPlain();
    void copiedTextKeepsPictureBytes();
    void hugePictureIsScaledToShow();
    void pasteTooLargeToSaveIsRefused();

private:
    std::unique_ptr<TestBank> m_bank;
    std::unique_ptr<bank::Database> m_db;
    std::unique_ptr<bank::Dataset> m_rows;
};

void TestRichEdit::init()
{
    m_bank = std::make_unique<TestBank>();
    QVERIFY(m_bank->isValid());
    m_db = m_bank->openDirect();
    m_db->exec(QStringLiteral("INSERT INTO tab_exer (a1,jx) VALUES ('R1',?),('R2',?),('R3',NULL)"),
               {formattedRtf(), PlainRow});
    m_rows = std::make_unique<bank::Dataset>(*m_db, QStringLiteral("rows"));
    m_rows->setTable(QStringLiteral("tab_exer"));
    m_rows->setSort(QStringLiteral("a1"));
    m_rows->open();
    shell::Dialogs::clearQueue();
    shell::Dialogs::clearLog();
}

void TestRichEdit::cleanup()
{
    m_rows.reset();
    m_db.reset();
    m_bank.reset();
}

void TestRichEdit::untouchedFieldKeepsItsBytes_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pictures");
    QTest::newRow("rtf with bold and picture") << "R1" << formattedRtf() << QStringLiteral("粗体 plain \uFFFC") << 1;
    QTest::newRow("plain text") << "R2" << PlainRow.toUtf8() << PlainRow << 0;
    QTest::newRow("null") << "R3" << QByteArray() << QString() << 0;
}

void TestRichEdit::untouchedFieldKeepsItsBytes()
{
    QFETCH(QString, row);
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QFETCH(int, pictures);
    QVERIFY(m_rows->locate(QStringLiteral("a1"), row));
    DbRichEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    QCOMPARE(rtftest::rawText(*edit.document()).trimmed(), text);
    QCOMPARE(rtftest::images(*edit.document()).size(), pictures);
    QVERIFY(!edit.isModified());
    QCOMPARE(edit.value(), stored);
    QVERIFY(!edit.commit());
    QCOMPARE(m_rows->state(), bank::Dataset::State::Browse);
}

void TestRichEdit::typedTextIsWrittenAsRtf_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<int>("pictures");
    QTest::newRow("rtf") << "R1" << QStringLiteral("粗体 plain \uFFFCtyped") << QStringLiteral("粗体") << 1;
    QTest::newRow("plain text") << "R2" << PlainRow + QStringLiteral("typed") << QString() << 0;
    QTest::newRow("null") << "R3" << QStringLiteral("typed") << QString() << 0;
}

void TestRichEdit::typedTextIsWrittenAsRtf()
{
    QFETCH(QString, row);
    QFETCH(QString, text);
    QFETCH(QString, bold);
    QFETCH(int, pictures);
    QVERIFY(m_rows->locate(QStringLiteral("a1"), row));
    DbRichEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    QVERIFY(edit.isModified());

    const QByteArray value = edit.value();
    QVERIFY(richtext::isRtf(value));
    const Loaded back(value);
    QCOMPARE(back.text(), text);
    QCOMPARE(back.bold(), bold);
    QCOMPARE(back.pictures().size(), pictures);
    if (pictures)
        QCOMPARE(back.pictures().first().convertToFormat(QImage::Format_RGB32), rtftest::testImage());

    QVERIFY(edit.commit());
    QVERIFY(!edit.isModified());
    m_rows->post();
    QCOMPARE(m_bank->scalar(QStringLiteral("SELECT jx FROM tab_exer WHERE a1='") + row + u'\'').toByteArray(), value);
    // The row took what was committed: the editor keeps its text and calls it unchanged.
    QCOMPARE(edit.value(), value);
    QCOMPARE(Loaded(edit.value()).text(), text);
}

void TestRichEdit::inputMethodCommitLandsInText()
{
    QVERIFY(m_rows->locate(QStringLiteral("a1"), QStringLiteral("R2")));
    DbRichEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    edit.moveCursor(QTextCursor::End);
    QInputMethodEvent preedit(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(&edit, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文输入"));
    QCoreApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.toPlainText(), PlainRow + QStringLiteral("中文输入"));
    QVERIFY(edit.isModified());
    QCOMPARE(Loaded(edit.value()).text(), PlainRow + QStringLiteral("中文输入"));
}

void TestRichEdit::emptyTextIsStoredAsNull()
{
    DbRichEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    edit.selectAll();
    edit.textCursor().removeSelectedText();
    QVERIFY(edit.isModified());
    QVERIFY(edit.value().isEmpty());
    QVERIFY(edit.commit());
    m_rows->post();
    QVERIFY(m_bank->scalar(QStringLiteral("SELECT jx FROM tab_exer WHERE a1='R1'")).isNull());
}

void TestRichEdit::movingToAnotherRowLoadsIt()
{
    DbRichEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    QVERIFY(edit.isModified());
    m_rows->next();
    QVERIFY(!edit.isModified());
    QCOMPARE(edit.toPlainText(), PlainRow);
    QCOMPARE(edit.value(), PlainRow.toUtf8());
    // Undo never brings back the text of another row.
    QVERIFY(!edit.document()->isUndoAvailable());

    m_rows->close();
    QVERIFY(edit.document()->isEmpty());
    QVERIFY(edit.value().isEmpty());
}

void TestRichEdit::pastedHtmlKeepsBoldAndPicture_data()
{
    const QByteArray png = rtftest::encoded(rtftest::testImage());
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("imageBeside");
    QTest::newRow("data url") << QStringLiteral("<p>前<b>加粗</b><img src=\"data:image/png;base64,%1\">后</p>")
                                     .arg(QString::fromLatin1(png.toBase64()))
                              << false;
    QTest::newRow("picture beside the html")
        << QStringLiteral("<p>前<b>加粗</b><img src=\"https://example.invalid/p.png\">后</p>") << true;
}

void TestRichEdit::pastedHtmlKeepsBoldAndPicture()
{
    QFETCH(QString, html);
    QFETCH(bool, imageBeside);
    QVERIFY(m_rows->locate(QStringLiteral("a1"), QStringLiteral("R3")));
    PasteEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    QMimeData mime;
    mime.setHtml(html);
    if (imageBeside)
        mime.setImageData(rtftest::testImage());
    QVERIFY(edit.canPaste(mime));
    edit.paste(mime);

    const Loaded back(edit.value());
    QCOMPARE(back.text(), QStringLiteral("前加粗\uFFFC后"));
    QCOMPARE(back.bold(), QStringLiteral("加粗"));
    QCOMPARE(back.pictures().size(), 1);
    QCOMPARE(back.pictures().first().convertToFormat(QImage::Format_RGB32), rtftest::testImage());
    QVERIFY(shell::Dialogs::log().isEmpty());
}

void TestRichEdit::pastedPlainTextStaysPlain()
{
    QVERIFY(m_rows->locate(QStringLiteral("a1"), QStringLiteral("R3")));
    PasteEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    QMimeData mime;
    mime.setText(QStringLiteral("<b>不是粗体</b>"));
    edit.paste(mime);
    const Loaded back(edit.value());
    QCOMPARE(back.text(), QStringLiteral("<b>不是粗体</b>"));
    QCOMPARE(back.bold(), QString());
}

void TestRichEdit::copiedTextKeepsPictureBytes()
{
    PasteEdit from;
    from.bind(m_rows.get(), QStringLiteral("jx"));
    from.selectAll();
    const std::unique_ptr<QMimeData> mime = from.copied();
    QVERIFY(mime->hasFormat(QStringLiteral("text/rtf")));

    PasteEdit to;
    to.paste(*mime);
    const Loaded back(to.value());
    QCOMPARE(back.text(), QStringLiteral("粗体 plain \uFFFC"));
    QCOMPARE(back.bold(), QStringLiteral("粗体"));
    const QList<QTextImageFormat> pictures = rtftest::images(*back.doc);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(richtext::PictureSource::of(pictures.first())->data, rtftest::encoded(rtftest::testImage()));
    QCOMPARE(pictures.first().width(), 4.0);
}

void TestRichEdit::hugePictureIsScaledToShow()
{
    QVERIFY(m_rows->locate(QStringLiteral("a1"), QStringLiteral("R3")));
    PasteEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    QImage huge(5000, 4000, QImage::Format_RGB32);
    huge.fill(Qt::darkGreen);
    QMimeData mime;
    mime.setImageData(huge);
    edit.paste(mime);

    const QList<QTextImageFormat> pictures = rtftest::images(*edit.document());
    QCOMPARE(pictures.size(), 1);
    QVERIFY(!rtftest::isPlaceholder(pictures.first()));
    const QImage kept = QImage::fromData(richtext::PictureSource::of(pictures.first())->data);
    QVERIFY(qint64(kept.width()) * kept.height() <= richtext::MaxPicturePixels);
    QVERIFY(kept.width() > 4000);
    QCOMPARE(kept.pixel(0, 0), QColor(Qt::darkGreen).rgb());
}

void TestRichEdit::pasteTooLargeToSaveIsRefused()
{
    PasteEdit edit;
    edit.bind(m_rows.get(), QStringLiteral("jx"));
    QMimeData mime;
    mime.setData(QStringLiteral("text/rtf"), rtftest::rtf(QByteArray(richtext::MaxRtfInput, 'x')));
    shell::Dialogs::queueResult(1);
    edit.paste(mime);
    QCOMPARE(shell::Dialogs::log().size(), 1);
    QVERIFY(shell::Dialogs::log().first().contains(QStringLiteral("太大")));
    QVERIFY(!edit.isModified());
    QCOMPARE(edit.value(), formattedRtf());
}

EXAMDESK_TEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
