#include "results/history_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <span>

namespace quizdesk::history {

namespace {

// Each step brings the schema from version n to n + 1. A new file runs them
// all; a file of an older version runs those it has not seen.
const char *const kVersion1[] = {
    "CREATE TABLE attempts (id INTEGER PRIMARY KEY, edition TEXT NOT NULL, exam INTEGER NOT NULL, "
    "candidate TEXT NOT NULL, started TEXT NOT NULL, ended TEXT NOT NULL, seconds_used INTEGER NOT NULL, "
    "score INTEGER NOT NULL, passed INTEGER NOT NULL, question_count INTEGER NOT NULL)",
    "CREATE TABLE category_results (attempt_id INTEGER NOT NULL, category INTEGER NOT NULL, "
    "description TEXT NOT NULL, right_count INTEGER NOT NULL, total INTEGER NOT NULL, "
    "PRIMARY KEY (attempt_id, category))",
    "CREATE TABLE answers (attempt_id INTEGER NOT NULL, position INTEGER NOT NULL, question_id INTEGER NOT NULL, "
    "category INTEGER NOT NULL, marked TEXT NOT NULL, is_right INTEGER NOT NULL, PRIMARY KEY (attempt_id, position))",
};

// Version 2: how an attempt was helped, and retakes.
const char *const kVersion2[] = {
    "ALTER TABLE attempts ADD COLUMN paused_seconds INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE attempts ADD COLUMN pauses INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE attempts ADD COLUMN retake INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE answers ADD COLUMN show_answer INTEGER NOT NULL DEFAULT 0",
    "CREATE INDEX attempts_by_exam ON attempts (edition, exam, ended)",
    "CREATE INDEX answers_by_category ON answers (category)",
};

// Version 3: attempts cut short and never scored, kept as not finished.
const char *const kVersion3[] = {
    "ALTER TABLE attempts ADD COLUMN finished INTEGER NOT NULL DEFAULT 1",
};

// Version 4: questions the candidate flagged for review.
const char *const kVersion4[] = {
    "ALTER TABLE answers ADD COLUMN flagged INTEGER NOT NULL DEFAULT 0",
};

// Version 5: practice sessions, and each question's box for the practice
// pick, kept as attempts are recorded (filled here from the answers so far).
const char *const kVersion5[] = {
    "ALTER TABLE attempts ADD COLUMN practice TEXT NOT NULL DEFAULT ''",
    "CREATE TABLE question_boxes (edition TEXT NOT NULL, candidate TEXT NOT NULL, question_id INTEGER NOT NULL, "
    "box INTEGER NOT NULL, last_answered TEXT NOT NULL, PRIMARY KEY (edition, candidate, question_id))",
    "INSERT INTO question_boxes (edition, candidate, question_id, box, last_answered) "
    "SELECT g.edition, g.candidate, g.question_id, "
    "  CASE WHEN g.last_wrong = g.last_answered THEN 1 "
    "       ELSE MIN(5, 1 + (SELECT count(*) FROM answers a JOIN attempts t ON t.id = a.attempt_id "
    "                        WHERE t.edition = g.edition AND t.candidate = g.candidate AND a.question_id = g.question_id "
    "                          AND a.marked <> '' AND a.show_answer = 0 AND t.finished <> 0 AND a.is_right <> 0 "
    "                          AND t.ended > COALESCE(g.last_wrong, ''))) END, "
    "  g.last_answered "
    "FROM (SELECT t.edition, t.candidate, a.question_id, MAX(t.ended) AS last_answered, "
    "             MAX(CASE WHEN a.is_right = 0 THEN t.ended END) AS last_wrong "
    "      FROM answers a JOIN attempts t ON t.id = a.attempt_id "
    "      WHERE a.marked <> '' AND a.show_answer = 0 AND t.finished <> 0 "
    "      GROUP BY t.edition, t.candidate, a.question_id) g",
};

// Version 6: each attempt gets a UUID when it is recorded, and waits in the
// outbox until the class server has it. Attempts recorded before go too.
#define QUIZDESK_NEW_UUID \
    "lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || " \
    "substr('89ab', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))"
const char *const kVersion6[] = {
    "ALTER TABLE attempts ADD COLUMN uuid TEXT",
    "UPDATE attempts SET uuid = " QUIZDESK_NEW_UUID,
    "CREATE UNIQUE INDEX attempts_by_uuid ON attempts (uuid)",
    "CREATE TABLE outbox (attempt_id INTEGER PRIMARY KEY, queued TEXT NOT NULL)",
    "INSERT INTO outbox (attempt_id, queued) SELECT id, ended FROM attempts",
    "CREATE TRIGGER attempt_gets_uuid AFTER INSERT ON attempts WHEN NEW.uuid IS NULL BEGIN "
    "UPDATE attempts SET uuid = " QUIZDESK_NEW_UUID " WHERE id = NEW.id; END",
    "CREATE TRIGGER attempt_enters_outbox AFTER INSERT ON attempts BEGIN "
    "INSERT INTO outbox (attempt_id, queued) VALUES (NEW.id, strftime('%Y-%m-%dT%H:%M:%SZ', 'now')); END",
    "CREATE TRIGGER attempt_leaves_outbox AFTER DELETE ON attempts BEGIN "
    "DELETE FROM outbox WHERE attempt_id = OLD.id; END",
};
#undef QUIZDESK_NEW_UUID

struct Migration {
    std::span<const char *const> statements;
};

const Migration kMigrations[] = {{kVersion1}, {kVersion2}, {kVersion3}, {kVersion4}, {kVersion5}, {kVersion6}};
static_assert(std::size(kMigrations) == HistoryStore::kSchemaVersion);

// Times are kept as UTC in ISO form, so that text order is time order.
QString timeText(const QDateTime &time) { return time.toUTC().toString(Qt::ISODate); }

QDateTime timeFrom(const QVariant &text)
{
    return QDateTime::fromString(text.toString(), Qt::ISODate).toLocalTime();
}

// Texts go in as empty rather than null: the columns are NOT NULL.
QVariant text(const QString &value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); }

QString markedText(const QList<int> &choices)
{
    QStringList parts;
    for (int choice : choices)
        parts << QString::number(choice);
    return parts.join(QLatin1Char(' '));
}

QList<int> markedFrom(const QString &text)
{
    QList<int> choices;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        choices << part.toInt();
    return choices;
}

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db)) {}
    ~Transaction()
    {
        if (m_begun)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    bool begin(QSqlError *error)
    {
        QSqlQuery query(m_db);
        m_begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!m_begun)
            *error = query.lastError();
        return m_begun;
    }
    bool commit(QSqlError *error)
    {
        QSqlQuery query(m_db);
        if (!query.exec(QStringLiteral("COMMIT"))) {
            *error = query.lastError();
            return false;
        }
        m_begun = false;
        return true;
    }

