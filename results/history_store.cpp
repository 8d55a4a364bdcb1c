#include "results/history_store.h"

#include "results/readiness_rule.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QTimeZone>
#include <QFile>
#include <QMap>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <span>
#include <tuple>

#include <sqlite3.h>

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
// The macro builds random text laid out as a version-4 UUID. It fills the UUIDs of rows that
// already exist, and the first trigger gives one to any row inserted with a NULL uuid. Every
// insert enters the outbox through the second trigger, and deleting an attempt takes it out
// through the third; existing attempts are queued with their end time.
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

// Version 7: what the Progress window reads kept when an attempt is
// recorded, so that reading it does not grow with the history: counts per
// attempt, the answers readiness counts in an index of their own, the
// categories' and candidates' names, and the sums of the score trend per
// day, week and month.
const char *const kVersion7[] = {
    "ALTER TABLE attempts ADD COLUMN show_answer_count INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE attempts ADD COLUMN flagged_count INTEGER NOT NULL DEFAULT 0",
    "UPDATE attempts SET "
    "show_answer_count = (SELECT count(*) FROM answers a WHERE a.attempt_id = attempts.id AND a.show_answer <> 0), "
    "flagged_count = (SELECT count(*) FROM answers a WHERE a.attempt_id = attempts.id AND a.flagged <> 0)",
    "DROP INDEX answers_by_category",
    "CREATE INDEX attempts_by_candidate ON attempts (edition, candidate, ended)",
    "CREATE TABLE readiness_answers (edition TEXT NOT NULL, candidate TEXT NOT NULL, category INTEGER NOT NULL, "
    "ended TEXT NOT NULL, attempt_id INTEGER NOT NULL, position INTEGER NOT NULL, is_right INTEGER NOT NULL, "
    "PRIMARY KEY (edition, candidate, category, ended, attempt_id, position)) WITHOUT ROWID",
    "INSERT INTO readiness_answers SELECT t.edition, t.candidate, a.category, t.ended, t.id, a.position, a.is_right "
    "FROM answers a JOIN attempts t ON t.id = a.attempt_id WHERE " QUIZDESK_COUNTS_TOWARD_READINESS_SQL,
    "CREATE TABLE categories (edition TEXT NOT NULL, category INTEGER NOT NULL, description TEXT NOT NULL, "
    "ended TEXT NOT NULL, PRIMARY KEY (edition, category)) WITHOUT ROWID",
    // The bare description goes with the row of max(ended): the latest name.
    "INSERT INTO categories SELECT t.edition, c.category, c.description, max(t.ended) "
    "FROM category_results c JOIN attempts t ON t.id = c.attempt_id WHERE t.finished <> 0 AND t.retake = 0 "
    "AND t.practice = '' GROUP BY t.edition, c.category",
    "INSERT OR IGNORE INTO categories SELECT DISTINCT edition, category, '', '' FROM readiness_answers",
    // Sums of the trend per day, week (from Monday) and month, in UTC.
    "CREATE TABLE trend_sums (edition TEXT NOT NULL, candidate TEXT NOT NULL, period INTEGER NOT NULL, "
    "start TEXT NOT NULL, exam INTEGER NOT NULL, assisted INTEGER NOT NULL, attempts INTEGER NOT NULL, "
    "score_sum INTEGER NOT NULL, first_ended INTEGER NOT NULL, last_ended INTEGER NOT NULL, "
    "PRIMARY KEY (edition, candidate, period, start, exam, assisted)) WITHOUT ROWID",
    "INSERT INTO trend_sums SELECT edition, candidate, p.period, "
    "CASE p.period WHEN 1 THEN substr(ended, 1, 10) WHEN 2 THEN date(substr(ended, 1, 10), '-6 days', 'weekday 1') "
    "ELSE substr(ended, 1, 7) || '-01' END, exam, show_answer_count > 0 OR pauses > 0 OR paused_seconds > 0, "
    "count(*), sum(score), min(CAST(strftime('%s', ended) AS INTEGER)), max(CAST(strftime('%s', ended) AS INTEGER)) "
    "FROM attempts, (SELECT 1 AS period UNION ALL SELECT 2 UNION ALL SELECT 3) p "
    "WHERE finished <> 0 AND retake = 0 AND practice = '' GROUP BY 1, 2, 3, 4, 5, 6",
    "CREATE TABLE candidates (edition TEXT NOT NULL, candidate TEXT NOT NULL, last_ended TEXT NOT NULL, "
    "PRIMARY KEY (edition, candidate)) WITHOUT ROWID",
    "INSERT INTO candidates SELECT edition, candidate, max(ended) FROM attempts GROUP BY 1, 2",
};

// Version 8: attempts taken on other seats, copied from the class server,
// are told apart from this seat's own.
const char *const kVersion8[] = {
    "ALTER TABLE attempts ADD COLUMN from_server INTEGER NOT NULL DEFAULT 0",
};

// One schema version's statements, run in order inside migrate's transaction.
struct Migration {
    std::span<const char *const> statements;
};

// Entry n takes the schema from version n to n + 1, so kMigrations[0] builds the first tables in
// an empty file. Adding a version means appending here and raising kSchemaVersion.
const Migration kMigrations[] = {{kVersion1}, {kVersion2}, {kVersion3}, {kVersion4},
                                 {kVersion5}, {kVersion6}, {kVersion7}, {kVersion8}};
// Keeps the list and kSchemaVersion in step; a version added to only one of them fails to compile.
static_assert(std::size(kMigrations) == HistoryStore::kSchemaVersion);

// Times are kept as UTC in ISO form, so that text order is time order.
QString timeText(const QDateTime &time) { return time.toUTC().toString(Qt::ISODate); }

// Reads text written by timeText and returns it in local time; text that does not parse gives an
// invalid QDateTime.
QDateTime timeFrom(const QVariant &text)
{
    return QDateTime::fromString(text.toString(), Qt::ISODate).toLocalTime();
}

