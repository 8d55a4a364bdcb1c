#include "exam/session_checkpoint.h"

#include "data/database.h"
#include "data/sqlite_connection.h"
#include "exam/exam_state.h"

#include <QSet>

#include <sqlite3.h>

namespace quizdesk {

namespace {

// The row as the first version wrote it; the columns below came later and
// are added to a table an earlier version made, so that its row is still
// taken up (read with their values for "none").
const char kFirstColumns[] =
    "id INTEGER PRIMARY KEY CHECK (id = 1), exam INTEGER NOT NULL, candidate TEXT NOT NULL, retake INTEGER NOT NULL, "
    "exam_minutes INTEGER NOT NULL, position INTEGER NOT NULL, seconds_used INTEGER NOT NULL, started TEXT NOT NULL, "
    "paused_seconds INTEGER NOT NULL, pauses INTEGER NOT NULL, shown_answers TEXT NOT NULL";

struct AddedColumn {
    const char *name;
    const char *definition;
    const char *none; // read for a row written before the column existed
};

const AddedColumn kAddedColumns[] = {
    {"flagged", "TEXT NOT NULL DEFAULT ''", "''"},
    {"practice", "TEXT NOT NULL DEFAULT ''", "''"},
    {"study", "INTEGER NOT NULL DEFAULT 0", "0"},
    {"checked", "TEXT NOT NULL DEFAULT ''", "''"}, // study mode: the answers checked, and locked
};

QSet<QString> storedColumns(const std::shared_ptr<data::Connection> &connection)
{
    QSet<QString> names;
    for (const data::ColumnInfo &column : data::tableColumns(connection, QStringLiteral("exam_session")))
        names.insert(column.name.toLower());
    return names;
}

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
        QString columns = QString::fromUtf8(kFirstColumns);
        for (const AddedColumn &added : kAddedColumns)
            columns += QStringLiteral(", %1 %2").arg(QString::fromUtf8(added.name), QString::fromUtf8(added.definition));
        data::Statement create(connection, QStringLiteral("CREATE TABLE exam_session (%1)").arg(columns));
        if (!run(create, engineCode, error))
            return false;
    } else {
        const QSet<QString> stored = storedColumns(connection);
        for (const AddedColumn &added : kAddedColumns) {
            if (stored.contains(QString::fromUtf8(added.name)))
                continue;
            data::Statement add(connection, QStringLiteral("ALTER TABLE exam_session ADD COLUMN %1 %2")
                                                .arg(QString::fromUtf8(added.name), QString::fromUtf8(added.definition)));
            if (!run(add, engineCode, error))
                return false;
        }
    }
    data::Statement write(connection,
                          QStringLiteral("INSERT OR REPLACE INTO exam_session (id, exam, candidate, retake, exam_minutes, "
                                         "position, seconds_used, started, paused_seconds, pauses, shown_answers, flagged, "
                                         "practice, study, checked) "
                                         "VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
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
    write.bind(14, idsText(checkpoint.checked));
    return run(write, engineCode, error);
}

std::optional<SessionCheckpoint> readCheckpoint(const QString &databaseFile, QString *error)
{
    error->clear();
    // Only the resume point's own table is read here, at every start; the
    // exam window checks the rest of the file when it opens it.
    const auto connection = data::Connection::open(databaseFile, error);
    if (!connection)
        return std::nullopt;
    if (!tableExists(connection))
        return std::nullopt;
    const QSet<QString> stored = storedColumns(connection);
    QString added;
    for (const AddedColumn &column : kAddedColumns) {
        const QString name = QString::fromUtf8(column.name);
        added += QStringLiteral(", ") + (stored.contains(name) ? name : QString::fromUtf8(column.none));
    }
    data::Statement row(connection, QStringLiteral("SELECT exam, candidate, retake, exam_minutes, position, seconds_used, "
                                                   "started, paused_seconds, pauses, shown_answers%1 FROM exam_session "
                                                   "WHERE id = 1")
                                        .arg(added));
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
    checkpoint.checked = idsFrom(row.value(13).toString());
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
