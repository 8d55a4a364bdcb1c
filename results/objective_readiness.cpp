/*
 * Turns the answers that count toward readiness into readiness per syllabus objective, by the same
 * rule the categories use. The constructor maps each question ID to the index of its objective.
 * take() is fed answers newest first, either from the store's whole list or through its
 * per-category callback, and keeps each one with its objective index. result() runs the readiness
 * rule over those pairs, with objective indices standing where categories would, and keys the rows
 * by objective key.
 */
#include "results/objective_readiness.h"

#include "results/readiness_rule.h"

namespace quizdesk::history {

ObjectiveReadiness::ObjectiveReadiness(const QList<practice::SyllabusObjective> &objectives,
                                       const QList<practice::PoolQuestion> &questions)
    : m_objectives(objectives)
{
    // Objective key to index. On a duplicate key the later index replaces the earlier one. A
    // question whose objective key is not in the list gets no entry in m_objectiveOf, so its
    // answers are passed over in take().
    QHash<QString, int> index;
    for (int i = 0; i < m_objectives.size(); ++i)
        index.insert(m_objectives[i].key, i);
    for (const practice::PoolQuestion &question : questions)
        if (const auto found = index.constFind(question.objective); found != index.constEnd())
            m_objectiveOf.insert(question.id, *found);
}

bool ObjectiveReadiness::take(int questionId, bool right, int category)
{
    const auto found = m_objectiveOf.constFind(questionId);
    if (found != m_objectiveOf.constEnd()) {
        // The objective index stands in the pair where a category number would, and m_counted
        // tallies how many answers each objective has received so far.
        m_answers.append({*found, right});
        ++m_counted[*found];
    }
    // With no category to complete, reading is never cut short.
    if (category < 0)
        return true;
    // More answers are asked for while any objective of the category has fewer than
    // kReadinessWindow of them. A category with no objectives at all stops after its first answer.
    for (int i = 0; i < m_objectives.size(); ++i)
        if (m_objectives[i].category == category && m_counted.value(i) < kReadinessWindow)
            return true;
    return false;
}

QHash<QString, Readiness> ObjectiveReadiness::result() const
{
    QHash<QString, Readiness> byKey;
    // The rule hands back rows keyed by objective index, so each row's index is mapped back to its
    // objective's key. value() gives a default objective for an index outside the list.
    for (const Readiness &row : readinessFrom(m_answers, {}))
        byKey.insert(m_objectives.value(row.category).key, row);
    return byKey;
}

QHash<QString, Readiness> objectiveReadiness(HistoryStore &store, const QString &edition, const QString &candidate,
                                             const QList<practice::SyllabusObjective> &objectives,
                                             const QList<practice::PoolQuestion> &questions, QString *error)
{
    ObjectiveReadiness readiness(objectives, questions);
    // Every answer of the candidate is fed in; take()'s return value is ignored here, so nothing
    // stops the loop early.
    for (const auto &[id, right] : store.readinessAnswers(edition, candidate, error))
        readiness.take(id, right);
    return readiness.result();
}

QHash<QString, Readiness> categoryObjectiveReadiness(HistoryStore &store, const QString &edition,
                                                     const QString &candidate, int category,
                                                     const QList<practice::SyllabusObjective> &objectives,
                                                     const QList<practice::PoolQuestion> &questions, QString *error)
{
    ObjectiveReadiness readiness(objectives, questions);
    // The lambda passes take()'s verdict back to the store, which stops reading once every
    // objective of the category has a full window of answers.
    store.readinessAnswers(edition, candidate, category,
                           [&](int id, bool right) { return readiness.take(id, right, category); }, error);
    return readiness.result();
}

} // namespace quizdesk::history