private:
    QSqlDatabase m_db;
    bool m_begun = false;
};

QString detailOf(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

} // namespace

HistoryStore::HistoryStore(QString path, int busyTimeoutMs)
    : m_path(std::move(path)), m_connectionName(QStringLiteral("history-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_busyTimeoutMs(busyTimeoutMs)
{
}

HistoryStore::~HistoryStore()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString HistoryStore::failure(const QString &what, const QString &detail) const
{
    return QStringLiteral("%1 (%2): %3.").arg(what, QDir::toNativeSeparators(m_path), detail);
}

bool HistoryStore::open(QString *error)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        *error = failure(QStringLiteral("The folder of the progress history could not be created"),
                         QStringLiteral("permission denied or no space"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    if (!db.open()) {
        *error = failure(QStringLiteral("The progress history could not be opened"), detailOf(db.lastError()));
        return false;
    }
    return migrate(error);
}

bool HistoryStore::migrate(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const auto version = [&db](int *value, QSqlError *sqlError) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            *sqlError = query.lastError();
            return false;
        }
        *value = query.value(0).toInt();
        return true;
    };
    QSqlError sqlError;
    int current = 0;
    if (!version(&current, &sqlError)) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(sqlError));
        return false;
    }
    if (current > kSchemaVersion) {
        *error = failure(QStringLiteral("The progress history was written by a newer version of the program"),
                         QStringLiteral("it is left as it is"));
        return false;
    }
    if (current == kSchemaVersion)
        return true;
    // Another program may be migrating the same file: the version is read
    // again under the write lock.
    Transaction transaction(db);
    if (!transaction.begin(&sqlError) || !version(&current, &sqlError)) {
        *error = failure(QStringLiteral("The progress history could not be brought up to date"), detailOf(sqlError));
        return false;
    }
    for (int step = current; step < kSchemaVersion; ++step) {
        for (const char *statement : kMigrations[step].statements) {
            QSqlQuery query(db);
            if (!query.exec(QString::fromUtf8(statement))) {
                *error = failure(QStringLiteral("The progress history could not be brought up to date"),
                                 detailOf(query.lastError()));
                return false;
            }
        }
    }
    QSqlQuery setVersion(db);
    if (!setVersion.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) || !transaction.commit(&sqlError)) {
        *error = failure(QStringLiteral("The progress history could not be brought up to date"),
                         detailOf(setVersion.lastError().isValid() ? setVersion.lastError() : sqlError));
        return false;
    }
    return true;
}

