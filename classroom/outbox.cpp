/*
 * Reads the local history's SQLite file for what still has to reach the class server. open must
 * come first: it opens the history store, then a private named connection that every later query
 * uses. waiting and pending count and list the outbox rows, load builds one attempt with its
 * category rows and answers into a record, and markSent removes its row once sent. Each method
 * reports failure through its error out parameter.
 */
#include "classroom/outbox.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace quizdesk::classroom {

namespace {

// Prefers the driver's own message, which names the SQLite cause, and falls back to Qt's combined
// text when the driver gave none.
QString detail(const QSqlQuery &query)
{
    const QSqlError e = query.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

// A UUID in the connection name keeps two outboxes, or an outbox and other code, from sharing one
// of Qt's process-wide connection names.
Outbox::Outbox(QString historyPath)
    : m_path(std::move(historyPath)), m_connection(QStringLiteral("outbox-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_store(m_path)
{
}

Outbox::~Outbox()
{
    // Passing false fetches the connection without opening it; the handle is a temporary, gone
    // before removeDatabase runs, so no copy of it is still alive.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool Outbox::open(QString *error)
{
    // The store opens the file first, so the file exists and is brought up to date before this
    // connection reads the outbox and attempts tables.
    if (!m_store.open(error))
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    // Waits up to 3000 ms for a lock held by another connection to the same file instead of
    // failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        *error = QStringLiteral("The progress history (%1) could not be opened: %2.")
                     .arg(QDir::toNativeSeparators(m_path), db.lastError().text());
        return false;
    }
    return true;
}

int Outbox::waiting(QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM outbox")) || !query.next()) {
        *error = QStringLiteral("The outbox could not be read: %1.").arg(detail(query));
        // -1 can never be a count, so it marks the failure alongside error.
        return -1;
    }
    return query.value(0).toInt();
}

QList<qint64> Outbox::pending(int limit, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // attempt_id breaks ties between rows queued at the same moment, so the order is the same from
    // call to call.
    query.prepare(QStringLiteral("SELECT attempt_id FROM outbox ORDER BY queued, attempt_id LIMIT ?"));
    query.addBindValue(limit);
    QList<qint64> ids;
    if (!query.exec()) {
        *error = QStringLiteral("The outbox could not be read: %1.").arg(detail(query));
        // An empty list comes back on failure as well as when nothing waits; only error tells the
        // two apart.
        return ids;
    }
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

bool Outbox::load(qint64 attemptId, history::AttemptRecord *record, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT uuid, edition, exam, candidate, started, ended, seconds_used, paused_seconds, pauses, "
                                 "score, passed, question_count, retake, finished, practice FROM attempts WHERE id = ?"));
    query.addBindValue(attemptId);
    // No row and no SQL error means the attempt was deleted; the message then says it is gone.
    if (!query.exec() || !query.next()) {
        *error = QStringLiteral("Attempt %1 could not be read from the progress history: %2.")
                     .arg(attemptId)
                     .arg(query.lastError().isValid() ? detail(query) : QStringLiteral("it is gone"));
        return false;
    }
    *record = {};
    record->id = attemptId;
    record->uuid = query.value(0).toString();
    record->edition = query.value(1).toString();
    record->exam = query.value(2).toInt();
    record->candidate = query.value(3).toString();
    // An empty or unparseable stored time gives an invalid QDateTime rather than an error.
    record->started = QDateTime::fromString(query.value(4).toString(), Qt::ISODate);
    record->ended = QDateTime::fromString(query.value(5).toString(), Qt::ISODate);
    record->secondsUsed = query.value(6).toLongLong();
    record->pausedSeconds = query.value(7).toLongLong();
    record->pauses = query.value(8).toInt();
    record->score = query.value(9).toInt();
    record->passed = query.value(10).toInt() != 0;
    record->questionCount = query.value(11).toInt();
    record->retake = query.value(12).toInt() != 0;
    record->finished = query.value(13).toInt() != 0;
    record->practice = query.value(14).toString();

    QSqlQuery categories(db);
    categories.prepare(QStringLiteral("SELECT category, description, right_count, total FROM category_results "
                                      "WHERE attempt_id = ? ORDER BY category"));
    categories.addBindValue(attemptId);
    if (!categories.exec()) {
        *error = QStringLiteral("The progress history could not be read: %1.").arg(detail(categories));
        return false;
    }
    // Categories come sorted by category number; an attempt without category rows gets an empty
    // list.
    while (categories.next())
        record->categories.append({categories.value(0).toInt(), categories.value(1).toString(), categories.value(2).toInt(),
                                   categories.value(3).toInt()});
    QString readError;
    record->answers = m_store.answers(attemptId, &readError);
    // answers reports failure only through readError, so its result is kept only when that stays
    // empty.
    if (!readError.isEmpty()) {
        *error = readError;
        return false;
    }
    return true;
}

bool Outbox::markSent(qint64 attemptId, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Deleting an ID that is not in the outbox touches no row and still counts as success.
    query.prepare(QStringLiteral("DELETE FROM outbox WHERE attempt_id = ?"));
    query.addBindValue(attemptId);
    if (!query.exec()) {
        *error = QStringLiteral("The outbox could not be written: %1.").arg(detail(query));
        return false;
    }
    return true;
}

QHash<qint64, QString> Outbox::uuids(QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QHash<qint64, QString> result;
    if (!query.exec(QStringLiteral("SELECT id, uuid FROM attempts"))) {
        *error = QStringLiteral("The progress history could not be read: %1.").arg(detail(query));
        return result;
    }
    while (query.next())
        result.insert(query.value(0).toLongLong(), query.value(1).toString());
    return result;
}

} // namespace quizdesk::classroom
