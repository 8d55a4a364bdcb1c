#include "classroom/class_sync.h"

#include "classroom/class_schema.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace quizdesk::classroom {

using history::AnswerRecord;
using history::AttemptRecord;
using history::CategoryRecord;

namespace {

// An array parameter: the server parses it as data, never as SQL.
QByteArray textArray(const QStringList &values)
{
    QByteArray out = "{";
    for (int i = 0; i < values.size(); ++i) {
        QByteArray v = values[i].toUtf8();
        v.replace('\\', "\\\\").replace('"', "\\\"");
        out += (i ? ",\"" : "\"") + v + '"';
    }
    return out + '}';
}

template <typename T, typename F> QByteArray intArray(const QList<T> &rows, F field)
{
    QByteArray out = "{";
    for (int i = 0; i < rows.size(); ++i)
        out += (i ? "," : "") + QByteArray::number(qint64(field(rows[i])));
    return out + '}';
}

template <typename T, typename F> QByteArray boolArray(const QList<T> &rows, F field)
{
    QByteArray out = "{";
    for (int i = 0; i < rows.size(); ++i)
        out += (i ? "," : "") + QByteArray(field(rows[i]) ? "t" : "f");
    return out + '}';
}

QByteArray timeParam(const QDateTime &t) { return t.toUTC().toString(Qt::ISODate).toUtf8(); }

QString markedText(const QList<int> &choices)
{
    QStringList parts;
    for (int c : choices)
        parts << QString::number(c);
    return parts.join(QLatin1Char(' '));
}

// What a refused statement means to the candidate.
QString plainStatementError(const PgResult &r, const ServerSettings &s, bool connected)
{
    if (!connected)
        return QStringLiteral("the connection to the server was lost");
    const QString state = r.sqlState();
    if (state == QLatin1String("42501"))
        return QStringLiteral("the server does not let user %1 send attempts to this class (is the login a candidate of it?)")
            .arg(s.user);
    if (state == QLatin1String("3F000") || state == QLatin1String("42P01"))
        return QStringLiteral("the database %1 holds no class; the instructor sets it up with quizdesk-class init")
            .arg(s.database);
    if (state == QLatin1String("25006"))
        return QStringLiteral("the server takes no attempts at the moment (it is read-only)");
    return QStringLiteral("the server refused the attempt: %1").arg(r.message());
}

} // namespace

namespace {

PgResult insertAttempt(PgConnection &db, const AttemptRecord &a)
{
    const QList<QByteArray> params{
        param(a.uuid), param(a.edition), param(a.exam), param(a.candidate), timeParam(a.started), timeParam(a.ended),
        param(a.secondsUsed), param(a.pausedSeconds), param(a.pauses), param(a.score), param(a.passed),
        param(a.questionCount), param(a.retake), param(a.finished), param(a.practice),
        intArray(a.categories, [](const CategoryRecord &c) { return c.category; }),
        textArray([&] {
            QStringList d;
            for (const CategoryRecord &c : a.categories)
                d << c.description;
            return d;
        }()),
        intArray(a.categories, [](const CategoryRecord &c) { return c.right; }),
        intArray(a.categories, [](const CategoryRecord &c) { return c.total; }),
        intArray(a.answers, [](const AnswerRecord &x) { return x.position; }),
        intArray(a.answers, [](const AnswerRecord &x) { return x.questionId; }),
        intArray(a.answers, [](const AnswerRecord &x) { return x.category; }),
        textArray([&] {
            QStringList m;
            for (const AnswerRecord &x : a.answers)
                m << markedText(x.marked);
            return m;
        }()),
        boolArray(a.answers, [](const AnswerRecord &x) { return x.right; }),
        boolArray(a.answers, [](const AnswerRecord &x) { return x.showAnswer; }),
        boolArray(a.answers, [](const AnswerRecord &x) { return x.flagged; }),
    };
    // One statement: the attempt, its categories and answers go in together
    // or not at all. Nothing is added when the UUID is known already.
    return db.exec(QStringLiteral(
                             "WITH a AS (INSERT INTO quillmark.attempts (uuid, edition, exam, candidate, started, ended, "
                             "  seconds_used, paused_seconds, pauses, score, passed, question_count, retake, finished, practice) "
                             "  VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15) "
                             "  ON CONFLICT (uuid) DO NOTHING RETURNING uuid), "
                             "c AS (INSERT INTO quillmark.category_results (attempt, category, description, right_count, total) "
                             "  SELECT a.uuid, u.* FROM a, unnest($16::int[], $17::text[], $18::int[], $19::int[]) u), "
                             "x AS (INSERT INTO quillmark.answers (attempt, position, question_id, category, marked, is_right, "
                             "  show_answer, flagged) "
                             "  SELECT a.uuid, u.* FROM a, unnest($20::int[], $21::int[], $22::int[], $23::text[], "
                             "  $24::bool[], $25::bool[], $26::bool[]) u) "
                             "SELECT count(*) FROM a"),
                         params);
}

} // namespace

