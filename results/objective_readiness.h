#pragma once

#include "exam/practice_session.h"
#include "results/history_store.h"
#include "results/readiness_rule.h"

#include <QHash>
#include <QList>
#include <QString>

// Readiness per objective of the syllabus, by the same rule as the
// categories': the answers that count, each question's objective taken from
// the question database.
namespace quizdesk::history {

class ObjectiveReadiness {
public:
    ObjectiveReadiness(const QList<practice::SyllabusObjective> &objectives, const QList<practice::PoolQuestion> &questions);

    // Takes one answer that counts, newest first. False once every objective
    // of `category` (-1: of any) has all the answers the rule looks at.
    bool take(int questionId, bool right, int category = -1);
    // Per objective key; objectives without an answer are missing.
    QHash<QString, Readiness> result() const;

private:
    QList<practice::SyllabusObjective> m_objectives;
    QHash<int, int> m_objectiveOf; // question ID -> index into m_objectives
    QList<WeighedAnswer> m_answers;
    QHash<int, int> m_counted;     // objective index -> answers taken
};

// Of the candidate, over the whole history (the practice dialog's tree).
QHash<QString, Readiness> objectiveReadiness(HistoryStore &store, const QString &edition, const QString &candidate,
                                             const QList<practice::SyllabusObjective> &objectives,
                                             const QList<practice::PoolQuestion> &questions, QString *error);

// Of the candidate, the objectives of one category only: reads that
// category's answers until each of its objectives has what the rule needs.
QHash<QString, Readiness> categoryObjectiveReadiness(HistoryStore &store, const QString &edition,
                                                     const QString &candidate, int category,
                                                     const QList<practice::SyllabusObjective> &objectives,
                                                     const QList<practice::PoolQuestion> &questions, QString *error);

} // namespace quizdesk::history
