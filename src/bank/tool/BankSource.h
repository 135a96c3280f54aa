#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace banktool {

// A mistake in a bank source, with the file and line it was found at (line 1-based; 0 when the file is missing).
class SourceError : public std::runtime_error
{
public:
    SourceError(const QString &file, int line, const QString &message);
    QString file;
    int line;
    QString message;
    QString describe() const;
};

struct TypeRow
{
    int code = 0;
    QString name;
    int perPaper = 0;
    double marks = 0;
    double minutes = 1;
};

struct Subject
{
    int number = 0;
    QString name;
    QString hint;
    QList<TypeRow> types;
};

// A row of the chapter tree: a subject (2 characters), a chapter (4) or a leaf section (6), in display order.
struct ChapterRow
{
    QString code;
    QString name;
    QString hint;
    QString guide;
    bool chart = false;
};

struct OutlineRow
{
    QString id;
    QString name;
};

struct Point
{
    QString id;
    QString title;
    QString text;
};

struct Stem
{
    QString id;
    QString text;
};

struct Question
{
    QString id;
    QString chapter;
    int type = 0;
    QString answer;
    int options = 0;
    QStringList points;
    QString text;
    QString explanation;
    int order = 0;
    QString file;
    int line = 0;
};

struct Plan
{
    int mark = 0;
    int amount = 50;
    int minutes = 60;
    int examAfterMonths = 6;
    int leastMark = 60;
    int examSeconds = 7200;
};

struct BankSource
{
    QString productId;
    QString release;
    Plan plan;
    QList<Subject> subjects;
    QList<ChapterRow> chapters;
    QList<OutlineRow> outline;
    QList<Point> points;
    QList<Stem> stems;
    QList<Question> questions;

    const Subject *subject(int number) const;
};

// Reads bank.yaml, outline.yaml and every questions*.yaml of a folder, checks them against each other and
// gives each question its id. Throws SourceError.
BankSource loadBankSource(const QString &dir);

} // namespace banktool
