// Benchmarks of the work the candidate could wait on: the draw when the exam
// window opens, and the exam view's refresh and walk over every question.
#include "data/record_view.h"
#include "exam/exam_state.h"
#include "exam/question_draw.h"
#include "support/fixture_bank.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace quizdesk;

namespace {

std::unique_ptr<test::FixtureBank> bankOf(int questions)
{
    auto bank = std::make_unique<test::FixtureBank>(8);
    bank->addSimpleQuestions(1, questions, 1);
    return bank;
}

void BM_DrawQuestions65(benchmark::State &state)
{
    const auto bank = bankOf(int(state.range(0)));
    examState().SelectedExam = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawQuestions(65).ok);
}
BENCHMARK(BM_DrawQuestions65)->Arg(65)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ExamViewRefreshAndWalk(benchmark::State &state)
{
    const int drawn = int(state.range(0));
    const auto bank = bankOf(drawn);
    bank->exec(QStringLiteral("INSERT INTO tblRandom SELECT ID, ID FROM IIS_Exam1"));
    data::RecordView view;
    view.setDatabaseName(QStringLiteral("crv09.mdb"));
    view.setKind(data::RecordView::Kind::Updatable);
    view.setRecordSource(QStringLiteral(
        "SELECT tblRandom.id, iis_exam1.* FROM iis_exam1 INNER JOIN tblRandom ON tblRandom.ID = iis_exam1.ID ;"));
    for (auto _ : state) {
        view.refresh();
        int seen = 0;
        for (view.moveFirst(); !view.eof(); view.moveNext())
            seen += view.value(QStringLiteral("question")).toString().size() > 0;
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_ExamViewRefreshAndWalk)->Arg(65)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