// Texts go in as empty rather than null: the columns are NOT NULL.
QVariant text(const QString &value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); }

// {2, 4} becomes "2 4", and an empty list becomes "", which the queries read as unanswered (marked
// <> '').
QString markedText(const QList<int> &choices)
{
    QStringList parts;
    for (int choice : choices)
        parts << QString::number(choice);
    return parts.join(QLatin1Char(' '));
}

// The inverse of markedText; SkipEmptyParts turns "" into an empty list rather than a list holding
// a 0.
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
    // Holds a handle to the connection; nothing happens until begin.
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db)) {}
    // Every early return after begin in migrate, addAttempt and deleteHistory relies on this
    // rollback to leave the file as it was.
    ~Transaction()
    {
        if (m_begun)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    // BEGIN IMMEDIATE takes the write lock at once, so a second writer waits up to the busy
    // timeout and then fails here, before it has written anything.
    bool begin(QSqlError *error)
    {
        QSqlQuery query(m_db);
        m_begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!m_begun)
            *error = query.lastError();
        return m_begun;
    }
    // On a failed COMMIT m_begun stays true, so the destructor still rolls the transaction back.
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

// Prefers the database's own message, falls back to Qt's text, and never gives an empty detail.
QString detailOf(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// SQLite's result code, primary part.
Failure failureOf(const QSqlError &error)
{
    bool ok = false;
    // The native code comes as text; text that is not a number maps to Other. The mask keeps the
    // low byte, which is the primary code inside an extended result code.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    if (!ok)
        return Failure::Other;
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return Failure::Busy;
    case 13: // SQLITE_FULL
        return Failure::Full;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return Failure::Damaged;
    default:
        return Failure::Other;
    }
}

// The files this program has opened as its history: one of them gone is
// told, not quietly made anew.
QSet<QString> &filesSeen()
{
    // A function-local static, shared by every HistoryStore in the process and kept for as long as
    // the program runs.
    static QSet<QString> seen;
    return seen;
}

// Binds the values positionally in the order given, then runs the prepared query.
bool exec(QSqlQuery &query, std::initializer_list<QVariant> values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

// The column indices follow the order of kAttemptColumns; the edition is passed in because the
// queries filter on it and do not select it.
AttemptRecord attemptFrom(const QSqlQuery &query, const QString &edition)
{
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
    record.flaggedCount = query.value(14).toInt();
    record.practice = query.value(15).toString();
    record.fromServer = query.value(16).toInt() != 0;
    return record;
}

// Its order must match the indices read in attemptFrom.
const char *const kAttemptColumns = "id, exam, candidate, started, ended, seconds_used, score, passed, question_count, "
                                    "paused_seconds, pauses, retake, show_answer_count, finished, flagged_count, practice, "
                                    "from_server";

// The SQL form of an unaided attempt: no answer shown, no pause and no paused time. It is the
// negation of `assisted` in addAttempt and of the assisted column in version 7's trend sums.
const char *const kUnaided = "show_answer_count = 0 AND pauses = 0 AND paused_seconds = 0";

// The first day of the period `day` falls in.
QDate periodStart(const QDate &day, TrendPeriod period)
{
    // Qt numbers Monday 1 to Sunday 7, so a Wednesday (3) moves back 2 days to its Monday. Day,
    // and any other period, gives the day itself.
    switch (period) {
    case TrendPeriod::Week:
        return day.addDays(1 - day.dayOfWeek());
    case TrendPeriod::Month:
        return QDate(day.year(), day.month(), 1);
    default:
        return day;
    }
}

// The exclusive end of a period, that is, the start of the next one: Monday plus 7 days, or the
// first of the next month.
QDate periodEnd(const QDate &start, TrendPeriod period)
{
    switch (period) {
    case TrendPeriod::Week:
        return start.addDays(7);
    case TrendPeriod::Month:
        return start.addMonths(1);
    default:
        return start.addDays(1);
    }
}


} // namespace

// A fresh UUID in the connection name lets several stores, even on the same file, live side by
// side in Qt's connection registry. Nothing is opened until open().
HistoryStore::HistoryStore(QString path, int busyTimeoutMs)
    : m_path(std::move(path)), m_connectionName(QStringLiteral("history-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_busyTimeoutMs(busyTimeoutMs)
{
}

// database(name, false) fetches the connection without opening it, and removing it frees the name;
// a store that never called open has nothing registered.
HistoryStore::~HistoryStore()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QSqlDatabase HistoryStore::database() const { return QSqlDatabase::database(m_connectionName, false); }

// Formats messages as "what (path): detail.", with the path in the platform's separators.
QString HistoryStore::failure(const QString &what, const QString &detail) const
{
    return QStringLiteral("%1 (%2): %3.").arg(what, QDir::toNativeSeparators(m_path), detail);
}

// Records the failure kind for the caller, then formats the message.
QString HistoryStore::failed(const QString &what, const QSqlError &sqlError)
{
    m_failure = failureOf(sqlError);
    return failure(what, detailOf(sqlError));
}

// m_failure is cleared first, so it reflects only this call.
bool HistoryStore::open(QString *error, bool recreate)
{
    m_failure = Failure::None;
    const QString absolute = QFileInfo(m_path).absoluteFilePath();
    // A file this process has opened before that no longer exists is reported as Missing instead
    // of being silently created empty. Passing recreate skips this check.
    if (!recreate && filesSeen().contains(absolute) && !QFileInfo::exists(absolute)) {
        m_failure = Failure::Missing;
        *error = failure(QStringLiteral("The progress history is gone"),
                         QStringLiteral("it was deleted or moved while the program ran"));
        return false;
    }
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_failure = Failure::Other;
        *error = failure(QStringLiteral("The folder of the progress history could not be created"),
                         QStringLiteral("permission denied or no space"));
        return false;
    }
    // SQLite creates the file on open if it does not exist; migrate then fills an empty file with
    // the full schema.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    // With a busy timeout, a file locked by another connection is waited on rather than failing at
    // once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    if (!db.open()) {
        *error = failed(QStringLiteral("The progress history could not be opened"), db.lastError());
        return false;
    }
    if (!migrate(error))
        return false;
    // A file counts as seen only once its schema has been brought up to date.
    filesSeen().insert(absolute);
    return true;
}

