// Benchmarks of the work the candidate could wait on: the draw when the exam
// window opens, the exam view's refresh and walk over every question, and
// the progress history as it grows: adding an attempt when the score sheet
// opens, and reading what the Progress window shows when it opens (a
// generated history of two years, bench/history_generator.h).
#include "data/record_view.h"
#include "exam/exam_state.h"
#include "exam/question_draw.h"
#include "results/history_store.h"
#include "support/fixture_bank.h"
#include "history_generator.h"

#include <QTemporaryDir>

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

history::AttemptRecord madeUpAttempt(int n)
{
    history::AttemptRecord a;
    a.edition = QStringLiteral("full");
    a.exam = n % 3 + 1;
    a.candidate = QStringLiteral("Candidate");
    a.ended = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addSecs(qint64(n) * 3600);
    a.started = a.ended.addSecs(-3000);
    a.secondsUsed = 3000;
    a.score = 500 + n % 400;
    a.questionCount = 65;
    for (int c = 0; c < 9; ++c)
        a.categories.append({c, QStringLiteral("Category %1").arg(c), 5, 7});
    for (int i = 1; i <= 65; ++i)
        a.answers.append({i, 1000 + (n * 7 + i) % 120, i % 9, {i % 4 + 1}, (n + i) % 3 != 0, i % 20 == 0});
    return a;
}

// A history of `attempts` scored exams of 65 questions each.
struct HistoryOf {
    QTemporaryDir dir;
    history::HistoryStore store{dir.filePath(QStringLiteral("history.sqlite"))};
    explicit HistoryOf(int attempts)
    {
        QString error;
        store.open(&error);
        for (int n = 0; n < attempts; ++n) {
            history::AttemptRecord a = madeUpAttempt(n);
            store.addAttempt(a, &error);
        }
    }
};

void BM_HistoryAddAttempt(benchmark::State &state)
{
    HistoryOf history(int(state.range(0)));
    int n = int(state.range(0));
    QString error;
    for (auto _ : state) {
        history::AttemptRecord a = madeUpAttempt(n++);
        benchmark::DoNotOptimize(history.store.addAttempt(a, &error));
    }
}
BENCHMARK(BM_HistoryAddAttempt)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// What the Progress window reads when it opens: the names, the count of the
// candidate's attempts, readiness, the summary's scores, the trend and the
// first page of the table.
void BM_ProgressWindowReads(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    bench::GeneratedHistory made;
    QString error;
    if (!bench::generateHistory(path, int(state.range(0)), 22, &made, &error))
        state.SkipWithError(qPrintable(error));
    history::HistoryStore store(path);
    store.open(&error);
    const QString edition = QStringLiteral("full");
    for (auto _ : state) {
        const QStringList names = store.candidates(edition, &error);
        const QString candidate = names.value(0);
        benchmark::DoNotOptimize(store.attemptCount(edition, candidate, &error));
        benchmark::DoNotOptimize(store.readiness(edition, candidate, &error).size());
        benchmark::DoNotOptimize(store.lastUnaidedScores(edition, candidate, 3, &error).size());
        benchmark::DoNotOptimize(store.trend(edition, candidate, &error).points.size());
        benchmark::DoNotOptimize(store.attemptPage(edition, candidate, 0, 200, &error).size());
    }
    state.counters["answers"] = double(made.answers);
}
BENCHMARK(BM_ProgressWindowReads)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
