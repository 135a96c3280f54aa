// Replays the fuzz target's seed corpus through the fuzz target's own checks, built with the normal compiler, so
// that every seed stays a passing case whether or not anyone runs the fuzzer.
#include "RtfRoundTrip.h"
#include "common/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestRtfCorpus : public QObject
{
    Q_OBJECT

private slots:
    void seed_data();
    void seed();
};

void TestRtfCorpus::seed_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(EXAMDESK_FUZZ_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(files.size() >= 4, qPrintable(corpus.path()));
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << corpus.filePath(file);
}

void TestRtfCorpus::seed()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString problem = rtffuzz::roundTripProblem(file.readAll());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

EXAMDESK_TEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