// Renames a damaged history to "<base>-damaged-<ISO date>.<suffix>" beside it, or adds "-2", "-3"
// and so on while that name is taken. The loop always runs at least once because target starts
// empty. Returns the new path, or an empty string with *error set.
QString HistoryStore::moveAside(const QString &path, const QDate &today, QString *error)
{
    const QFileInfo info(path);
    const QString stem = info.completeBaseName() + QStringLiteral("-damaged-") + today.toString(Qt::ISODate);
    QString target;
    for (int n = 1; target.isEmpty() || QFileInfo::exists(target); ++n)
        target = info.dir().filePath(stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QLatin1Char('.')
                                     + info.suffix());
    // The message tells a file that is still there (permission denied) from one that has vanished.
    if (!QFile::rename(path, target)) {
        *error = QStringLiteral("The progress history (%1) could not be renamed to %2: %3.")
                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target),
                          QFile(path).exists() ? QStringLiteral("permission denied") : QStringLiteral("it is gone"));
        return {};
    }
    // A journal left beside the file belongs to it.
    for (const char *suffix : {"-journal", "-wal"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
    // The new file that takes its place is made on purpose.
    filesSeen().remove(info.absoluteFilePath());
    return target;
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
        *error = failed(QStringLiteral("The progress history could not be read"), sqlError);
        return false;
    }
    // A file from a newer schema is reported as Newer and is neither read nor changed.
    if (current > kSchemaVersion) {
        m_failure = Failure::Newer;
        *error = failure(QStringLiteral("The progress history was written by a newer version of the program"),
                         QStringLiteral("it is left as it is"));
        return false;
    }
    // An up-to-date file needs no transaction, so an ordinary open takes no write lock.
    if (current == kSchemaVersion)
        return true;
    // Version 0 with no tables is a new file that can take the first tables; version 0 with tables
    // is somebody else's database and is reported as Damaged.
    if (current == 0) {
        // An SQLite file of something else: not ours to add tables to.
        QSqlQuery tables(db);
        if (tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && tables.next() && tables.value(0).toInt() > 0) {
            m_failure = Failure::Damaged;
            *error = failure(QStringLiteral("The progress history could not be read"),
                             QStringLiteral("the file holds something else"));
            return false;
        }
    }
    // Another program may be migrating the same file: the version is read
    // again under the write lock.
    Transaction transaction(db);
    // If another process finished the migration meanwhile, the fresh version equals kSchemaVersion
    // and the loop below runs no steps.
    if (!transaction.begin(&sqlError) || !version(&current, &sqlError)) {
        *error = failed(QStringLiteral("The progress history could not be brought up to date"), sqlError);
        return false;
    }
    // Starts at the version read under the lock: a file at version 5 runs only kMigrations[5], [6]
    // and [7].
    for (int step = current; step < kSchemaVersion; ++step) {
        for (const char *statement : kMigrations[step].statements) {
            QSqlQuery query(db);
            if (!query.exec(QString::fromUtf8(statement))) {
                *error = failed(QStringLiteral("The progress history could not be brought up to date"), query.lastError());
                return false;
            }
        }
    }
    QSqlQuery setVersion(db);
    // The version is written in the same transaction as the steps, so a failure anywhere leaves
    // both the schema and user_version as they were. The error reported is the failed statement's
    // own if it has one, otherwise the commit's.
    if (!setVersion.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) || !transaction.commit(&sqlError)) {
        *error = failed(QStringLiteral("The progress history could not be brought up to date"),
                         setVersion.lastError().isValid() ? setVersion.lastError() : sqlError);
        return false;
    }
    return true;
}

// Every answer given without looking at the answer moves its question's
// box: a wrong one to box 1, a right one up a box. Unanswered questions
// leave it where it was.
bool HistoryStore::updateBoxes(QSqlDatabase db, const AttemptRecord &record, QString *error, const QString &what)
{
    // A new row starts in box 1 after a wrong answer or box 2 after a right one. On an existing
    // row a wrong answer resets it to 1 and a right answer adds one up to 5: box 3 becomes 4, and
    // box 5 stays 5.
    QSqlQuery box(db);
    box.prepare(QStringLiteral(
        "INSERT INTO question_boxes (edition, candidate, question_id, box, last_answered) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (edition, candidate, question_id) DO UPDATE SET "
        "box = CASE WHEN excluded.box = 1 THEN 1 ELSE MIN(5, MAX(box, 1) + 1) END, "
        "last_answered = excluded.last_answered "
        // An attempt copied from the class server may be older than what
        // this seat has seen since: it leaves the box as it is.
        "WHERE excluded.last_answered >= question_boxes.last_answered"));
    for (const AnswerRecord &row : record.answers) {
        // A blank answer or one given after looking at the answer leaves the box alone.
        if (row.marked.isEmpty() || row.showAnswer)
            continue;
        // The wrong/right flag travels as the inserted box value (1 or 2), which the upsert's CASE
        // reads back through excluded.box.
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

// Scans answers joined to attempts under the shared readiness condition, newest first across all
// categories. On failure it returns an empty list with *error set.
QList<std::pair<int, bool>> HistoryStore::readinessAnswers(const QString &edition, const QString &candidate,
                                                            QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT a.question_id, a.is_right FROM answers a JOIN attempts t ON t.id = a.attempt_id "
        "WHERE t.edition = ? AND t.candidate = ? AND " QUIZDESK_COUNTS_TOWARD_READINESS_SQL " "
        "ORDER BY t.ended DESC, t.id DESC, a.position DESC"));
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

// Reads one category's rows from readiness_answers in that table's key order, newest first, and
// joins answers only for the question ID. When `take` returns false the scan stops, so a caller
// that wants the newest N rows reads only those.
bool HistoryStore::readinessAnswers(const QString &edition, const QString &candidate, int category,
                                    const std::function<bool(int, bool)> &take, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT a.question_id, r.is_right FROM readiness_answers r "
        "JOIN answers a ON a.attempt_id = r.attempt_id AND a.position = r.position "
        "WHERE r.edition = ? AND r.candidate = ? AND r.category = ? "
        "ORDER BY r.ended DESC, r.attempt_id DESC, r.position DESC"));
    // A failed query returns false; stopping early through `take` still returns true.
    if (!exec(query, {QVariant(edition), text(candidate), QVariant(category)})) {
        *error = failure(QStringLiteral("The progress history could not be read"), detailOf(query.lastError()));
        return false;
    }
    while (query.next())
        if (!take(query.value(0).toInt(), query.value(1).toInt() != 0))
            break;
    return true;
}

