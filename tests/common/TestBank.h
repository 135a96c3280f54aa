#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace bank {
class Database;
class TDM1;
} // namespace bank

// A program folder in a temporary directory with a small bank inside, for tests of anything that opens the bank.
//
// Chapters: subject 01 with chapter 0101 and leaves 010101, 010102; a row "0" above all subjects; subject 02 with
// leaf 020101. Knowledge points 01010100001 and 01010100002 under outline group 010101 and heading 01, point
// 02010100001 under 020101 / 02. Questions:
//   Q1 010101 single choice "A", points 01010100001 and 01010100002
//   Q2 010101 multiple choice "ABD", no point
//   Q3 010102 single choice "C", point 02010100001
//   Q4 020101 single choice "B", no point, f1 null
class TestBank
{
public:
    TestBank();
    ~TestBank();

    bool isValid() const { return m_dir.isValid(); }
    QString appPath() const { return m_dir.path() + QLatin1Char('/'); }
    QString bankPath() const;
    static QByteArray key() { return QByteArrayLiteral("test-key-1"); }

    // A second connection for reading what the program wrote.
    std::unique_ptr<bank::Database> openDirect() const;
    QVariant scalar(const QString &sql) const;

private:
    QTemporaryDir m_dir;
};