bool sendAttempt(PgConnection &db, const AttemptRecord &a, QString *error)
{
    const PgResult r = insertAttempt(db, a);
    if (!r.ok())
        *error = r.message();
    return r.ok();
}

SendOutcome sendOutbox(PgConnection &db, const ServerSettings &settings, Outbox &outbox,
                       const std::function<void(qint64)> &afterCommit)
{
    SendOutcome outcome;
    QString error;
    outcome.waiting = outbox.waiting(&error);
    if (outcome.waiting < 0) {
        outcome.failure = error;
        outcome.waiting = 0;
        return outcome;
    }
    if (outcome.waiting == 0)
        return outcome;
    // A connection kept from an earlier round may have died with the server.
    if (db.isOpen() && !db.exec(QStringLiteral("SELECT 1")).ok())
        db.close();
    if (!db.isOpen()) {
        if (!db.open(settings, &error)) {
            outcome.failure = error;
            return outcome;
        }
        const int version = serverSchemaVersion(db, &error);
        if (version == 0 || version > kServerSchemaVersion) {
            outcome.failure = version == 0
                                  ? QStringLiteral("the database %1 holds no class; the instructor sets it up with "
                                                   "quizdesk-class init")
                                        .arg(settings.database)
                                  : QStringLiteral("the class server was set up by a newer version of the program; "
                                                   "this seat needs updating");
            db.close();
            return outcome;
        }
        if (version < 0) {
            outcome.failure = plainStatementError(PgResult(), settings, db.isOpen());
            db.close();
            return outcome;
        }
    }
    for (;;) {
        const QList<qint64> ids = outbox.pending(50, &error);
        if (!error.isEmpty()) {
            outcome.failure = error;
            break;
        }
        if (ids.isEmpty())
            break;
        for (qint64 id : ids) {
            AttemptRecord attempt;
            if (!outbox.load(id, &attempt, &error)) {
                outcome.failure = error;
                break;
            }
            const PgResult sent = insertAttempt(db, attempt);
            if (!sent.ok()) {
                const bool connected = db.isOpen();
                outcome.failure = plainStatementError(sent, settings, connected);
                if (!connected)
                    db.close(); // opened anew at the next try
                break;
            }
            if (afterCommit)
                afterCommit(id);
            if (!outbox.markSent(id, &error)) {
                outcome.failure = error;
                break;
            }
            ++outcome.sent;
        }
        if (!outcome.failure.isEmpty())
            break;
    }
    const int left = outbox.waiting(&error);
    outcome.waiting = left < 0 ? outcome.waiting - outcome.sent : left;
    return outcome;
}

