// Replays the fuzz target's seed corpus through the fuzz target's own checks, built with the normal compiler, so
// that every seed stays a passing case whether or not anyone runs the fuzzer.
#include "RtfRoundTrip.h"
#include "common/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

class TestRtfCorpus : public QObject
{
    Q_OBJECT

private slots:
    void seed_data();
    void seed();
    void aPictureBombTakesLittleMemory();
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

// A picture group of a few hundred bytes whose PNG declares 3 x 2 pixels and then breaks: read only as the PNG it
// declares, within the readers' allocation limit, its round trip takes no more memory than a plain document's, give
// or take 64 MB.
void TestRtfCorpus::aPictureBombTakesLittleMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer's own bookkeeping hides the reader's memory");
#endif
    const auto peakKb = [](const QString &name) {
        QProcess probe;
        probe.start(QStringLiteral(EXAMDESK_MEMPROBE), {QDir(QStringLiteral(EXAMDESK_FUZZ_CORPUS)).filePath(name)});
        if (!probe.waitForFinished(120000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return qint64(-1);
        return probe.readAllStandardOutput().trimmed().toLongLong();
    };
    const qint64 plain = peakKb(QStringLiteral("word_like.rtf"));
    const qint64 bomb = peakKb(QStringLiteral("picture-bomb.rtf"));
    QVERIFY(plain > 0 && bomb > 0);
    qInfo("peak memory: plain document %lld KB, picture bomb %lld KB", plain, bomb);
    QVERIFY2(bomb - plain <= 64 * 1024, qPrintable(QStringLiteral("%1 KB more").arg(bomb - plain)));
}

EXAMDESK_TEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