// The newest attempt's candidate, with ties on the end time broken by the higher id. Gives an
// empty string when there are no attempts, or on failure with *error set.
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

namespace {

// The Julian day number of the Unix epoch, so that a date's Julian day minus this number gives
// whole days since the epoch.
constexpr qint64 kUnixEpochDay = 2440588; // QDate(1970, 1, 1).toJulianDay()

// A time as timeText writes it ("2026-12-01T20:00:00Z"), read without the
// general ISO parser, which costs more than the rest of a box's read; any
// other form goes through it. Invalid when it does not read as a time.
QDateTime boxTime(const unsigned char *text, int size)
{
    // Gives -1 for any non-digit; that makes the date or time invalid, and the text then goes
    // through the ISO parser below.
    const auto number = [text](int from, int digits) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // The fast path needs exactly 20 bytes with separators at offsets 4, 7, 10, 13 and 16 and a Z
    // at 19. A NULL column gives size 0 and never indexes the text.
    if (size == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':'
        && text[19] == 'Z') {
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
        // Seconds since the epoch are days times 86400 plus the time of day: one day after the
        // epoch at 01:00:00 gives 86400 + 3600 = 90000.
        if (date.isValid() && QTime::isValid(hour, minute, second))
            return QDateTime::fromSecsSinceEpoch((date.toJulianDay() - kUnixEpochDay) * 86400 + hour * 3600 + minute * 60
                                                     + second,
                                                 Qt::UTC);
    }
    return QDateTime::fromString(QString::fromUtf8(reinterpret_cast<const char *>(text), size), Qt::ISODate);
}

} // namespace

// A failed read clears the rows gathered so far, so the caller gets an empty hash with *error set
// rather than a partial one.
QHash<int, practice::QuestionBox> HistoryStore::questionBoxes(const QString &edition, const QString &candidate,
                                                               QString *error)
{
    QHash<int, practice::QuestionBox> result;
    if (!readQuestionBoxes(
            edition, candidate, [&result](int id, const practice::QuestionBox &box) { result.insert(id, box); }, error))
        result.clear();
    return result;
}

// Read straight through the driver's SQLite handle: the pick reads every box
// of the candidate (100,000 and more for a large bank), and a row through
// QSqlQuery costs several times its read. The table is scanned in its stored
// order, which reads its pages once each, rather than through its key.
bool HistoryStore::readQuestionBoxes(const QString &edition, const QString &candidate,
                                     const std::function<void(int, const practice::QuestionBox &)> &take, QString *error)
{
    const QString what = QStringLiteral("The progress history could not be read");
    // The QSQLITE driver's handle is a QVariant holding a sqlite3 pointer. The type name check
    // makes sure that it really is one, and a connection that is not open gives a null pointer
    // here.
    const QVariant handle = QSqlDatabase::database(m_connectionName, false).driver()->handle();
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.constData())
                      : nullptr;
    if (!db) {
        *error = failure(what, QStringLiteral("the history is not open"));
        return false;
    }
    sqlite3_stmt *statement = nullptr;
    // NOT INDEXED forces a scan in storage order; ?1 and ?2 are the edition and the candidate.
    const char sql[] = "SELECT question_id, box, last_answered FROM question_boxes NOT INDEXED "
                       "WHERE edition = ?1 AND candidate = ?2";
    // These byte arrays must outlive the statement's steps, because SQLITE_STATIC tells SQLite to
    // use the buffers without copying them.
    const QByteArray editionText = edition.toUtf8(), candidateText = candidate.toUtf8();
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_bind_text(statement, 1, editionText.constData(), int(editionText.size()), SQLITE_STATIC);
    if (code == SQLITE_OK)
        code = sqlite3_bind_text(statement, 2, candidateText.constData(), int(candidateText.size()), SQLITE_STATIC);
    // Each row resets code to SQLITE_OK so the loop goes on. The loop ends with SQLITE_DONE after
    // the last row, or with the first error from prepare, bind or step.
    while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        take(sqlite3_column_int(statement, 0),
             {sqlite3_column_int(statement, 1),
              boxTime(sqlite3_column_text(statement, 2), sqlite3_column_bytes(statement, 2))});
        code = SQLITE_OK;
    }
    const bool read = code == SQLITE_DONE;
    if (!read)
        *error = failure(what, QString::fromUtf8(sqlite3_errmsg(db)));
    // Runs on both paths; finalizing the null statement left by a failed prepare does nothing.
    sqlite3_finalize(statement);
    return read;
}

