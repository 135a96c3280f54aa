// Speed of a mock exam on the 50,000-question bank: making a paper from a subject pool of 10,000, recording an
// exam answer (paper row, bank row and counters in one transaction) and grading a paper.
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "bank/tool/SynthBank.h"
#include "exam/ExamRecorder.h"
#include "exam/Grading.h"
#include "exam/PaperDraw.h"
#include "exam/PaperExport.h"
#include "exam/PaperStore.h"
#include "platform/documents/DocumentFiles.h"

#include "BenchBank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// A subject-1 paper made as the menu makes it, in one transaction: its row, its table, the draw, the paper opened
// for answering.
QString makePaper(bank::TDM1 &dm)
{
    bank::Transaction tx(dm.ADOCn1);
    const exam::NewPaper paper = exam::NextPaper(dm, QStringLiteral("安全生产法律法规"));
    exam::RegisterPaper(dm, paper);
    exam::CreatePaperTable(dm, paper.table);
    exam::DrawPaper(dm, 1, paper.table);
    exam::OpenPaperRows(dm, paper.table, exam::ExamMode::New);
    tx.commit();
    return paper.table;
}

void BM_PreparePaper(benchmark::State &state)
{
    const benchbank::BenchFolder folder(benchbank::masterBank()); // five subjects of about 10,000 questions
    bank::TDM1 dm(folder.appPath());
    bank::pv().SubjectNo = 1;
    int questions = 0;
    for (auto _ : state) {
        const QString table = makePaper(dm);
        state.PauseTiming();
        questions = dm.Cn1Query_exam.recordCount();
        exam::RemovePaper(dm, table);
        state.ResumeTiming();
    }
    state.counters["paper_questions"] = questions;
    state.counters["pool"] = dm.Cn1Query_tm.recordCount();
}
BENCHMARK(BM_PreparePaper)->Unit(benchmark::kMillisecond);

void BM_ExamRecordAnswer(benchmark::State &state)
{
    const benchbank::BenchFolder folder(benchbank::masterBank()); // five subjects of about 10,000 questions
    bank::TDM1 dm(folder.appPath());
    bank::pv().SubjectNo = 1;
    const QString table = makePaper(dm);
    dm.Cn1Table_kmmc.open();
    bank::Dataset &paper = dm.Cn1Query_exam;
    const int count = paper.recordCount();
    int i = 0;
    for (auto _ : state) {
        paper.setRecNo(i % count + 1);
        // Alternate the answer so that every one is a change within the exam and is counted in full.
        const QString answer =
            paper.text(QStringLiteral("E2_1")) == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
        benchmark::DoNotOptimize(exam::RecordExamAnswer(dm, paper, answer));
        ++i;
    }
    exam::RemovePaper(dm, table);
}
BENCHMARK(BM_ExamRecordAnswer)->Unit(benchmark::kMicrosecond);

void BM_GradePaper(benchmark::State &state)
{
    const benchbank::BenchFolder folder(benchbank::masterBank()); // five subjects of about 10,000 questions
    bank::TDM1 dm(folder.appPath());
    bank::pv().SubjectNo = 1;
    const QString table = makePaper(dm);
    // Every other question answered right, the rest wrong or left empty.
    dm.ADOCn1.exec(QStringLiteral("UPDATE %1 SET E2_1 = CASE WHEN rowid % 2 = 0 THEN A2 WHEN rowid % 3 = 0 THEN 'X' "
                                  "ELSE '' END")
                       .arg(bank::quoteIdentifier(table)));
    // Today's log row exists, as it does after the exam's first answer.
    dm.ADOCn1.exec(QStringLiteral("INSERT OR IGNORE INTO tab_rz (A1,A2,A3,B1,B2,D1) VALUES (?,1,0,1,0,'00:00:00')"),
                   {bank::Clock::todayText()});
    double score = 0;
    for (auto _ : state) {
        score = exam::GradePaperScore(dm.ADOCn1, table, 1);
        exam::StorePaperResult(dm, table, score, QStringLiteral("1:30:00"));
        exam::OpenPaperRows(dm, table, exam::ExamMode::Old);
    }
    state.counters["score"] = score;
    exam::RemovePaper(dm, table);
}
BENCHMARK(BM_GradePaper)->Unit(benchmark::kMillisecond);

// A graded paper of 100 questions written into a new editable document, as 生成文档 does: the document built
// from the paper's rows, texts and points, then saved as OpenDocument text in the documents folder.
void BM_ExportPaper(benchmark::State &state)
{
    const benchbank::BenchFolder folder(benchbank::masterBank());
    bank::TDM1 dm(folder.appPath());
    const QString table = bank::Schema::paperTableName(1); // the synthetic bank's first graded paper
    QTemporaryDir documents;
    documents::setDocumentsFolder(documents.path());
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::unique_ptr<QTextDocument> doc =
            exam::BuildPaperDocument(dm.ADOCn1, table, QStringLiteral("模拟考试[1]"), 1);
        const QString path = documents::saveNewDocument(*doc, QStringLiteral("模拟考试[1]"));
        state.PauseTiming();
        bytes = QFileInfo(path).size();
        QFile::remove(path);
        state.ResumeTiming();
    }
    documents::setDocumentsFolder(QString());
    state.counters["questions"] = dm.ADOCn1.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toDouble();
    state.counters["odt_kb"] = double(bytes) / 1024;
}
BENCHMARK(BM_ExportPaper)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    exam::setDrawSeed(20261213);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
