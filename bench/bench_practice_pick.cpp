// The practice pick at scale: the questions of a Custom Practice session
// chosen from a pool of 100,000 with a progress history of 10,000 sessions,
// as Start does it: the candidate's boxes read from the history file, then
// the pick rule over the pool. Goal: 50 questions within 50 ms.
#include "exam/practice_session.h"
#include "platform/random_source.h"
#include "results/history_store.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace quizdesk;

namespace {

constexpr int kPool = 100000;
constexpr int kSessions = 10000;
constexpr int kPerSession = 50;
const QString kCandidate = QStringLiteral("Alice Example");
const QDateTime kNow(QDate(2026, 12, 2), QTime(9, 0), Qt::UTC);

// A candidate who practised over two years: sessions of 50 questions from
// the pool, drawn at random, answered right more often as time goes on,
// recorded through the program's own history store (which moves the boxes).
struct PracticeHistory {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("history.sqlite"));
    int boxes = 0;

    PracticeHistory()
    {
        QString error;
        history::HistoryStore store(path);
        if (!store.open(&error))
            qFatal("%s", qPrintable(error));
        QSqlQuery(store.database()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        std::mt19937 random(25);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const qint64 span = qint64(730) * 86400;
        for (int n = 0; n < kSessions; ++n) {
            const double progress = double(n) / kSessions;
            history::AttemptRecord a;
            a.edition = QStringLiteral("full");
            a.exam = 4;
            a.candidate = kCandidate;
            a.practice = QStringLiteral("mode=study;exams=1,2,3;objectives=;focus=on");
            a.ended = kNow.addSecs(qint64(progress * double(span)) - span);
            a.started = a.ended.addSecs(-1800);
            a.secondsUsed = 1800;
            a.questionCount = kPerSession;
            int right = 0;
            for (int i = 1; i <= kPerSession; ++i) {
                history::AnswerRecord answer;
                answer.position = i;
                answer.questionId = 1 + int(random() % kPool);
                answer.category = answer.questionId % 9;
                answer.right = unit(random) < 0.55 + 0.30 * progress;
                answer.marked = {answer.right ? 1 : 2};
                right += answer.right;
                a.answers << answer;
            }
            a.score = right * 1000 / kPerSession;
            if (!store.addAttempt(a, &error))
                qFatal("%s", qPrintable(error));
        }
        boxes = store.questionBoxes(QStringLiteral("full"), kCandidate, &error).size();
    }
};

const PracticeHistory &practiceHistory()
{
    static const PracticeHistory history;
    return history;
}

QList<practice::PoolQuestion> poolOf(int questions)
{
    QList<practice::PoolQuestion> pool;
    pool.reserve(questions);
    for (int id = 1; id <= questions; ++id)
        pool.append({id, 1 + id % 3, QStringLiteral("c%1.o%2").arg(id % 9).arg(id % 4)});
    return pool;
}

// Arg: focus on (1) or off (0).
void BM_ChoosePracticeSession(benchmark::State &state)
{
    const PracticeHistory &history = practiceHistory();
    const QList<practice::PoolQuestion> pool = poolOf(kPool);
    const bool focus = state.range(0) != 0;
    QString error;
    for (auto _ : state) {
        const auto chosen = practice::chooseSession(pool, kPerSession, focus, history.path, QStringLiteral("full"),
                                                    kCandidate, kNow, platform::randomSource(), &error);
        if (chosen.size() != kPerSession || !error.isEmpty())
            state.SkipWithError(qPrintable(error.isEmpty() ? QStringLiteral("too few chosen") : error));
    }
    state.counters["boxes"] = double(history.boxes);
}
BENCHMARK(BM_ChoosePracticeSession)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