// All writes happen in one immediate transaction, so either every table takes the attempt or none
// does. `record` gets its id and counts only after the commit.
bool HistoryStore::addAttempt(AttemptRecord &record, QString *error, Origin origin)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QString what = QStringLiteral("The attempt could not be saved to the progress history");
    m_failure = Failure::None;
    // The counts are stored on the attempt row, so the Progress window does not have to count
    // answers.
    int showAnswerCount = 0, flaggedCount = 0;
    for (const AnswerRecord &row : record.answers) {
        showAnswerCount += row.showAnswer;
        flaggedCount += row.flagged;
    }
    QSqlError sqlError;
    Transaction transaction(db);
    if (!transaction.begin(&sqlError)) {
        *error = failed(what, sqlError);
        return false;
    }
    // The end time is formatted once and used as the key time in every derived table.
    const QString ended = timeText(record.ended);
    QSqlQuery attempt(db);
    attempt.prepare(QStringLiteral(
        "INSERT INTO attempts (edition, exam, candidate, started, ended, seconds_used, score, passed, question_count, "
        "paused_seconds, pauses, retake, finished, practice, show_answer_count, flagged_count, uuid, from_server) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const bool fromServer = origin == Origin::ClassServer;
    // This seat's attempt gets its UUID from the table's trigger; a copy from
    // the class server keeps the one it was sent with.
    const QVariant uuid = fromServer ? QVariant(record.uuid) : QVariant(QMetaType::fromType<QString>());
    if (!exec(attempt, {QVariant(record.edition), QVariant(record.exam), text(record.candidate),
                        QVariant(timeText(record.started)), QVariant(ended), QVariant(record.secondsUsed),
                        QVariant(record.score), QVariant(int(record.passed)), QVariant(record.questionCount),
                        QVariant(record.pausedSeconds), QVariant(record.pauses), QVariant(int(record.retake)),
                        QVariant(int(record.finished)), text(record.practice), QVariant(showAnswerCount), QVariant(flaggedCount),
                        uuid, QVariant(int(fromServer))})) {
        *error = failed(what, attempt.lastError());
        return false;
    }
    const qint64 id = attempt.lastInsertId().toLongLong();
    // The insert trigger queues every attempt in the outbox, so a copy from the server is taken
    // out of it again at once.
    if (fromServer) { // the server has it: nothing to send
        QSqlQuery sent(db);
        sent.prepare(QStringLiteral("DELETE FROM outbox WHERE attempt_id = ?"));
        if (!exec(sent, {QVariant(id)})) {
            *error = failed(what, sent.lastError());
            return false;
        }
    }
    // Only attempts for which isExamSample() is true update the category names and the trend sums.
    const bool sample = record.isExamSample();

    QSqlQuery category(db);
    category.prepare(QStringLiteral(
        "INSERT INTO category_results (attempt_id, category, description, right_count, total) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery name(db);
    // The upsert replaces a name only with one from an attempt that ended no earlier, so copying
    // an older attempt from the server does not bring back an older name.
    name.prepare(QStringLiteral("INSERT INTO categories (edition, category, description, ended) VALUES (?, ?, ?, ?) "
                                "ON CONFLICT (edition, category) DO UPDATE SET description = excluded.description, "
                                "ended = excluded.ended WHERE excluded.ended >= categories.ended"));
    for (const CategoryRecord &row : record.categories) {
        if (!exec(category, {QVariant(id), QVariant(row.category), text(row.description), QVariant(row.right),
                             QVariant(row.total)})) {
            *error = failed(what, category.lastError());
            return false;
        }
        if (sample && !exec(name, {QVariant(record.edition), QVariant(row.category), text(row.description), QVariant(ended)})) {
            *error = failed(what, name.lastError());
            return false;
        }
    }
    QSqlQuery answer(db);
    answer.prepare(QStringLiteral("INSERT INTO answers (attempt_id, position, question_id, category, marked, is_right, "
                                  "show_answer, flagged) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery counted(db);
    counted.prepare(QStringLiteral("INSERT INTO readiness_answers (edition, candidate, category, ended, attempt_id, "
                                   "position, is_right) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery unnamed(db);
    unnamed.prepare(QStringLiteral("INSERT OR IGNORE INTO categories (edition, category, description, ended) "
                                   "VALUES (?, ?, '', '')"));
    // Makes sure each category with counted answers appears in `categories` without overwriting a
    // known name. The set sends one insert per category per attempt instead of one per answer.
    QSet<int> seenCategories;
    for (const AnswerRecord &row : record.answers) {
        if (!exec(answer, {QVariant(id), QVariant(row.position), QVariant(row.questionId), QVariant(row.category),
                           text(markedText(row.marked)), QVariant(int(row.right)), QVariant(int(row.showAnswer)),
                           QVariant(int(row.flagged))})) {
            *error = failed(what, answer.lastError());
            return false;
        }
        // countsTowardReadiness is the C++ side of the condition that the SQL macro applies to
        // stored rows. Answers that fail it are stored but left out of readiness.
        if (!countsTowardReadiness(record, row))
            continue;
        if (!exec(counted, {QVariant(record.edition), text(record.candidate), QVariant(row.category), QVariant(ended),
                            QVariant(id), QVariant(row.position), QVariant(int(row.right))})) {
            *error = failed(what, counted.lastError());
            return false;
        }
        if (!seenCategories.contains(row.category)) {
            seenCategories.insert(row.category);
            if (!exec(unnamed, {QVariant(record.edition), QVariant(row.category)})) {
                *error = failed(what, unnamed.lastError());
                return false;
            }
        }
    }
    QSqlQuery named(db);
    // A candidate's last_ended only moves forward, so adding an older attempt from the server
    // keeps the candidate's place in the list.
    named.prepare(QStringLiteral("INSERT INTO candidates (edition, candidate, last_ended) VALUES (?, ?, ?) "
                                 "ON CONFLICT (edition, candidate) DO UPDATE SET "
                                 "last_ended = max(last_ended, excluded.last_ended)"));
    if (!exec(named, {QVariant(record.edition), text(record.candidate), QVariant(ended)})) {
        *error = failed(what, named.lastError());
        return false;
    }
    if (sample) {
        QSqlQuery sums(db);
        sums.prepare(QStringLiteral(
            "INSERT INTO trend_sums (edition, candidate, period, start, exam, assisted, attempts, score_sum, first_ended, "
            "last_ended) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?) "
            "ON CONFLICT (edition, candidate, period, start, exam, assisted) DO UPDATE SET "
            "attempts = attempts + 1, score_sum = score_sum + excluded.score_sum, "
            "first_ended = min(first_ended, excluded.first_ended), last_ended = max(last_ended, excluded.last_ended)"));
        // The same test that kUnaided negates in SQL, so the trend sums and the single-attempt
        // trend agree on what counts as assisted.
        const bool assisted = showAnswerCount > 0 || record.pauses > 0 || record.pausedSeconds > 0;
        // Periods are cut by UTC date, matching version 7's substr of the stored UTC text. Each
        // sample attempt adds to three rows: its day, its Monday-based week and its month.
        const QDate day = record.ended.toUTC().date();
        const qint64 seconds = record.ended.toSecsSinceEpoch();
        for (TrendPeriod period : {TrendPeriod::Day, TrendPeriod::Week, TrendPeriod::Month}) {
            if (!exec(sums, {QVariant(record.edition), text(record.candidate), QVariant(int(period)),
                             QVariant(periodStart(day, period).toString(Qt::ISODate)), QVariant(record.exam),
                             QVariant(int(assisted)), QVariant(record.score), QVariant(seconds), QVariant(seconds)})) {
                *error = failed(what, sums.lastError());
                return false;
            }
        }
    }
    // Boxes move only on finished attempts, so an interrupted exam recorded later does not move
    // any box.
    if (record.finished && !updateBoxes(db, record, error, what))
        return false;
    if (!transaction.commit(&sqlError)) {
        *error = failed(what, sqlError);
        return false;
    }
    // Set only after the commit, so a failed save leaves the caller's record unchanged.
    record.id = id;
    record.showAnswerCount = showAnswerCount;
    record.flaggedCount = flaggedCount;
    return true;
}

namespace {
// The message used by every reader below.
const QString kReadFailure = QStringLiteral("The progress history could not be read");
}

// Every attempt of the edition, oldest first with ties by id, or an empty list with *error set on
// failure.
QList<AttemptRecord> HistoryStore::attempts(const QString &edition, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM attempts WHERE edition = ? ORDER BY ended, id").arg(QLatin1String(kAttemptColumns)));
    QList<AttemptRecord> result;
    if (!exec(query, {QVariant(edition)})) {
        *error = failed(kReadFailure, query.lastError());
        return result;
    }
    while (query.next())
        result.append(attemptFrom(query, edition));
    return result;
}

// Read from the small candidates table, most recent first, with ties in name order.
QStringList HistoryStore::candidates(const QString &edition, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT candidate FROM candidates WHERE edition = ? ORDER BY last_ended DESC, candidate"));
    QStringList result;
    if (!exec(query, {QVariant(edition)})) {
        *error = failed(kReadFailure, query.lastError());
        return result;
    }
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

// Gives 0 on failure as well as when there are none; only *error tells the two apart.
int HistoryStore::attemptCount(const QString &edition, const QString &candidate, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("SELECT count(*) FROM attempts WHERE edition = ? AND candidate = ?"));
    if (!exec(query, {QVariant(edition), text(candidate)}) || !query.next()) {
        *error = failed(kReadFailure, query.lastError());
        return 0;
    }
    return query.value(0).toInt();
}

// Newest first: offset 20 with count 20 gives the 21st to 40th most recent attempts.
QList<AttemptRecord> HistoryStore::attemptPage(const QString &edition, const QString &candidate, int offset, int count,
                                               QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM attempts WHERE edition = ? AND candidate = ? "
                                 "ORDER BY ended DESC, id DESC LIMIT ? OFFSET ?")
                      .arg(QLatin1String(kAttemptColumns)));
    QList<AttemptRecord> result;
    if (!exec(query, {QVariant(edition), text(candidate), QVariant(count), QVariant(offset)})) {
        *error = failed(kReadFailure, query.lastError());
        return result;
    }
    while (query.next())
        result.append(attemptFrom(query, edition));
    return result;
}

// The category rows of one attempt, in category order.
QList<CategoryRecord> HistoryStore::categories(qint64 attemptId, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT category, description, right_count, total FROM category_results "
                                 "WHERE attempt_id = ? ORDER BY category"));
    QList<CategoryRecord> result;
    if (!exec(query, {QVariant(attemptId)})) {
        *error = failed(kReadFailure, query.lastError());
        return result;
    }
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(), query.value(3).toInt()});
    return result;
}

// The brace initializer relies on AnswerRecord declaring position, question ID, category, marks,
// right, shown and flagged first, in that order.
QList<AnswerRecord> HistoryStore::answers(qint64 attemptId, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT position, question_id, category, marked, is_right, show_answer, flagged FROM answers "
                                 "WHERE attempt_id = ? ORDER BY position"));
    QList<AnswerRecord> result;
    if (!exec(query, {QVariant(attemptId)})) {
        *error = failed(kReadFailure, query.lastError());
        return result;
    }
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                       markedFrom(query.value(3).toString()), query.value(4).toInt() != 0, query.value(5).toInt() != 0,
                       query.value(6).toInt() != 0});
    return result;
}

