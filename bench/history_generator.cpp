#include "history_generator.h"

#include "results/history_store.h"

#include <QSqlQuery>

#include <algorithm>
#include <random>

namespace quizdesk::bench {

namespace {

const char *const kCategories[] = {"Mobile Devices", "Networking", "Hardware", "Virtualization and Cloud",
                                   "Troubleshooting", "Operating Systems", "Security", "Software Troubleshooting",
                                   "Operational Procedures"};
constexpr int kCategoryCount = int(std::size(kCategories));

} // namespace

bool generateHistory(const QString &path, int attempts, unsigned seed, GeneratedHistory *made, QString *error)
{
    history::HistoryStore store(path);
    if (!store.open(error))
        return false;
    // A made-up file needs no protection against a power cut.
    QSqlQuery(store.database()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const QDateTime last(QDate(2026, 12, 1), QTime(20, 0), Qt::UTC);
    const qint64 span = qint64(730) * 86400;
    QList<qint64> offsets;
    for (int n = 0; n < attempts; ++n)
        offsets << qint64(unit(random) * double(span));
    std::sort(offsets.begin(), offsets.end());
    *made = {};
    for (int n = 0; n < attempts; ++n) {
        const double progress = double(offsets[n]) / double(span); // 0 at the start, 1 two years on
        history::AttemptRecord a;
        a.edition = QStringLiteral("full");
        a.exam = int(random() % 3) + 1;
        a.candidate = unit(random) < 0.9 ? QStringLiteral("Alice Example") : QStringLiteral("Bob Example");
        a.ended = last.addSecs(offsets[n] - span);
        const double kind = unit(random);
        a.retake = kind < 0.08;
        a.finished = !(kind >= 0.08 && kind < 0.12); // cut short and declined at the next start
        const int questions = a.retake ? 10 + int(random() % 31) : 65;
        a.questionCount = questions;
        a.secondsUsed = 900 + qint64(random() % 4500);
        a.started = a.ended.addSecs(-a.secondsUsed);
        if (unit(random) < 0.05) {
            a.pauses = 1 + int(random() % 3);
            a.pausedSeconds = 60 + qint64(random() % 600);
        }
        const bool peeks = unit(random) < 0.1;
        int right = 0;
        int categoryRight[kCategoryCount] = {}, categoryTotal[kCategoryCount] = {};
        for (int i = 1; i <= questions; ++i) {
            history::AnswerRecord answer;
            answer.position = i;
            answer.questionId = a.exam * 1000 + int(random() % 300);
            answer.category = answer.questionId % kCategoryCount;
            // Skill grows from 55 % to 85 %; Security and Networking lag behind.
            const double lag = answer.category == 6 ? 0.12 : answer.category == 1 ? 0.07 : 0.0;
            const bool unanswered = unit(random) < (a.finished ? 0.02 : 0.5);
            answer.right = !unanswered && unit(random) < 0.55 + 0.30 * progress - lag;
            answer.marked = unanswered ? QList<int>{} : QList<int>{answer.right ? 1 : 2};
            answer.showAnswer = peeks && unit(random) < 0.08;
            answer.flagged = unit(random) < 0.03;
            right += answer.right;
            categoryRight[answer.category] += answer.right;
            ++categoryTotal[answer.category];
            a.answers << answer;
        }
        if (a.finished) {
            a.score = right * 1000 / questions;
            a.passed = a.score >= 760;
            for (int c = 0; c < kCategoryCount; ++c)
                if (categoryTotal[c] > 0)
                    a.categories.append({c, QString::fromUtf8(kCategories[c]), categoryRight[c], categoryTotal[c]});
        }
        if (!store.addAttempt(a, error))
            return false;
        ++made->attempts;
        made->answers += a.answers.size();
    }
    return true;
}

} // namespace quizdesk::bench
