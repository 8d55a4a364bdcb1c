#pragma once

#include <QString>

// A made-up progress history of a candidate who practised for two years:
// exams of 65 questions, retakes, exams cut short, Show Answer and pauses
// now and then, a second candidate on the same PC, scores that rise with
// time. The same `seed` gives the same file.
namespace quizdesk::bench {

struct GeneratedHistory {
    int attempts = 0;
    qint64 answers = 0;
};

// Writes `attempts` attempts into the history file at `path` through the
// program's own HistoryStore. False with `error` set when it cannot.
bool generateHistory(const QString &path, int attempts, unsigned seed, GeneratedHistory *made, QString *error);

} // namespace quizdesk::bench