// The candidate with the most recent attempt is used. *error must be empty on entry, because a
// non-empty string is taken as a failed read of the candidates.
QList<Readiness> HistoryStore::readiness(const QString &edition, QString *error)
{
    const QStringList names = candidates(edition, error);
    if (!error->isEmpty() || names.isEmpty())
        return {};
    return readiness(edition, names.first(), error);
}

// One row for each category known for the edition, each counted over the candidate's newest
// kReadinessWindow counted answers and then judged. A category with fewer answers than the window
// is judged on the answers it has.
QList<Readiness> HistoryStore::readiness(const QString &edition, const QString &candidate, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QList<Readiness> result;
    QSqlQuery names(db);
    names.setForwardOnly(true);
    names.prepare(QStringLiteral("SELECT category, description FROM categories WHERE edition = ? ORDER BY category"));
    if (!exec(names, {QVariant(edition)})) {
        *error = failed(kReadFailure, names.lastError());
        return result;
    }
    while (names.next()) {
        Readiness row;
        row.category = names.value(0).toInt();
        row.description = names.value(1).toString();
        result.append(row);
    }
    // Each category's newest answers, read through the index in its order.
    QSqlQuery counts(db);
    // The LIMIT sits in the subquery, so only the newest window of rows is counted and summed; the
    // index's key order lets SQLite stop after that window.
    counts.prepare(QStringLiteral(
        "SELECT count(*), coalesce(sum(is_right), 0) FROM (SELECT is_right FROM readiness_answers "
        "WHERE edition = ? AND candidate = ? AND category = ? ORDER BY ended DESC, attempt_id DESC, position DESC LIMIT ?)"));
    for (Readiness &row : result) {
        if (!exec(counts, {QVariant(edition), text(candidate), QVariant(row.category), QVariant(kReadinessWindow)})
            || !counts.next()) {
            *error = failed(kReadFailure, counts.lastError());
            return {};
        }
        row.answered = counts.value(0).toInt();
        row.right = counts.value(1).toInt();
        // finish() releases the result, so the prepared query can be bound and run again for the
        // next category.
        counts.finish();
        judge(row);
    }
    return result;
}

