// Replays the upgrade fuzz target's corpus through the fuzz target's own checks, built with the normal compiler,
// so that every case the fuzzer found stays a passing case whether or not anyone runs the fuzzer. The demo upgrade
// file, the fuzzer's seed, must be taken and copied.
#include "UpgradeProbe.h"
#include "common/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestUpgradeCorpus : public QObject
{
    Q_OBJECT

private slots:
    void theSeedIsTaken()
    {
        QFile seed(QStringLiteral(EXAMDESK_DEMO_UPGRADE));
        QVERIFY2(seed.open(QIODevice::ReadOnly), qPrintable(seed.fileName()));
        bool accepted = false;
        const QString problem = upgradefuzz::upgradeProblem(seed.readAll(), &accepted);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(accepted);
    }

    void found_data()
    {
        QTest::addColumn<QString>("path");
        const QDir corpus(QStringLiteral(EXAMDESK_SOURCE_DIR "/fuzz/corpus-upgrade"));
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), qPrintable(corpus.path()));
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << corpus.filePath(file);
    }

    void found()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString problem = upgradefuzz::upgradeProblem(file.readAll());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

EXAMDESK_TEST_MAIN(TestUpgradeCorpus)
#include "tst_upgradecorpus.moc"
