#include "bank/tool/BankSource.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <yaml-cpp/yaml.h>

namespace banktool {

SourceError::SourceError(const QString &inFile, int atLine, const QString &what)
    : std::runtime_error(QStringLiteral("%1:%2: %3").arg(inFile).arg(atLine).arg(what).toStdString()), file(inFile),
      line(atLine), message(what)
{
}

QString SourceError::describe() const
{
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
}

const Subject *BankSource::subject(int number) const
{
    for (const Subject &s : subjects)
        if (s.number == number)
            return &s;
    return nullptr;
}

namespace {

// Reading one YAML file, with every complaint naming the file and the line of the node it is about.
class Reader
{
public:
    explicit Reader(const QString &path) : m_path(path)
    {
        if (!QFileInfo::exists(path))
            throw SourceError(path, 0, QStringLiteral("file not found"));
        try {
            m_root = YAML::LoadFile(QFile::encodeName(path).toStdString());
        } catch (const YAML::Exception &e) {
            throw SourceError(path, e.mark.line + 1, QString::fromStdString(e.msg));
        }
    }

    const YAML::Node &root() const { return m_root; }
    QString path() const { return m_path; }

    [[noreturn]] void fail(const YAML::Node &node, const QString &message) const
    {
        throw SourceError(m_path, node.IsDefined() ? node.Mark().line + 1 : 0, message);
    }