// Scores of ordinary, finished, unaided attempts, newest first, at most `count` of them.
QList<int> HistoryStore::lastUnaidedScores(const QString &edition, const QString &candidate, int count, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT score FROM attempts WHERE edition = ? AND candidate = ? AND finished <> 0 "
                                 "AND retake = 0 AND practice = '' AND %1 ORDER BY ended DESC, id DESC LIMIT ?")
                      .arg(QLatin1String(kUnaided)));
    QList<int> result;
    if (!exec(query, {QVariant(edition), text(candidate), QVariant(count)})) {
        *error = failed(kReadFailure, query.lastError());
        return result;
    }
    while (query.next())
        result.append(query.value(0).toInt());
    return result;
}

// Picks single attempts when there are few, otherwise sums per day, week or month, so the chart
// holds no more than kTrendPoints points whenever a finer period allows it.
Trend HistoryStore::trend(const QString &edition, const QString &candidate, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    Trend result;
    // The finest period that keeps to kTrendPoints points, or single attempts
    // when there are no more than that.
    QSqlQuery counts(db);
    counts.setForwardOnly(true);
    counts.prepare(QStringLiteral("SELECT period, count(*), sum(attempts) FROM trend_sums WHERE edition = ? AND candidate = ? "
                                  "GROUP BY period"));
    if (!exec(counts, {QVariant(edition), text(candidate)})) {
        *error = failed(kReadFailure, counts.lastError());
        return result;
    }
    QMap<int, int> points;
    int attempts = 0;
    while (counts.next()) {
        points[counts.value(0).toInt()] = counts.value(1).toInt();
        // Every sample attempt adds one to a row of each period, so sum(attempts) is the same for
        // all three periods and the last row read gives the total. No rows leaves it at 0.
        attempts = counts.value(2).toInt();
    }
    // With at most kTrendPoints attempts, each ordinary finished attempt becomes its own point
    // with a weight of 1.
    if (attempts <= kTrendPoints) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT exam, ended, score, NOT (%1) FROM attempts WHERE edition = ? AND candidate = ? "
                                     "AND finished <> 0 AND retake = 0 AND practice = '' ORDER BY ended, id")
                          .arg(QLatin1String(kUnaided)));
        if (!exec(query, {QVariant(edition), text(candidate)})) {
            *error = failed(kReadFailure, query.lastError());
            return result;
        }
        while (query.next())
            result.points.append({query.value(0).toInt(), timeFrom(query.value(1)), query.value(2).toDouble(), 1,
                                  query.value(3).toInt() != 0});
        return result;
    }
    // The finest period whose row count (start by exam by assisted) fits; when neither day nor
    // week fits, month is used even if it holds more rows.
    result.period = TrendPeriod::Month;
    for (TrendPeriod period : {TrendPeriod::Day, TrendPeriod::Week}) {
        if (points.value(int(period)) <= kTrendPoints) {
            result.period = period;
            break;
        }
    }
    QSqlQuery sums(db);
    sums.setForwardOnly(true);
    sums.prepare(QStringLiteral("SELECT start, exam, assisted, attempts, score_sum, first_ended, last_ended FROM trend_sums "
                                "WHERE edition = ? AND candidate = ? AND period = ?"));
    if (!exec(sums, {QVariant(edition), text(candidate), QVariant(int(result.period))})) {
        *error = failed(kReadFailure, sums.lastError());
        return result;
    }
    while (sums.next()) {
        // The point stands at the middle of its period, kept within the
        // attempts it stands for.
        const QDate start = QDate::fromString(sums.value(0).toString(), Qt::ISODate);
        const qint64 from = QDateTime(start, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        const qint64 to = QDateTime(periodEnd(start, result.period), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        // A week from Monday 00:00 UTC has its middle at Thursday 12:00. If its only attempt ended
        // on the Tuesday, the clamp moves the point to that attempt's time.
        const qint64 middle = std::clamp((from + to) / 2, sums.value(5).toLongLong(), sums.value(6).toLongLong());
        TrendPoint point;
        point.exam = sums.value(1).toInt();
        point.assisted = sums.value(2).toInt() != 0;
        point.attempts = sums.value(3).toInt();
        // The point's score is the mean: a score sum of 150 over 2 attempts gives 75.
        point.score = sums.value(4).toDouble() / point.attempts;
        point.time = QDateTime::fromSecsSinceEpoch(middle);
        result.points.append(point);
    }
    // The rows come without an order; a stable sort by time keeps points that share a time in the
    // order read.
    std::stable_sort(result.points.begin(), result.points.end(),
                     [](const TrendPoint &a, const TrendPoint &b) { return a.time < b.time; });
    return result;
}

// Wrong answers, blank ones included (is_right = 0), from the last attemptCount ordinary finished
// attempts of the exam. max(marked <> '') is 0 only when every wrong answer to a question was
// blank: blank once and wrongly marked once gives 1, so the question is not listed as unanswered.
// IDs come in ascending order.
QList<int> HistoryStore::wrongQuestionIds(const QString &edition, const QString &candidate, int exam, int attemptCount,
                                          QList<int> *unanswered, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT question_id, max(marked <> '') FROM answers WHERE is_right = 0 AND attempt_id IN "
        "(SELECT id FROM attempts WHERE edition = ? AND candidate = ? AND exam = ? AND retake = 0 AND finished <> 0 "
        " AND practice = '' "
        " ORDER BY ended DESC, id DESC LIMIT ?) "
        "GROUP BY question_id ORDER BY question_id"));
    QList<int> result;
    unanswered->clear();
    if (!exec(query, {QVariant(edition), text(candidate), QVariant(exam), QVariant(attemptCount)})) {
        *error = failed(kReadFailure, query.lastError());
        return result;
    }
    while (query.next()) {
        result.append(query.value(0).toInt());
        if (query.value(1).toInt() == 0)
            unanswered->append(result.last());
    }
    return result;
}