// Every answer given without looking at the answer moves its question's
// box: a wrong one to box 1, a right one up a box. Unanswered questions
// leave it where it was.
bool HistoryStore::updateBoxes(QSqlDatabase db, const AttemptRecord &record, QString *error, const QString &what)
{
    QSqlQuery box(db);
    box.prepare(QStringLiteral(
        "INSERT INTO question_boxes (edition, candidate, question_id, box, last_answered) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (edition, candidate, question_id) DO UPDATE SET "
        "box = CASE WHEN excluded.box = 1 THEN 1 ELSE MIN(5, MAX(box, 1) + 1) END, "
        "last_answered = excluded.last_answered"));
    for (const AnswerRecord &row : record.answers) {
        if (row.marked.isEmpty() || row.showAnswer)
            continue;
        for (const QVariant &value : {QVariant(record.edition), text(record.candidate), QVariant(row.questionId),
                                      QVariant(row.right ? 2 : 1), QVariant(timeText(record.ended))})
            box.addBindValue(value);
        if (!box.exec()) {
            *error = failure(what, detailOf(box.lastError()));
            return false;
        }
    }
    return true;
}

QList<std::pair<int, bool>> HistoryStore::readinessAnswers(const QString &edition, const QString &candidate,
                                                            QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT a.question_id, a.is_right FROM answers a JOIN attempts t ON t.id = a.attempt_id "
        "WHERE t.edition = ? AND t.candidate = ? AND t.finished <> 0 AND t.retake = 0 AND t.practice = '' "
        "AND a.show_answer = 0 AND a.marked <> '' ORDER BY t.ended DESC, t.id DESC, a.position DESC"));
    query.addBindValue(edition);
    query.addBindValue(text(candidate));
    QList<std::pair<int, bool>> result;
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return result;
    }
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toInt() != 0});
    return result;
}

QString HistoryStore::latestCandidate(const QString &edition, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("SELECT candidate FROM attempts WHERE edition = ? ORDER BY ended DESC, id DESC LIMIT 1"));
    query.addBindValue(edition);
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return {};
    }
    return query.next() ? query.value(0).toString() : QString();
}

QHash<int, practice::QuestionBox> HistoryStore::questionBoxes(const QString &edition, const QString &candidate,
                                                               QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT question_id, box, last_answered FROM question_boxes WHERE edition = ? AND candidate = ?"));
    query.addBindValue(edition);
    query.addBindValue(text(candidate));
    QHash<int, practice::QuestionBox> result;
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return result;
    }
    while (query.next())
        result.insert(query.value(0).toInt(), {query.value(1).toInt(), timeFrom(query.value(2))});
    return result;
}

