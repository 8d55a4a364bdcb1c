/*
 * Sets up practice from the question database and the progress history. readSyllabus lists the
 * objectives and each question's objective as the pool. chooseSession finds each pool question's
 * box, hands the IDs to pickQuestions and turns the picked IDs back into pool entries in the order
 * asked. preparePracticeSheet copies those questions into the practice exam's sheet and key
 * tables, and judgeAnswer later compares one question's stored marks with its key. Each function
 * opens its own Database from the file name and reports failure through `error`.
 */
#include "exam/practice_session.h"

#include "data/database.h"
#include "data/question_schema.h"
#include "data/sqlite_connection.h"
#include "exam/exam_state.h"
#include "exam/practice_pick.h"
#include "results/history_store.h"

#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <vector>

namespace quizdesk::practice {

namespace {

// The fields every sheet and key share, named, so that a bank whose tables
// keep another field order is copied all the same.
const char kSharedFields[] = "ID, question, answer1, answer2, answer3, answer4, correctanswer1, correctanswer2, "
                             "correctanswer3, correctanswer4, explanation, question_type, diagram1";

// `error` must not be null: a failed statement copies its error text there.
bool run(const std::shared_ptr<data::Connection> &connection, const QString &sql, QString *error)
{
    data::Statement statement(connection, sql);
    if (statement.exec())
        return true;
    *error = statement.error();
    return false;
}

// {3, 7, 12} gives "3,7,12", used both inside SQL IN lists and in the session text.
QString idList(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Choice 1 is A, so {2, 4} gives "B, D".
QString choiceLetters(const QList<int> &choices)
{
    QStringList letters;
    for (int choice : choices)
        letters << QString(QChar(u'A' + choice - 1));
    return letters.join(QStringLiteral(", "));
}

} // namespace

bool readSyllabus(const QString &databaseFile, QList<SyllabusObjective> *objectives, QList<PoolQuestion> *questions,
                  QString *error)
{
    data::Database db;
    if (!db.open(databaseFile)) {
        *error = db.errorString();
        return false;
    }
    const auto connection = db.connection();
    // An empty stored name is taken to mean the table is absent.
    if (connection->storedTableName(QStringLiteral("objectives")).isEmpty()
        || connection->storedTableName(QStringLiteral("question_objectives")).isEmpty()) {
        *error = QStringLiteral("This question database has no syllabus (no objectives for its questions), so practice "
                                "by topic is not available with it.");
        return false;
    }
    data::Statement rows(connection, QStringLiteral("SELECT objective_key, catid, title FROM objectives ORDER BY sl_no"));
    objectives->clear();
    while (rows.step())
        objectives->append({rows.value(0).toString(), rows.value(1).toInt(), rows.value(2).toString()});
    data::Statement pool(connection, QStringLiteral("SELECT ID, exam, objective_key FROM question_objectives ORDER BY ID"));
    questions->clear();
    while (pool.step())
        questions->append({pool.value(0).toInt(), pool.value(1).toInt(), pool.value(2).toString()});
    // The step loops stop at the end or at an error, so errors are checked once both reads are
    // done, the objectives' error first; the lists may already hold partial rows when this returns
    // false.
    if (!rows.error().isEmpty() || !pool.error().isEmpty()) {
        *error = rows.error().isEmpty() ? pool.error() : rows.error();
        return false;
    }
    return true;
}

QList<PoolQuestion> chooseSession(const QList<PoolQuestion> &pool, int count, bool focus, const QString &historyFile,
                                  const QString &edition, const QString &candidate, const QDateTime &now,
                                  platform::RandomSource &random, QString *error)
{
    error->clear();
    // The empty case returns before minmax_element, which needs at least one element.
    if (pool.isEmpty())
        return {};
    // Each pool question's box: in a table indexed by ID when the pool's IDs
    // lie close together, as a bank numbers them (1001.., 2001..), which
    // costs far less than a hash over 100,000 questions; else in a hash.
    const auto [lowest, highest] = std::minmax_element(pool.cbegin(), pool.cend(), [](const auto &a, const auto &b) {
        return a.id < b.id;
    });
    const int low = lowest->id;
    const qint64 span = qint64(highest->id) - low + 1;
    // 1000 IDs from 1001 to 3000 give a span of 2000, under 4 × 1000 + 4096 = 8096, so a
    // 2000-entry table; IDs 1 and 1,000,000 alone give a span of 999,999, so a hash.
    const bool dense = span <= 4 * qint64(pool.size()) + 4096;
    // Unread entries stay box 0, so in dense mode boxOf never returns null and an unread question
    // counts as new.
    std::vector<QuestionBox> table(dense ? size_t(span) : 0);
    QHash<int, QuestionBox> hashed;
    if (focus && QFileInfo::exists(historyFile)) {
        history::HistoryStore store(historyFile);
        if (!dense)
            hashed.reserve(pool.size());
        const auto keep = [&](int id, const QuestionBox &box) {
            if (!dense)
                hashed.insert(id, box);
            else if (id >= low && qint64(id) - low < span)
                table[size_t(id - low)] = box;
        };
        // If open fails nothing is read; if reading fails partway, the boxes already read are
        // wiped below, so either way every question is new with `error` set.
        if (store.open(error) && !store.readQuestionBoxes(edition, candidate, keep, error)) {
            std::fill(table.begin(), table.end(), QuestionBox{}); // what was read before the failure is not trusted
            hashed.clear();
        }
    }
    const auto boxOf = [&](int id) -> const QuestionBox * {
        if (dense)
            return &table[size_t(id - low)];
        const auto found = hashed.constFind(id);
        return found == hashed.constEnd() ? nullptr : &*found;
    };
    QList<int> ids;
    ids.reserve(pool.size());
    for (const PoolQuestion &question : pool)
        ids << question.id;
    const QList<int> picked = pickQuestions(ids, boxOf, count, focus, now, random);
    // Filling `chosen` in one pass over the pool keeps each question's exam and objective along
    // with its picked position.
    QHash<int, qsizetype> order; // the few picked, not the whole pool
    for (qsizetype i = 0; i < picked.size(); ++i)
        order.insert(picked[i], i);
    QList<PoolQuestion> chosen(picked.size());
    for (const PoolQuestion &question : pool)
        if (const auto found = order.constFind(question.id); found != order.constEnd())
            chosen[*found] = question;
    return chosen;
}

bool preparePracticeSheet(const QString &databaseFile, const QList<PoolQuestion> &chosen, QString *error)
{
    data::Database db;
    if (!db.open(databaseFile)) {
        *error = db.errorString();
        return false;
    }
    const auto connection = db.connection();
    const QString sheet = answerSheetFor(kPracticeExam), key = answerKeyFor(kPracticeExam);
    // QMap groups the IDs by source exam in ascending exam order, giving one pair of INSERT …
    // SELECT per exam.
    QMap<int, QList<int>> byExam;
    for (const PoolQuestion &question : chosen)
        byExam[question.exam] << question.id;
    // The write lock is taken at once, and any failure below rolls back, so the old practice
    // tables stay as they were.
    if (!run(connection, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    // Both practice tables are dropped and rebuilt, so no row of an earlier session is left.
    QStringList statements{QStringLiteral("DROP TABLE IF EXISTS %1").arg(sheet),
                           QStringLiteral("DROP TABLE IF EXISTS %1").arg(key)};
    statements << schema::examTableStatements(kPracticeExam);
    const QString fields = QString::fromLatin1(kSharedFields);
    for (auto it = byExam.cbegin(); it != byExam.cend(); ++it) {
        statements << QStringLiteral("INSERT INTO %1 (%2, catid, cat_desc) SELECT %2, catid, cat_desc FROM %3 WHERE ID IN (%4)")
                          .arg(sheet, fields, answerSheetFor(it.key()), idList(it.value()))
                   << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE ID IN (%4)")
                          .arg(key, fields, answerKeyFor(it.key()), idList(it.value()));
    }
    // In the sheet the correctanswer columns hold the candidate's marks, so they start cleared;
    // the key keeps the true answers that judgeAnswer compares against.
    statements << QStringLiteral("UPDATE %1 SET correctanswer1 = 0, correctanswer2 = 0, correctanswer3 = 0, "
                                 "correctanswer4 = 0")
                      .arg(sheet);
    for (const QString &sql : std::as_const(statements))
        if (!run(connection, sql, error)) {
            QString ignored;
            // The rollback's own error is ignored so that the failing statement's error is the one
            // reported.
            run(connection, QStringLiteral("ROLLBACK"), &ignored);
            return false;
        }
    return run(connection, QStringLiteral("COMMIT"), error);
}

QString describeSession(bool study, const QList<int> &exams, const QStringList &objectives, bool focus)
{
    return QStringLiteral("mode=%1;exams=%2;objectives=%3;focus=%4")
        .arg(study ? QStringLiteral("study") : QStringLiteral("exam"), idList(exams),
             objectives.join(QLatin1Char(',')), focus ? QStringLiteral("on") : QStringLiteral("off"));
}

QString StudyFeedback::text() const
{
    return QStringLiteral("%1\nThe answer: %2\n\n%3").arg(verdict(), choiceLetters(key), explanation);
}

std::optional<StudyFeedback> judgeAnswer(const QString &databaseFile, int exam, int id, QString *error)
{
    data::Database db;
    if (!db.open(databaseFile)) {
        *error = db.errorString();
        return std::nullopt;
    }
    data::Statement row(db.connection(),
                        QStringLiteral("SELECT s.correctanswer1, s.correctanswer2, s.correctanswer3, s.correctanswer4, "
                                       "k.correctanswer1, k.correctanswer2, k.correctanswer3, k.correctanswer4, "
                                       "k.explanation FROM %1 s JOIN %2 k ON k.ID = s.ID WHERE s.ID = ?1")
                            .arg(answerSheetFor(exam), answerKeyFor(exam)));
    row.bind(1, id);
    // step fails either on an error or when no row matches; an empty error text means the ID is in
    // neither joined table.
    if (!row.step()) {
        *error = row.error().isEmpty() ? QStringLiteral("The question %1 was not found.").arg(id) : row.error();
        return std::nullopt;
    }
    StudyFeedback feedback;
    feedback.right = true;
    // Right only when all four marks match the key: marks B and D against key B, D are right, B
    // alone is wrong. Any non-zero value counts as marked.
    for (int k = 0; k < 4; ++k) {
        const bool marked = row.value(k).toInt() != 0, keyed = row.value(4 + k).toInt() != 0;
        feedback.right = feedback.right && marked == keyed;
        if (keyed)
            feedback.key << k + 1;
    }
    feedback.explanation = row.value(8).toString();
    return feedback;
}

} // namespace quizdesk::practice
