#include "common/TestMain.h"
#include "study/RecallModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace study;

namespace {

// A question's answers as the tables write them: "+3" right on day 3, "-10" wrong on day 10. Every step is checked
// on the way: the state stays finite and in range, a lapse never raises stability, and a right answer after at least
// a day raises it.
MemoryState replay(const QString &answers)
{
    MemoryState state;
    for (const QString &answer : answers.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool right = answer.startsWith(QLatin1Char('+'));
        const qint64 day = answer.mid(1).toLongLong();
        const MemoryState next = NextMemoryState(state, day, right);
        if (!std::isfinite(next.stability) || next.stability <= 0 || next.difficulty < 1 || next.difficulty > 10)
            qFatal("state out of range after %s", qPrintable(answer));
        if (state.learned && !right && next.stability > state.stability)
            qFatal("a lapse raised stability at %s", qPrintable(answer));
        if (state.learned && right && day > state.lastDay && next.stability <= state.stability)
            qFatal("a right answer kept stability at %s", qPrintable(answer));
        state = next;
    }
    return state;
}

double logLoss(double p, bool right)
{
    p = std::clamp(p, 1e-6, 1 - 1e-6);
    return -std::log(right ? p : 1 - p);
}

struct Prediction
{
    double model;    // the model's recall, default weights, from the answers seen so far
    double baseline; // the question's share right so far, (right + 1) / (answers + 2)
    bool right;      // the outcome, drawn from the learner's true recall
};

// Days until the next answer: now and then again the same day, a missed question back within a week, otherwise
// further apart the more often it has been seen (4, 8, 16, 32, then up to 60 days), and a fifth of the time a gap
// of anything up to 60 days, as a candidate who studies unevenly leaves it.
qint64 nextGap(std::mt19937_64 &rng, int answered, bool lastRight)
{
    std::uniform_real_distribution<double> unit(0, 1);
    if (unit(rng) < 0.05)
        return 0;
    double longest = unit(rng) < 0.2 ? 60 : std::min(60.0, std::ldexp(2.0, answered));
    if (!lastRight)
        longest = std::min(longest, 7.0);
    return std::llround(std::exp(unit(rng) * std::log(longest)));
}

// Learners whose memories follow the model's curve with weights of their own: each weight the default scaled by
// 0.8..1.25, each question harder or easier by up to 2 points of initial difficulty, each learner a first-sight
// chance of 35..80 %. Every answer after a question's first is predicted before its outcome is drawn.
std::vector<Prediction> simulateLearners(int learners, int questions)
{
    std::mt19937_64 rng(0x5eed2026);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> scale(std::log(0.8), std::log(1.25));
    std::uniform_real_distribution<double> offset(-2, 2);
    std::uniform_int_distribution<int> answerCount(4, 15);
    std::vector<Prediction> predictions;
    for (int l = 0; l < learners; ++l) {
        RecallWeights own = Fsrs45DefaultWeights;
        for (double &w : own)
            w *= std::exp(scale(rng));
        const double firstSight = 0.35 + 0.45 * unit(rng);
        for (int q = 0; q < questions; ++q) {
            RecallWeights truth = own;
            const double harder = offset(rng);
            truth[4] += harder;
            MemoryState trueState;
            MemoryState seen;
            int right = 0;
            bool lastRight = false;
            qint64 day = 2461000 + q % 30;
            const int answers = answerCount(rng);
            for (int n = 0; n < answers; ++n) {
                bool outcome;
                if (n == 0) {
                    outcome = unit(rng) < std::clamp(firstSight - 0.08 * harder, 0.05, 0.95);
                } else {
                    day += nextGap(rng, n, lastRight);
                    Prediction p;
                    p.model = RecallOn(seen, day);
                    p.baseline = (right + 1.0) / (n + 2.0);
                    p.right = unit(rng) < RecallOn(trueState, day);
                    outcome = p.right;
                    predictions.push_back(p);
                }
                trueState = NextMemoryState(trueState, day, outcome, truth);
                seen = NextMemoryState(seen, day, outcome);
                right += outcome ? 1 : 0;
                lastRight = outcome;
            }
        }
    }
    return predictions;
}

} // namespace