    YAML::Node need(const YAML::Node &map, const char *key) const
    {
        if (!map.IsMap())
            fail(map, QStringLiteral("expected a mapping"));
        YAML::Node value = map[key];
        if (!value.IsDefined() || value.IsNull())
            fail(map, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
        return value;
    }

    YAML::Node list(const YAML::Node &map, const char *key, bool required = true) const
    {
        YAML::Node value = map.IsMap() ? map[key] : YAML::Node();
        if (!value.IsDefined() || value.IsNull()) {
            if (required)
                fail(map, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
            return YAML::Node(YAML::NodeType::Sequence);
        }
        if (!value.IsSequence())
            fail(value, QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
        return value;
    }

    QString text(const YAML::Node &node) const
    {
        if (!node.IsScalar())
            fail(node, QStringLiteral("expected a text"));
        return QString::fromStdString(node.Scalar());
    }

    QString text(const YAML::Node &map, const char *key) const { return text(need(map, key)); }

    QString optionalText(const YAML::Node &map, const char *key) const
    {
        const YAML::Node value = map[key];
        return value.IsDefined() && !value.IsNull() ? text(value) : QString();
    }

    double number(const YAML::Node &map, const char *key) const
    {
        const YAML::Node value = need(map, key);
        bool ok = false;
        const double result = text(value).toDouble(&ok);
        if (!ok)
            fail(value, QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        return result;
    }

    int integer(const YAML::Node &map, const char *key) const
    {
        const YAML::Node value = need(map, key);
        bool ok = false;
        const int result = text(value).toInt(&ok);
        if (!ok)
            fail(value, QStringLiteral("\"%1\" must be a whole number").arg(QLatin1String(key)));
        return result;
    }

    int integer(const YAML::Node &map, const char *key, int fallback) const
    {
        return map[key].IsDefined() ? integer(map, key) : fallback;
    }

private:
    QString m_path;
    YAML::Node m_root;
};

bool isDigits(const QString &text, int length)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return text.size() == length && digits.match(text).hasMatch();
}

bool isSelfAssessed(const QString &typeName)
{
    static const QStringList names = {
        QStringLiteral("简答"),     QStringLiteral("主观"),     QStringLiteral("论述"), QStringLiteral("案例分析"),
        QStringLiteral("名词解释"), QStringLiteral("查找错误"), QStringLiteral("综合"), QStringLiteral("计算")};
    return names.contains(typeName);
}

void readBankFile(const QString &dir, BankSource &source)
{
    const Reader r(dir + QStringLiteral("/bank.yaml"));
    const YAML::Node product = r.need(r.root(), "product");
    source.productId = r.text(product, "id");
    source.release = r.text(product, "release");
    const YAML::Node plan = r.root()["plan"];
    if (plan.IsDefined()) {
        source.plan.mark = r.integer(plan, "mark", 0);
        source.plan.amount = r.integer(plan, "amount", 50);
        source.plan.minutes = r.integer(plan, "minutes", 60);
        source.plan.examAfterMonths = r.integer(plan, "exam_after_months", 6);
        source.plan.leastMark = r.integer(plan, "least_mark", 60);
        source.plan.examSeconds = r.integer(plan, "exam_seconds", 7200);
        if (source.plan.mark != 0 && source.plan.mark != 1)
            r.fail(plan["mark"], QStringLiteral("plan mark must be 0 (answers) or 1 (study time)"));
    }

    QSet<QString> codes;
    for (const YAML::Node &s : r.list(r.root(), "subjects")) {
        Subject subject;
        subject.number = r.integer(s, "number");
        if (subject.number < 1 || subject.number > 5)
            r.fail(s["number"], QStringLiteral("subject number must be 1 to 5"));
        if (source.subject(subject.number))
            r.fail(s, QStringLiteral("subject %1 is listed twice").arg(subject.number));
        subject.name = r.text(s, "name");
        subject.hint = r.optionalText(s, "hint");
        QSet<int> typeCodes;
        for (const YAML::Node &t : r.list(s, "types", false)) {
            TypeRow type{r.integer(t, "code"), r.text(t, "name"), r.integer(t, "per_paper"), r.number(t, "marks"),
                         r.number(t, "minutes")};
            if (typeCodes.contains(type.code))
                r.fail(t, QStringLiteral("type %1 is listed twice").arg(type.code));
            if (type.perPaper < 0 || type.marks < 0 || type.minutes < 0.1 || type.minutes > 30)
                r.fail(t, QStringLiteral("type %1: per_paper and marks must not be negative, minutes 0.1 to 30")
                              .arg(type.code));
            typeCodes.insert(type.code);
            subject.types << type;
        }
        source.subjects << subject;

        const QString subjectCode = QStringLiteral("0") + QString::number(subject.number);
        source.chapters << ChapterRow{subjectCode, subject.name, subject.hint, QString(), false};
        codes.insert(subjectCode);
        for (const YAML::Node &c : r.list(s, "chapters", false)) {
            ChapterRow chapter{r.text(c, "code"), r.text(c, "name"), r.optionalText(c, "hint"),
                               r.optionalText(c, "guide"), c["chart"].IsDefined() && c["chart"].as<bool>(false)};
            if (!isDigits(chapter.code, 4) || !chapter.code.startsWith(subjectCode))
                r.fail(c["code"], QStringLiteral("chapter code \"%1\" must be 4 digits beginning with %2")
                                      .arg(chapter.code, subjectCode));
            if (codes.contains(chapter.code))
                r.fail(c["code"], QStringLiteral("chapter code \"%1\" is used twice").arg(chapter.code));
            codes.insert(chapter.code);
            source.chapters << chapter;
            for (const YAML::Node &l : r.list(c, "sections")) {
                ChapterRow leaf{r.text(l, "code"), r.text(l, "name"), r.optionalText(l, "hint"),
                                r.optionalText(l, "guide"), l["chart"].IsDefined() && l["chart"].as<bool>(false)};
                if (!isDigits(leaf.code, 6) || !leaf.code.startsWith(chapter.code))
                    r.fail(l["code"], QStringLiteral("section code \"%1\" must be 6 digits beginning with %2")
                                          .arg(leaf.code, chapter.code));
                if (codes.contains(leaf.code))
                    r.fail(l["code"], QStringLiteral("section code \"%1\" is used twice").arg(leaf.code));
                codes.insert(leaf.code);
                source.chapters << leaf;
            }
        }
    }
}

void readOutlineFile(const QString &dir, BankSource &source)
{
    const QString path = dir + QStringLiteral("/outline.yaml");
    if (!QFileInfo::exists(path))
        return; // a source without knowledge points
    const Reader r(path);
    QSet<QString> ids;
    auto claim = [&](const YAML::Node &node, const QString &id) {
        if (ids.contains(id))
            r.fail(node, QStringLiteral("id \"%1\" is used twice").arg(id));
        ids.insert(id);
    };
    for (const YAML::Node &h : r.list(r.root(), "headings")) {
        const OutlineRow heading{r.text(h, "id"), r.text(h, "name")};
        if (heading.id.size() != 2)
            r.fail(h["id"], QStringLiteral("heading id \"%1\" must have 2 characters").arg(heading.id));
        claim(h["id"], heading.id);
        source.outline << heading;
        for (const YAML::Node &g : r.list(h, "groups")) {
            const OutlineRow group{r.text(g, "id"), r.text(g, "name")};
            if (group.id.size() != 6 || !group.id.startsWith(heading.id))
                r.fail(g["id"], QStringLiteral("group id \"%1\" must have 6 characters beginning with %2")
                                    .arg(group.id, heading.id));
            claim(g["id"], group.id);
            source.outline << group;
            for (const YAML::Node &p : r.list(g, "points")) {
                const Point point{r.text(p, "id"), r.text(p, "title"), r.optionalText(p, "text")};
                if (point.id.size() > 12 || point.id.size() < 7 || !point.id.startsWith(group.id))
                    r.fail(p["id"], QStringLiteral("point id \"%1\" must have 7 to 12 characters beginning with %2")
                                        .arg(point.id, group.id));
                claim(p["id"], point.id);
                source.points << point;
            }
        }
    }
}

class QuestionReader
{
public:
    QuestionReader(BankSource &source) : m_source(source)
    {
        for (const ChapterRow &c : source.chapters)
            if (c.code.size() == 6)
                m_leaves.insert(c.code);
        for (const Point &p : source.points)
            m_points.insert(p.id);
    }

    void readFile(const QString &path)
    {
        const Reader r(path);
        if (!r.root().IsSequence())
            r.fail(r.root(), QStringLiteral("a questions file is a list of chapters"));
        for (const YAML::Node &block : r.root()) {
            const QString chapter = r.text(block, "chapter");
            if (!m_leaves.contains(chapter))
                r.fail(block["chapter"], QStringLiteral("\"%1\" is not a leaf section of bank.yaml").arg(chapter));
            for (const YAML::Node &item : r.list(block, "questions")) {
                if (item["case"].IsDefined()) {
                    const int caseNo = ++m_cases[chapter];
                    const QString stemId =
                        QStringLiteral("%1-%2-00000").arg(chapter).arg(caseNo, 3, 10, QLatin1Char('0'));
                    m_source.stems << Stem{stemId, r.text(item, "case")};
                    int serial = 0;
                    for (const YAML::Node &q : r.list(item, "questions"))
                        readQuestion(r, q, chapter, stemId + QString::number(++serial));
                } else {
                    const int serial = ++m_serials[chapter];
                    readQuestion(r, item, chapter, chapter + QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0')));
                }
            }
        }
    }

private:
    void readQuestion(const Reader &r, const YAML::Node &node, const QString &chapter, const QString &madeId)
    {
        Question q;
        q.file = r.path();
        q.line = node.Mark().line + 1;
        q.chapter = chapter;
        q.id = node["id"].IsDefined() ? r.text(node, "id") : madeId;
        if (q.id.isEmpty() || q.id.size() > 20)
            r.fail(node, QStringLiteral("question id \"%1\" must have 1 to 20 characters").arg(q.id));
        if (m_ids.contains(q.id.toLower()))
            r.fail(node, QStringLiteral("question id \"%1\" is used twice").arg(q.id));
        m_ids.insert(q.id.toLower());
        q.type = r.integer(node, "type");
        q.answer = r.text(node, "answer");
        q.options = r.integer(node, "options");
        q.text = r.text(node, "text");
        q.explanation = r.optionalText(node, "explanation");
        q.order = ++m_order[chapter];

        const Subject *subject = m_source.subject(chapter.mid(1, 1).toInt());
        const TypeRow *type = nullptr;
        for (const TypeRow &t : subject->types)
            if (t.code == q.type)
                type = &t;
        if (!type)
            r.fail(node["type"],
                   QStringLiteral("type %1 is not in the type table of subject %2").arg(q.type).arg(subject->number));
        if (q.options < 1 || q.options > 26)
            r.fail(node["options"], QStringLiteral("options must be 1 to 26"));
        checkAnswer(r, node, q, *type);

        const YAML::Node points = node["points"];
        if (points.IsDefined() && !points.IsNull()) {
            if (!points.IsSequence())
                r.fail(points, QStringLiteral("points must be a list"));
            for (const YAML::Node &p : points) {
                const QString id = r.text(p);
                if (!m_points.contains(id))
                    r.fail(p, QStringLiteral("knowledge point \"%1\" is not in outline.yaml").arg(id));
                if (!q.points.contains(id))
                    q.points << id;
            }
            if (q.points.size() > 10)
                r.fail(points, QStringLiteral("a question names at most ten knowledge points"));
        }
        m_source.questions << q;
    }

    void checkAnswer(const Reader &r, const YAML::Node &node, const Question &q, const TypeRow &type)
    {
        if (isSelfAssessed(type.name)) {
            if (q.answer != QLatin1String("1"))
                r.fail(node["answer"], QStringLiteral("a self-assessed question's answer is \"1\""));
            return;
        }
        if (q.answer.isEmpty())
            r.fail(node["answer"], QStringLiteral("the answer is empty"));
        QChar previous;
        for (const QChar c : q.answer) {
            if (c < QLatin1Char('A') || c >= QChar(u'A' + std::min(q.options, 6)))
                r.fail(node["answer"],
                       QStringLiteral("answer \"%1\" names an option the question does not show").arg(q.answer));
            if (!previous.isNull() && c <= previous)
                r.fail(node["answer"], QStringLiteral("answer letters must be in A..F order without repeats"));
            previous = c;
        }
        if ((q.type == 61 || q.type == 71) && q.answer.size() != 1)
            r.fail(node["answer"], QStringLiteral("a single-choice answer is one letter"));
    }

    BankSource &m_source;
    QSet<QString> m_leaves;
    QSet<QString> m_points;
    QSet<QString> m_ids;
    QHash<QString, int> m_serials;
    QHash<QString, int> m_cases;
    QHash<QString, int> m_order;
};

} // namespace

BankSource loadBankSource(const QString &dir)
{
    BankSource source;
    readBankFile(dir, source);
    readOutlineFile(dir, source);
    QuestionReader questions(source);
    const QStringList files = QDir(dir).entryList({QStringLiteral("questions*.yaml"), QStringLiteral("questions*.yml")},
                                                  QDir::Files, QDir::Name);
    for (const QString &file : files)
        questions.readFile(dir + QLatin1Char('/') + file);
    return source;
}

} // namespace banktool