bool HistoryStore::addAttempt(AttemptRecord &record, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QString what = QStringLiteral("The attempt could not be saved to the progress history");
    QSqlError sqlError;
    Transaction transaction(db);
    if (!transaction.begin(&sqlError)) {
        *error = failure(what, detailOf(sqlError));
        return false;
    }
    QSqlQuery attempt(db);
    attempt.prepare(QStringLiteral(
        "INSERT INTO attempts (edition, exam, candidate, started, ended, seconds_used, score, passed, question_count, "
        "paused_seconds, pauses, retake, finished, practice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value :
         {QVariant(record.edition), QVariant(record.exam), text(record.candidate), QVariant(timeText(record.started)),
          QVariant(timeText(record.ended)), QVariant(record.secondsUsed), QVariant(record.score), QVariant(int(record.passed)),
          QVariant(record.questionCount), QVariant(record.pausedSeconds), QVariant(record.pauses), QVariant(int(record.retake)),
          QVariant(int(record.finished)), text(record.practice)})
        attempt.addBindValue(value);
    if (!attempt.exec()) {
        *error = failure(what, detailOf(attempt.lastError()));
        return false;
    }
    const qint64 id = attempt.lastInsertId().toLongLong();

    QSqlQuery category(db);
    category.prepare(QStringLiteral(
        "INSERT INTO category_results (attempt_id, category, description, right_count, total) VALUES (?, ?, ?, ?, ?)"));
    for (const CategoryRecord &row : record.categories) {
        for (const QVariant &value : {QVariant(id), QVariant(row.category), text(row.description), QVariant(row.right),
                                      QVariant(row.total)})
            category.addBindValue(value);
        if (!category.exec()) {
            *error = failure(what, detailOf(category.lastError()));
            return false;
        }
    }
    QSqlQuery answer(db);
    answer.prepare(QStringLiteral("INSERT INTO answers (attempt_id, position, question_id, category, marked, is_right, "
                                  "show_answer, flagged) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const AnswerRecord &row : record.answers) {
        for (const QVariant &value : {QVariant(id), QVariant(row.position), QVariant(row.questionId), QVariant(row.category),
                                      text(markedText(row.marked)), QVariant(int(row.right)), QVariant(int(row.showAnswer)),
                                      QVariant(int(row.flagged))})
            answer.addBindValue(value);
        if (!answer.exec()) {
            *error = failure(what, detailOf(answer.lastError()));
            return false;
        }
    }
    if (record.finished && !updateBoxes(db, record, error, what))
        return false;
    if (!transaction.commit(&sqlError)) {
        *error = failure(what, detailOf(sqlError));
        return false;
    }
    record.id = id;
    return true;
}

QList<AttemptRecord> HistoryStore::attempts(const QString &edition, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral(
        "SELECT t.id, t.exam, t.candidate, t.started, t.ended, t.seconds_used, t.score, t.passed, t.question_count, "
        "t.paused_seconds, t.pauses, t.retake, (SELECT count(*) FROM answers a WHERE a.attempt_id = t.id AND a.show_answer <> 0), "
        "t.finished, t.practice "
        "FROM attempts t WHERE t.edition = ? ORDER BY t.ended, t.id"));
    query.addBindValue(edition);
    QList<AttemptRecord> result;
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return result;
    }
    while (query.next()) {
        AttemptRecord record;
        record.id = query.value(0).toLongLong();
        record.edition = edition;
        record.exam = query.value(1).toInt();
        record.candidate = query.value(2).toString();
        record.started = timeFrom(query.value(3));
        record.ended = timeFrom(query.value(4));
        record.secondsUsed = query.value(5).toLongLong();
        record.score = query.value(6).toInt();
        record.passed = query.value(7).toInt() != 0;
        record.questionCount = query.value(8).toInt();
        record.pausedSeconds = query.value(9).toLongLong();
        record.pauses = query.value(10).toInt();
        record.retake = query.value(11).toInt() != 0;
        record.showAnswerCount = query.value(12).toInt();
        record.finished = query.value(13).toInt() != 0;
        record.practice = query.value(14).toString();
        result.append(record);
    }
    return result;
}

QList<AnswerRecord> HistoryStore::answers(qint64 attemptId, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("SELECT position, question_id, category, marked, is_right, show_answer, flagged FROM answers "
                                 "WHERE attempt_id = ? ORDER BY position"));
    query.addBindValue(attemptId);
    QList<AnswerRecord> result;
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return result;
    }
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                       markedFrom(query.value(3).toString()), query.value(4).toInt() != 0, query.value(5).toInt() != 0,
                       query.value(6).toInt() != 0});
    return result;
}