class TestRecallModel : public QObject
{
    Q_OBJECT

private slots:
    // Values worked out from the published formulas with the default weights.
    void followsTheFormulas_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<qint64>("lastDay");
        QTest::newRow("first right: w2, w4") << "+0" << 3.7145 << 5.1618 << qint64(0);
        QTest::newRow("first wrong: w0, w4 + 2 w5") << "-0" << 0.4872 << 7.6214 << qint64(0);
        QTest::newRow("right after three days") << "+0 +3" << 12.2624 << 5.1618 << qint64(3);
        QTest::newRow("lapse, difficulty up and pulled back") << "+0 -20" << 2.0605 << 6.9012 << qint64(20);
        QTest::newRow("right after a first wrong") << "-0 +1" << 2.4225 << 7.5452 << qint64(1);
        QTest::newRow("a month of right answers") << "+0 +3 +10 +30" << 73.1178 << 5.1618 << qint64(30);
        QTest::newRow("then a lapse") << "+0 +3 +10 +30 -90" << 6.4405 << 6.9012 << qint64(90);
        QTest::newRow("right again the same day") << "+0 +0" << 3.7145 << 5.1618 << qint64(0);
        QTest::newRow("wrong three times in a day") << "-0 -0 -0" << 0.1310 << 10.0 << qint64(0);
        QTest::newRow("a day before the last counts as the last") << "+10 +5" << 3.7145 << 5.1618 << qint64(10);
    }

    void followsTheFormulas()
    {
        QFETCH(QString, answers);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(qint64, lastDay);
        const MemoryState state = replay(answers);
        QVERIFY(state.learned);
        QVERIFY2(std::abs(state.stability - stability) < 5e-4, qPrintable(QString::number(state.stability)));
        QVERIFY2(std::abs(state.difficulty - difficulty) < 5e-4, qPrintable(QString::number(state.difficulty)));
        QCOMPARE(state.lastDay, lastDay);
    }

    void recallFallsOnAPowerCurve_data()
    {
        QTest::addColumn<double>("stability");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<double>("recall");
        QTest::newRow("on the day") << 10.0 << qint64(0) << 1.0;
        QTest::newRow("90 % after the stability") << 10.0 << qint64(10) << 0.9;
        QTest::newRow("90 % after a long stability") << 400.0 << qint64(400) << 0.9;
        QTest::newRow("half after 243/19 stabilities") << 19.0 << qint64(243) << 0.5;
        QTest::newRow("a day before the last answer") << 10.0 << qint64(-5) << 1.0;
    }

    void recallFallsOnAPowerCurve()
    {
        QFETCH(double, stability);
        QFETCH(qint64, elapsed);
        QFETCH(double, recall);
        const MemoryState state{true, stability, 5, 2461000};
        QVERIFY(std::abs(RecallOn(state, state.lastDay + elapsed) - recall) < 1e-12);
    }

    // States no answer leads to, and days far apart: every result stays a number in range.
    void anyInputStaysFinite()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const qint64 far = std::numeric_limits<qint64>::max();
        for (double stability : {0.0, -3.0, nan, inf, 1e300})
            for (double difficulty : {0.0, 11.0, nan, -inf})
                for (qint64 lastDay : {-far, qint64(0), far})
                    for (qint64 day : {-far, qint64(0), qint64(2461000), far})
                        for (bool right : {true, false}) {
                            const MemoryState state{true, stability, difficulty, lastDay};
                            const MemoryState next = NextMemoryState(state, day, right);
                            const double recall = RecallOn(next, day);
                            const double gain = ReviewGain(state, day, day, 0.5);
                            QVERIFY(std::isfinite(next.stability) && next.stability > 0);
                            QVERIFY(next.difficulty >= 1 && next.difficulty <= 10);
                            QVERIFY(recall >= 0 && recall <= 1);
                            QVERIFY(std::isfinite(RecallOn(state, day)));
                            QVERIFY(std::isfinite(gain) && gain >= 0);
                        }
        for (double prior : {nan, -1.0, 2.0})
            QVERIFY(std::isfinite(ReviewGain(MemoryState(), 0, 30, prior)));
    }

    void priorFromFirstAnswers_data()
    {
        QTest::addColumn<int>("rightFirst");
        QTest::addColumn<int>("firstAnswers");
        QTest::addColumn<double>("prior");
        QTest::newRow("no answers yet") << 0 << 0 << 0.5;
        QTest::newRow("three of four") << 3 << 4 << 4.0 / 6;
        QTest::newRow("none of eight") << 0 << 8 << 0.1;
        QTest::newRow("counts out of order") << 5 << 2 << 0.75;
        QTest::newRow("negative counts") << -1 << -4 << 0.5;
    }

    void priorFromFirstAnswers()
    {
        QFETCH(int, rightFirst);
        QFETCH(int, firstAnswers);
        QFETCH(double, prior);
        QCOMPARE(UnansweredPrior(rightFirst, firstAnswers), prior);
    }

    // Learners drawn around the default weights: the model, fed only what it saw, must be calibrated in every
    // tenth of its predictions and must beat the question's share right so far.
    void calibratedOnSimulatedLearners()
    {
        std::vector<Prediction> predictions = simulateLearners(300, 50);
        QVERIFY(predictions.size() >= 100000);
        double modelLoss = 0;
        double baselineLoss = 0;
        for (const Prediction &p : predictions) {
            modelLoss += logLoss(p.model, p.right);
            baselineLoss += logLoss(p.baseline, p.right);
        }
        modelLoss /= double(predictions.size());
        baselineLoss /= double(predictions.size());
        qInfo("%d predictions; log-loss: model %.4f, share right so far %.4f", int(predictions.size()), modelLoss,
              baselineLoss);

        std::sort(predictions.begin(), predictions.end(),
                  [](const Prediction &a, const Prediction &b) { return a.model < b.model; });
        qInfo("tenth  predicted  observed  count");
        double worst = 0;
        const size_t total = predictions.size();
        for (size_t bin = 0; bin < 10; ++bin) {
            const auto first = predictions.begin() + std::ptrdiff_t(bin * total / 10);
            const auto last = predictions.begin() + std::ptrdiff_t((bin + 1) * total / 10);
            double predicted = 0;
            double observed = 0;
            for (auto p = first; p != last; ++p) {
                predicted += p->model;
                observed += p->right ? 1 : 0;
            }
            const double count = double(last - first);
            predicted /= count;
            observed /= count;
            worst = std::max(worst, std::abs(predicted - observed));
            qInfo("%5d  %9.3f  %8.3f  %5.0f", int(bin + 1), predicted, observed, count);
        }
        QVERIFY2(worst <= 0.05, qPrintable(QStringLiteral("a tenth is off by %1").arg(worst)));
        QVERIFY(modelLoss < baselineLoss);
    }

    void reviewGain_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<qint64>("today");
        QTest::addColumn<qint64>("examDay");
        QTest::addColumn<double>("prior");
        QTest::addColumn<double>("gain");
        QTest::newRow("never answered, exam tomorrow") << "" << qint64(0) << qint64(1) << 0.5 << 0.4479;
        QTest::newRow("never answered, mostly known at first sight") << "" << qint64(0) << qint64(1) << 0.95 << 0.0481;
        QTest::newRow("never answered, always known at first sight") << "" << qint64(0) << qint64(1) << 1.0 << 0.0;
        QTest::newRow("never answered, exam in two months") << "" << qint64(0) << qint64(60) << 0.5 << 0.1600;
        QTest::newRow("never answered, never known") << "" << qint64(0) << qint64(60) << 0.0 << 0.1829;
        QTest::newRow("answered today already") << "+0" << qint64(0) << qint64(30) << 0.5 << 0.0;
        QTest::newRow("fresh: a month of right answers, yesterday")
            << "+0 +3 +10 +30" << qint64(31) << qint64(60) << 0.5 << 0.0021;
        QTest::newRow("recent: right four days ago") << "+0 +3" << qint64(4) << qint64(34) << 0.5 << 0.0287;
        QTest::newRow("nearly forgotten: recall half") << "+0 +3" << qint64(160) << qint64(190) << 0.5 << 0.3528;
        QTest::newRow("missed a month ago") << "-0" << qint64(30) << qint64(60) << 0.5 << 0.2076;
        QTest::newRow("exam day passed") << "+0 +3" << qint64(160) << qint64(150) << 0.5 << 0.0;
    }

    void reviewGain()
    {
        QFETCH(QString, answers);
        QFETCH(qint64, today);
        QFETCH(qint64, examDay);
        QFETCH(double, prior);
        QFETCH(double, gain);
        const double actual = ReviewGain(replay(answers), today, examDay, prior);
        QVERIFY2(std::abs(actual - gain) < 5e-4, qPrintable(QString::number(actual)));
    }

    // Over stabilities from half a day to years and exams from tomorrow to a year away: a review never costs
    // recall, and a question half forgotten gains more than a fresh one (a quarter of its stability since the last
    // answer, recall about 97 %; a whole day is no longer fresh for a memory shorter than two days).
    void forgottenGainsMoreThanFresh()
    {
        for (double stability : {0.5, 2.0, 12.0, 60.0, 365.0, 3000.0})
            for (double difficulty : {1.0, 5.0, 10.0})
                for (qint64 examIn : {1, 7, 30, 90, 365}) {
                    const MemoryState state{true, stability, difficulty, 0};
                    for (qint64 elapsed : {0, 1, 3, 10, 30, 100, 300, 1000, 10000}) {
                        const double gain = ReviewGain(state, elapsed, elapsed + examIn, 0.5);
                        QVERIFY(std::isfinite(gain) && gain >= 0);
                    }
                    if (stability < 2)
                        continue;
                    const qint64 fresh = std::llround(stability / 4);
                    // Recall is half after 243/19 stabilities.
                    const qint64 halfForgotten = std::llround(stability * 243 / 19);
                    QVERIFY(ReviewGain(state, halfForgotten, halfForgotten + examIn, 0.5) >
                            ReviewGain(state, fresh, fresh + examIn, 0.5));
                }
    }
};

EXAMDESK_TEST_MAIN(TestRecallModel)
#include "tst_recall.moc"