bool fetchOwnAttempts(PgConnection &db, const QString &edition, QList<AttemptRecord> *attempts, QString *error)
{
    attempts->clear();
    PgResult r;
    // Row-level security hands over the connected candidate's rows only.
    if (!db.run(QStringLiteral("SELECT uuid, exam, candidate, extract(epoch FROM started)::bigint, "
                               "extract(epoch FROM ended)::bigint, seconds_used, paused_seconds, pauses, score, passed, "
                               "question_count, retake, finished, practice FROM quillmark.attempts WHERE edition = $1 "
                               "AND owner = current_user::text ORDER BY ended, uuid"),
                {param(edition)}, error, &r))
        return false;
    QHash<QString, int> index;
    for (int i = 0; i < r.rows(); ++i) {
        AttemptRecord a;
        a.uuid = r.text(i, 0);
        a.edition = edition;
        a.exam = r.toInt(i, 1);
        a.candidate = r.text(i, 2);
        a.started = QDateTime::fromSecsSinceEpoch(r.text(i, 3).toLongLong()).toLocalTime();
        a.ended = QDateTime::fromSecsSinceEpoch(r.text(i, 4).toLongLong()).toLocalTime();
        a.secondsUsed = r.text(i, 5).toLongLong();
        a.pausedSeconds = r.text(i, 6).toLongLong();
        a.pauses = r.toInt(i, 7);
        a.score = r.toInt(i, 8);
        a.passed = r.toBool(i, 9);
        a.questionCount = r.toInt(i, 10);
        a.retake = r.toBool(i, 11);
        a.finished = r.toBool(i, 12);
        a.practice = r.text(i, 13);
        index.insert(a.uuid, int(attempts->size()));
        attempts->append(a);
    }
    if (attempts->isEmpty())
        return true;
    if (!db.run(QStringLiteral("SELECT c.attempt, c.category, c.description, c.right_count, c.total "
                               "FROM quillmark.category_results c JOIN quillmark.attempts t ON t.uuid = c.attempt "
                               "WHERE t.edition = $1 AND t.owner = current_user::text ORDER BY c.attempt, c.category"),
                {param(edition)}, error, &r))
        return false;
    for (int i = 0; i < r.rows(); ++i)
        if (const int k = index.value(r.text(i, 0), -1); k >= 0)
            (*attempts)[k].categories.append({r.toInt(i, 1), r.text(i, 2), r.toInt(i, 3), r.toInt(i, 4)});
    if (!db.run(QStringLiteral("SELECT x.attempt, x.position, x.question_id, x.category, x.marked, x.is_right, "
                               "x.show_answer, x.flagged FROM quillmark.answers x JOIN quillmark.attempts t "
                               "ON t.uuid = x.attempt WHERE t.edition = $1 AND t.owner = current_user::text "
                               "ORDER BY x.attempt, x.position"),
                {param(edition)}, error, &r))
        return false;
    for (int i = 0; i < r.rows(); ++i) {
        const int k = index.value(r.text(i, 0), -1);
        if (k < 0)
            continue;
        AnswerRecord x;
        x.position = r.toInt(i, 1);
        x.questionId = r.toInt(i, 2);
        x.category = r.toInt(i, 3);
        for (const QString &part : r.text(i, 4).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            x.marked << part.toInt();
        x.right = r.toBool(i, 5);
        x.showAnswer = r.toBool(i, 6);
        x.flagged = r.toBool(i, 7);
        AttemptRecord &a = (*attempts)[k];
        a.showAnswerCount += x.showAnswer ? 1 : 0;
        a.answers.append(x);
    }
    return true;
}

QList<AttemptRecord> mergeAttempts(const QList<AttemptRecord> &local, const QList<AttemptRecord> &server)
{
    QList<AttemptRecord> merged = local;
    QSet<QString> known;
    for (const AttemptRecord &a : local)
        if (!a.uuid.isEmpty())
            known.insert(a.uuid);
    for (const AttemptRecord &a : server)
        if (!known.contains(a.uuid)) {
            known.insert(a.uuid);
            merged.append(a);
        }
    std::stable_sort(merged.begin(), merged.end(), [](const AttemptRecord &x, const AttemptRecord &y) {
        return x.ended < y.ended;
    });
    return merged;
}

} // namespace quizdesk::classroom