QList<Readiness> HistoryStore::readiness(const QString &edition, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // Newest answers first within each category; the name of a category is
    // the one its latest attempt recorded.
    query.prepare(QStringLiteral(
        "SELECT r.category, sum(r.is_right), count(*), "
        "  (SELECT c.description FROM category_results c JOIN attempts t2 ON t2.id = c.attempt_id "
        "   WHERE c.category = r.category AND t2.edition = ? ORDER BY t2.ended DESC, t2.id DESC LIMIT 1) "
        "FROM (SELECT a.category, a.is_right, row_number() OVER (PARTITION BY a.category "
        "        ORDER BY t.ended DESC, t.id DESC, a.position DESC) AS n "
        "      FROM answers a JOIN attempts t ON t.id = a.attempt_id "
        "      WHERE t.edition = ? AND t.finished <> 0 AND a.show_answer = 0) r "
        "WHERE r.n <= ? GROUP BY r.category ORDER BY r.category"));
    query.addBindValue(edition);
    query.addBindValue(edition);
    query.addBindValue(kReadinessWindow);
    QList<Readiness> result;
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return result;
    }
    while (query.next()) {
        Readiness row;
        row.category = query.value(0).toInt();
        row.right = query.value(1).toInt();
        row.answered = query.value(2).toInt();
        row.description = query.value(3).toString();
        row.percent = row.answered > 0 ? row.right * 100 / row.answered : 0;
        row.ready = row.percent >= kReadyPercent;
        result.append(row);
    }
    return result;
}

QList<int> HistoryStore::wrongQuestionIds(const QString &edition, int exam, int attemptCount, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral(
        "SELECT DISTINCT question_id FROM answers WHERE is_right = 0 AND attempt_id IN "
        "(SELECT id FROM attempts WHERE edition = ? AND exam = ? AND retake = 0 AND finished <> 0 "
        " ORDER BY ended DESC, id DESC LIMIT ?) "
        "ORDER BY question_id"));
    query.addBindValue(edition);
    query.addBindValue(exam);
    query.addBindValue(attemptCount);
    QList<int> result;
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return result;
    }
    while (query.next())
        result.append(query.value(0).toInt());
    return result;
}

QString HistoryStore::lastCandidate(const QString &edition, int exam, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral(
        "SELECT candidate FROM attempts WHERE edition = ? AND exam = ? ORDER BY ended DESC, id DESC LIMIT 1"));
    query.addBindValue(edition);
    query.addBindValue(exam);
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return {};
    }
    return query.next() ? query.value(0).toString() : QString();
}

bool HistoryStore::hasAttempt(const QString &edition, int exam, const QDateTime &started, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("SELECT 1 FROM attempts WHERE edition = ? AND exam = ? AND started = ? LIMIT 1"));
    query.addBindValue(edition);
    query.addBindValue(exam);
    query.addBindValue(timeText(started));
    if (!query.exec()) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return false;
    }
    return query.next();
}

bool HistoryStore::deleteHistory(const QString &edition, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QString what = QStringLiteral("The progress history could not be deleted");
    // Deleted names and answers are overwritten, not left in the file's free pages.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete = ON"));
    QSqlError sqlError;
    Transaction transaction(db);
    if (!transaction.begin(&sqlError)) {
        *error = failure(what, detailOf(sqlError));
        return false;
    }
    const QString ofEdition = QStringLiteral("(SELECT id FROM attempts WHERE edition = ?)");
    for (const QString &statement : {QStringLiteral("DELETE FROM answers WHERE attempt_id IN ") + ofEdition,
                                     QStringLiteral("DELETE FROM category_results WHERE attempt_id IN ") + ofEdition,
                                     QStringLiteral("DELETE FROM question_boxes WHERE edition = ?"),
                                     QStringLiteral("DELETE FROM attempts WHERE edition = ?")}) {
        QSqlQuery query(db);
        query.prepare(statement);
        query.addBindValue(edition);
        if (!query.exec()) {
            *error = failure(what, detailOf(query.lastError()));
            return false;
        }
    }
    if (!transaction.commit(&sqlError)) {
        *error = failure(what, detailOf(sqlError));
        return false;
    }
    return true;
}

} // namespace quizdesk::history
