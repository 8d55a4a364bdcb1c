#include "exam/session_checkpoint.h"

#include "data/database.h"
#include "data/sqlite_connection.h"
#include "exam/exam_state.h"

#include <sqlite3.h>

namespace quizdesk {

namespace {

const char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS exam_session (id INTEGER PRIMARY KEY CHECK (id = 1), exam INTEGER NOT NULL, "
    "candidate TEXT NOT NULL, retake INTEGER NOT NULL, exam_minutes INTEGER NOT NULL, position INTEGER NOT NULL, "
    "seconds_used INTEGER NOT NULL, started TEXT NOT NULL, paused_seconds INTEGER NOT NULL, pauses INTEGER NOT NULL, "
    "shown_answers TEXT NOT NULL, flagged TEXT NOT NULL DEFAULT '', practice TEXT NOT NULL DEFAULT '', "
    "study INTEGER NOT NULL DEFAULT 0)";

QString idsText(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(' '));
}

QList<int> idsFrom(const QString &text)
{
    QList<int> ids;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ids << part.toInt();
    return ids;
}

bool run(data::Statement &statement, int *engineCode, QString *error)
{
    if (statement.exec())
        return true;
    *engineCode = statement.errorCode();
    *error = statement.error();
    return false;
}

bool tableExists(const std::shared_ptr<data::Connection> &connection)
{
    return !connection->storedTableName(QStringLiteral("exam_session")).isEmpty();
}

// The drawn IDs in the order asked, and how many of them carry a mark.
bool readDraw(const std::shared_ptr<data::Connection> &connection, SessionCheckpoint *checkpoint, QString *error)
{
    const QString sheet = answerSheetFor(checkpoint->exam);
    if (sheet.isEmpty()) {
        *error = QStringLiteral("The exam left running names no exam of this program.");
        return false;
    }
    data::Statement rows(connection, QStringLiteral("SELECT r.ID, s.correctanswer1 OR s.correctanswer2 OR s.correctanswer3 "
                                                    "OR s.correctanswer4 FROM tblRandom r JOIN %1 s ON s.ID = r.ID "
                                                    "ORDER BY r.sl_no")
                                         .arg(sheet));
    while (rows.step()) {
        checkpoint->questionIds << rows.value(0).toInt();
        checkpoint->answered += rows.value(1).toInt() != 0 ? 1 : 0;
    }
    if (!rows.error().isEmpty()) {
        *error = rows.error();
        return false;
    }
    return true;
}

} // namespace

bool writeCheckpoint(const std::shared_ptr<data::Connection> &connection, const SessionCheckpoint &checkpoint,
                     int *engineCode, QString *error)
{
    if (!tableExists(connection)) {
        data::Statement create(connection, QString::fromUtf8(kCreateTable));
        if (!run(create, engineCode, error))
            return false;
    }
    data::Statement write(connection,
                          QStringLiteral("INSERT OR REPLACE INTO exam_session (id, exam, candidate, retake, exam_minutes, "
                                         "position, seconds_used, started, paused_seconds, pauses, shown_answers, flagged, "
                                         "practice, study) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));
    write.bind(1, checkpoint.exam);
    write.bind(2, checkpoint.candidate.isNull() ? QStringLiteral("") : checkpoint.candidate);
    write.bind(3, checkpoint.retake ? 1 : 0);
    write.bind(4, checkpoint.examMinutes);
    write.bind(5, checkpoint.position);
    write.bind(6, checkpoint.secondsUsed);
    write.bind(7, checkpoint.started.toUTC().toString(Qt::ISODate));
    write.bind(8, checkpoint.pausedSeconds);
    write.bind(9, checkpoint.pauses);
    write.bind(10, idsText(checkpoint.shownAnswers));
    write.bind(11, idsText(checkpoint.flagged));
    write.bind(12, checkpoint.practice.isNull() ? QStringLiteral("") : checkpoint.practice);
    write.bind(13, checkpoint.study ? 1 : 0);
    return run(write, engineCode, error);
}

std::optional<SessionCheckpoint> readCheckpoint(const QString &databaseFile, QString *error)
{
    error->clear();
    data::Database db;
    if (!db.open(databaseFile)) {
        *error = db.errorString();
        return std::nullopt;
    }
    const auto connection = db.connection();
    if (!tableExists(connection))
        return std::nullopt;
    data::Statement row(connection, QStringLiteral("SELECT exam, candidate, retake, exam_minutes, position, seconds_used, "
                                                   "started, paused_seconds, pauses, shown_answers, flagged, practice, study FROM exam_session "
                                                   "WHERE id = 1"));
    if (!row.step()) {
        *error = row.error();
        return std::nullopt;
    }
    SessionCheckpoint checkpoint;
    checkpoint.exam = row.value(0).toInt();
    checkpoint.candidate = row.value(1).toString();
    checkpoint.retake = row.value(2).toInt() != 0;
    checkpoint.examMinutes = row.value(3).toInt();
    checkpoint.position = row.value(4).toInt();
    checkpoint.secondsUsed = row.value(5).toLongLong();
    checkpoint.started = QDateTime::fromString(row.value(6).toString(), Qt::ISODate).toLocalTime();
    checkpoint.pausedSeconds = row.value(7).toLongLong();
    checkpoint.pauses = row.value(8).toInt();
    checkpoint.shownAnswers = idsFrom(row.value(9).toString());
    checkpoint.flagged = idsFrom(row.value(10).toString());
    checkpoint.practice = row.value(11).toString();
    checkpoint.study = row.value(12).toInt() != 0;
    if (!readDraw(connection, &checkpoint, error))
        return std::nullopt;
    if (checkpoint.questionIds.isEmpty())
        return std::nullopt; // the draw is gone: there is nothing to take up
    checkpoint.position = qBound(0, checkpoint.position, int(checkpoint.questionIds.size()) - 1);
    return checkpoint;
}

bool clearCheckpoint(const QString &databaseFile, QString *error)
{
    data::Database db;
    if (!db.open(databaseFile)) {
        *error = db.errorString();
        return false;
    }
    if (!tableExists(db.connection()))
        return true;
    data::Statement clear(db.connection(), QStringLiteral("DELETE FROM exam_session"));
    int code = 0;
    return run(clear, &code, error);
}

} // namespace quizdesk
