#include "app/Startup.h"
#include "common/TestMain.h"

using namespace app;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // The practice timer's interval is the type's answer time in minutes x 600 ms, truncated. Times arrive as
    // binary fractions, and for some of them the product falls just under the whole number it stands for
    // (0.41 x 600 is 245.99999999999997): those must not lose a millisecond, while a true fraction is still cut.
    void answerTicks_data()
    {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<int>("ticks");
        QTest::newRow("default minute") << 1.0 << 600;
        QTest::newRow("shortest setting") << 0.1 << 60;
        QTest::newRow("longest setting") << 30.0 << 18000;
        QTest::newRow("0.41 falls just under 246") << 0.41 << 246;
        QTest::newRow("1.13 falls just under 678") << 1.13 << 678;
        QTest::newRow("0.7 x 3 computed") << 0.7 * 3 << 1260;
        QTest::newRow("a true fraction is cut") << 0.4166 << 249;
        QTest::newRow("nothing") << 0.0 << 0;
    }

    void answerTicks()
    {
        QFETCH(double, minutes);
        QFETCH(int, ticks);
        QCOMPARE(AnswerTickOf(minutes), ticks);
    }
};

EXAMDESK_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