// Flags of the latest finished, non-practice attempt of the exam, retakes included; no such
// attempt gives an empty list.
QList<int> HistoryStore::flaggedQuestionIds(const QString &edition, const QString &candidate, int exam, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT question_id FROM answers WHERE flagged <> 0 AND attempt_id = "
        "(SELECT id FROM attempts WHERE edition = ? AND candidate = ? AND exam = ? AND finished <> 0 AND practice = '' "
        " ORDER BY ended DESC, id DESC LIMIT 1) ORDER BY question_id"));
    QList<int> result;
    if (!exec(query, {QVariant(edition), text(candidate), QVariant(exam)})) {
        *error = failed(kReadFailure, query.lastError());
        return result;
    }
    while (query.next())
        result.append(query.value(0).toInt());
    return result;
}

// Matches the start time as timeText writes it; Qt::ISODate leaves out milliseconds, so the match
// is to the second. On a failed read it returns false with *error set.
bool HistoryStore::hasAttempt(const QString &edition, int exam, const QDateTime &started, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("SELECT 1 FROM attempts WHERE edition = ? AND exam = ? AND started = ? LIMIT 1"));
    if (!exec(query, {QVariant(edition), QVariant(exam), QVariant(timeText(started))})) {
        *error = failed(kReadFailure, query.lastError());
        return false;
    }
    return query.next();
}

// Attempts without a UUID, or whose UUID is already stored, are skipped. Each of the others is
// saved in its own transaction, so on the first failure -1 is returned and the ones added before
// it stay.
int HistoryStore::addServerAttempts(QList<AttemptRecord> attempts, QString *error)
{
    QSqlQuery known(QSqlDatabase::database(m_connectionName, false));
    known.prepare(QStringLiteral("SELECT 1 FROM attempts WHERE uuid = ?"));
    int added = 0;
    for (AttemptRecord &a : attempts) {
        if (a.uuid.isEmpty())
            continue;
        if (!exec(known, {QVariant(a.uuid)})) {
            *error = failed(kReadFailure, known.lastError());
            return -1;
        }
        const bool present = known.next();
        // The lookup's result is released before addAttempt writes on the same connection.
        known.finish();
        if (present)
            continue;
        if (!addAttempt(a, error, Origin::ClassServer))
            return -1;
        ++added;
    }
    return added;
}

// Gives -1 on failure, so a count of 0 always means there are none.
int HistoryStore::serverAttemptCount(const QString &edition, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("SELECT count(*) FROM attempts WHERE edition = ? AND from_server <> 0"));
    if (!exec(query, {QVariant(edition)}) || !query.next()) {
        *error = failed(kReadFailure, query.lastError());
        return -1;
    }
    return query.value(0).toInt();
}

// Removes every table's rows for one edition in a single transaction; other editions in the same
// file are left alone.
bool HistoryStore::deleteHistory(const QString &edition, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QString what = QStringLiteral("The progress history could not be deleted");
    m_failure = Failure::None;
    // Deleted names and answers are overwritten, not left in the file's free pages.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete = ON"));
    QSqlError sqlError;
    Transaction transaction(db);
    if (!transaction.begin(&sqlError)) {
        *error = failed(what, sqlError);
        return false;
    }
    const QString ofEdition = QStringLiteral("(SELECT id FROM attempts WHERE edition = ?)");
    // Answers and category results are deleted before the attempts, because their subquery finds
    // the edition's rows through attempts. Deleting the attempts fires attempt_leaves_outbox,
    // which empties their outbox entries as well.
    for (const QString &statement : {QStringLiteral("DELETE FROM answers WHERE attempt_id IN ") + ofEdition,
                                     QStringLiteral("DELETE FROM category_results WHERE attempt_id IN ") + ofEdition,
                                     QStringLiteral("DELETE FROM question_boxes WHERE edition = ?"),
                                     QStringLiteral("DELETE FROM attempts WHERE edition = ?"),
                                     QStringLiteral("DELETE FROM readiness_answers WHERE edition = ?"),
                                     QStringLiteral("DELETE FROM categories WHERE edition = ?"),
                                     QStringLiteral("DELETE FROM trend_sums WHERE edition = ?"),
                                     QStringLiteral("DELETE FROM candidates WHERE edition = ?")}) {
        QSqlQuery query(db);
        query.prepare(statement);
        if (!exec(query, {QVariant(edition)})) {
            *error = failed(what, query.lastError());
            return false;
        }
    }
    if (!transaction.commit(&sqlError)) {
        *error = failed(what, sqlError);
        return false;
    }
    return true;
}

} // namespace quizdesk::history
