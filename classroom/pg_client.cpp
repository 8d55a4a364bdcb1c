/*
 * Wraps libpq for the class server: ServerSettings becomes connection keywords, PgConnection opens
 * a connection, runs parameterised statements and quotes the few names that cannot be parameters,
 * and PgResult owns each answer. A failed connect is rewritten by plainConnectError from libpq's
 * message into one plain sentence. Every PgResult method also answers on a null result, which
 * stands for a lost or never-opened connection, so callers can test ok() without checking for null
 * first.
 */
#include "classroom/pg_client.h"

#include <QDir>
#include <QFile>

#include <libpq-fe.h>

#include <vector>

namespace quizdesk::classroom {

// Example: TLS on with a CA file gives verify-full; TLS on without one gives require, which
// encrypts but checks neither the certificate nor the host name.
QByteArray ServerSettings::sslMode() const
{
    if (!useTls)
        return QByteArrayLiteral("disable");
    return caFile.isEmpty() ? QByteArrayLiteral("require") : QByteArrayLiteral("verify-full");
}

QString ServerSettings::where() const { return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database); }

// PQclear is the deleter, so copies of a PgResult share one result, freed when the last copy goes.
PgResult::PgResult(pg_result *result) : m_result(result, &PQclear) {}

bool PgResult::ok() const
{
    if (!m_result)
        return false;
    const ExecStatusType status = PQresultStatus(m_result.get());
    // Both statuses count as success: COMMAND_OK for statements without rows, TUPLES_OK for
    // queries, even ones that return zero rows.
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int PgResult::rows() const { return m_result ? PQntuples(m_result.get()) : 0; }

QString PgResult::text(int row, int column) const
{
    // libpq gives an empty string for SQL NULL, so text cannot tell NULL from empty; isNull does.
    return m_result ? QString::fromUtf8(PQgetvalue(m_result.get(), row, column)) : QString();
}

bool PgResult::isNull(int row, int column) const { return !m_result || PQgetisnull(m_result.get(), row, column); }

QString PgResult::sqlState() const
{
    const char *state = m_result ? PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
}

QString PgResult::message() const
{
    // A null result comes from exec without a connection or from libpq failing to produce one, and
    // is reported as a lost connection.
    if (!m_result)
        return QStringLiteral("the connection to the server was lost");
    const char *primary = PQresultErrorField(m_result.get(), PG_DIAG_MESSAGE_PRIMARY);
    if (primary)
        return QString::fromUtf8(primary);
    // Without a primary field, the whole error message is used, its trailing newline trimmed.
    return QString::fromUtf8(PQresultErrorMessage(m_result.get())).trimmed();
}

// PQcmdTuples gives an empty string for commands that report no count, which converts to 0.
qint64 PgResult::affected() const { return m_result ? QByteArray(PQcmdTuples(m_result.get())).toLongLong() : 0; }

PgConnection::~PgConnection() { close(); }

void PgConnection::close()
{
    // Setting null after PQfinish lets close be called again, by the destructor or the next open,
    // without finishing the handle twice.
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgConnection::isOpen() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

namespace {

// Keywords and values for PQconnectdbParams: nothing is put together as text,
// so no value can change the meaning of another.
struct Params {
    std::vector<QByteArray> keys, values;
    void add(const char *key, const QByteArray &value)
    {
        keys.emplace_back(key);
        values.push_back(value);
    }
    pg_conn *connect(bool expandDbname) const
    {
        std::vector<const char *> k, v;
        for (size_t i = 0; i < keys.size(); ++i) {
            k.push_back(keys[i].constData());
            v.push_back(values[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        // With expandDbname set, libpq reads the dbname value as a full connection string or URI
        // rather than as a database name.
        return PQconnectdbParams(k.data(), v.data(), expandDbname ? 1 : 0);
    }
};

// The server's notices ("policy ... does not exist, skipping") are no news
// for the candidate or the terminal.
void quiet(pg_conn *conn)
{
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
}

QString firstLines(const QString &message)
{
    // Example: "FATAL:  no such thing\n\tDETAIL: x" becomes "FATAL: no such thing DETAIL: x":
    // newlines turn into spaces, tabs go, and runs of spaces shrink to one.
    QString text = message.trimmed();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QString());
    return text.simplified();
}

} // namespace

QString plainConnectError(const QString &libpqMessage, const ServerSettings &s)
{
    const QString m = libpqMessage;
    const QString server = QStringLiteral("%1 port %2").arg(s.host).arg(s.port);
    // The tests run in order and the first match wins; the database test also needs database " so
    // a missing role, whose message also says does not exist, falls through to the role test.
    if (m.contains(QLatin1String("password authentication failed")))
        return QStringLiteral("the server refused the password for user %1").arg(s.user);
    if (m.contains(QLatin1String("no password supplied")))
        return QStringLiteral("the server asks for a password for user %1 and none was given").arg(s.user);
    if (m.contains(QLatin1String("does not exist")) && m.contains(QLatin1String("database \"")))
        return QStringLiteral("the server has no database named %1").arg(s.database);
    if (m.contains(QLatin1String("role \"")) && m.contains(QLatin1String("does not exist")))
        return QStringLiteral("the server has no user named %1").arg(s.user);
    if (m.contains(QLatin1String("certificate verify failed")))
        return QStringLiteral("the server's TLS certificate is not signed by the certificate authority in %1; the "
                              "connection was refused")
            .arg(QDir::toNativeSeparators(s.caFile));
    if (m.contains(QLatin1String("does not match host name")))
        return QStringLiteral("the server's TLS certificate is not made out for %1; the connection was refused").arg(s.host);
    if (m.contains(QLatin1String("root certificate file")))
        return QStringLiteral("the certificate authority file %1 could not be read").arg(QDir::toNativeSeparators(s.caFile));
    if (m.contains(QLatin1String("does not support SSL")))
        return QStringLiteral("the server at %1 does not offer TLS, which this connection requires").arg(server);
    if (m.contains(QLatin1String("no pg_hba.conf entry")))
        return QStringLiteral("the server does not let user %1 in from this computer%2")
            .arg(s.user, s.useTls ? QString() : QStringLiteral(" without TLS"));
    if (m.contains(QLatin1String("Connection refused")))
        return QStringLiteral("nothing answers at %1; the server may be stopped").arg(server);
    if (m.contains(QLatin1String("timeout expired")))
        return QStringLiteral("the server at %1 did not answer within %2 seconds").arg(server).arg(kConnectTimeoutSeconds);
    if (m.contains(QLatin1String("could not translate host name")))
        return QStringLiteral("the server name %1 is not known on this network").arg(s.host);
    if (m.contains(QLatin1String("Network is unreachable")) || m.contains(QLatin1String("No route to host")))
        return QStringLiteral("this computer has no network route to %1").arg(server);
    if (m.contains(QLatin1String("permission denied for database")))
        return QStringLiteral("user %1 may not connect to the database %2").arg(s.user, s.database);
    if (m.contains(QLatin1String("too many connections")) || m.contains(QLatin1String("remaining connection slots")))
        return QStringLiteral("the server has no free connection left; it will be tried again");
    // Anything unmatched keeps libpq's own text, flattened to one line by firstLines.
    return QStringLiteral("the server refused the connection (%1)").arg(firstLines(m));
}

bool PgConnection::open(const ServerSettings &settings, QString *error)
{
    // Any earlier connection is finished first, so an open on a used object replaces it rather
    // than leaking it.
    close();
    Params p;
    p.add("host", settings.host.toUtf8());
    p.add("port", QByteArray::number(settings.port));
    p.add("dbname", settings.database.toUtf8());
    p.add("user", settings.user.toUtf8());
    p.add("password", settings.password.toUtf8());
    p.add("sslmode", settings.sslMode());
    // sslrootcert is given only with TLS and a file, matching sslMode's verify-full;
    // QFile::encodeName gives the path in the file system's encoding.
    if (settings.useTls && !settings.caFile.isEmpty())
        p.add("sslrootcert", QFile::encodeName(settings.caFile));
    p.add("connect_timeout", QByteArray::number(kConnectTimeoutSeconds));
    p.add("application_name", QByteArrayLiteral("quizdesk"));
    p.add("client_encoding", QByteArrayLiteral("UTF8"));
    // The seat's own settings decide: no service file or password file of the
    // desktop's user changes where attempts go.
    p.add("passfile", QByteArrayLiteral("/dev/null"));
    // expandDbname is off, so a database name that looks like a URI or keyword string stays a
    // plain name.
    m_conn = p.connect(false);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        *error = plainConnectError(QString::fromUtf8(PQerrorMessage(m_conn)), settings);
        close();
        return false;
    }
    quiet(m_conn);
    return true;
}

bool PgConnection::openUri(const QString &uri, const QString &password, QString *error, bool *needsPassword)
{
    close();
    Params p;
    p.add("dbname", uri.toUtf8());
    // A null password leaves the keyword out, so libpq may still take one from PGPASSWORD or the
    // password file; an empty but non-null one is sent as given.
    if (!password.isNull())
        p.add("password", password.toUtf8());
    p.add("connect_timeout", QByteArray::number(kConnectTimeoutSeconds));
    p.add("application_name", QByteArrayLiteral("quizdesk-class"));
    p.add("client_encoding", QByteArrayLiteral("UTF8"));
    // Expansion only for a non-empty URI; an empty one leaves host, database and user to libpq's
    // PG* variables and defaults.
    m_conn = p.connect(!uri.isEmpty());
    if (needsPassword)
        *needsPassword = PQconnectionNeedsPassword(m_conn) && password.isNull();
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The settings are rebuilt from what libpq resolved, so the sentence names the real host
        // and user even when they came from the environment; caFile stays empty and useTls keeps
        // its default.
        ServerSettings s;
        s.host = QString::fromUtf8(PQhost(m_conn));
        s.port = QByteArray(PQport(m_conn)).toInt();
        s.database = QString::fromUtf8(PQdb(m_conn));
        s.user = QString::fromUtf8(PQuser(m_conn));
        *error = plainConnectError(QString::fromUtf8(PQerrorMessage(m_conn)), s);
        close();
        return false;
    }
    quiet(m_conn);
    return true;
}

PgResult PgConnection::exec(const QString &sql, const QList<QByteArray> &params)
{
    if (!m_conn)
        return PgResult();
    // Pointers into params, which live through the call; a null array becomes a null pointer,
    // which libpq sends as SQL NULL.
    std::vector<const char *> values;
    values.reserve(size_t(params.size()));
    for (const QByteArray &value : params)
        values.push_back(value.isNull() ? nullptr : value.constData());
    const QByteArray text = sql.toUtf8();
    // No parameter types are given, so the server infers each from its use; all values go as text
    // and the result comes back as text.
    return PgResult(
        PQexecParams(m_conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

bool PgConnection::run(const QString &sql, const QList<QByteArray> &params, QString *error, PgResult *result)
{
    PgResult r = exec(sql, params);
    // The result is handed out even on failure, so a caller can still read its sqlState.
    if (result)
        *result = r;
    if (r.ok())
        return true;
    if (error)
        *error = (m_conn && PQstatus(m_conn) != CONNECTION_OK) ? QStringLiteral("the connection to the server was lost")
                                                                : r.message();
    return false;
}

QString PgConnection::quoteIdentifier(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    char *quoted = PQescapeIdentifier(m_conn, utf8.constData(), size_t(utf8.size()));
    const QString result = quoted ? QString::fromUtf8(quoted) : QString();
    PQfreemem(quoted);
    return result;
}

QString PgConnection::quoteLiteral(const QString &value) const
{
    const QByteArray utf8 = value.toUtf8();
    char *quoted = PQescapeLiteral(m_conn, utf8.constData(), size_t(utf8.size()));
    const QString result = quoted ? QString::fromUtf8(quoted) : QString();
    PQfreemem(quoted);
    return result;
}

QString PgConnection::encryptPassword(const QString &password, const QString &user, QString *error) const
{
    // With a null algorithm libpq asks the server for its password_encryption setting, so this
    // needs an open connection and hashes the way that server expects.
    char *hashed = PQencryptPasswordConn(m_conn, password.toUtf8().constData(), user.toUtf8().constData(), nullptr);
    if (!hashed) {
        *error = firstLines(QString::fromUtf8(PQerrorMessage(m_conn)));
        return {};
    }
    const QString result = QString::fromUtf8(hashed);
    PQfreemem(hashed);
    return result;
}

QString PgConnection::userName() const { return m_conn ? QString::fromUtf8(PQuser(m_conn)) : QString(); }

// A null QString becomes an empty, not a null, QByteArray, so this overload never sends SQL NULL.
QByteArray param(const QString &text) { return text.isNull() ? QByteArray("") : text.toUtf8(); }
QByteArray param(qint64 value) { return QByteArray::number(value); }
QByteArray param(int value) { return QByteArray::number(value); }
// t and f are how the server writes booleans as text, which PgResult::toBool reads back.
QByteArray param(bool value) { return value ? QByteArrayLiteral("t") : QByteArrayLiteral("f"); }

} // namespace quizdesk::classroom
