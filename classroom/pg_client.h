#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct pg_conn;
struct pg_result;

// A connection to the class's PostgreSQL server through libpq. Every value
// goes to the server as a parameter of its statement, never inside the text.
namespace quizdesk::classroom {

// Where a seat sends its attempts, as the Class Server window keeps it. The
// password is held here only in memory; it is stored in the keyring.
struct ServerSettings {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    bool useTls = true;
    QString caFile; // with a file: the server's certificate and name are checked against it

    bool isComplete() const { return !host.isEmpty() && !database.isEmpty() && !user.isEmpty(); }
    // verify-full with a CA file, require with TLS and none, disable without TLS.
    QByteArray sslMode() const;
    QString where() const; // "host:port/database"
};

// How long a connection attempt waits for the server before it gives up.
constexpr int kConnectTimeoutSeconds = 5;

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result *result);
    bool ok() const; // a command or a query that succeeded
    int rows() const;
    QString text(int row, int column) const;
    bool isNull(int row, int column) const;
    int toInt(int row, int column) const { return text(row, column).toInt(); }
    bool toBool(int row, int column) const { return text(row, column) == QLatin1String("t"); }
    QString sqlState() const;
    QString message() const; // the server's primary message
    qint64 affected() const;

private:
    std::shared_ptr<pg_result> m_result;
};

class PgConnection {
public:
    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Connects a seat; on failure `error` says in plain words what the server
    // or the network refused ("the server refused the password for user ann").
    bool open(const ServerSettings &settings, QString *error);
    // Connects with a connection URI (or, when empty, libpq's PG* environment)
    // and an optional password given apart from it. `needsPassword` is set when
    // the server asked for a password that was not given.
    bool openUri(const QString &uri, const QString &password, QString *error, bool *needsPassword = nullptr);
    void close();
    bool isOpen() const;

    // Runs `sql` with $1.. bound to `params` (a null QByteArray is SQL NULL).
    PgResult exec(const QString &sql, const QList<QByteArray> &params = {});
    // Runs `sql`; false with `error` set to the server's message when it fails.
    bool run(const QString &sql, const QList<QByteArray> &params, QString *error, PgResult *result = nullptr);

    // An identifier or a literal quoted for the few statements (roles,
    // passwords) that take no parameters.
    QString quoteIdentifier(const QString &name) const;
    QString quoteLiteral(const QString &value) const;
    // The password hashed as the server stores it, so that the plain text
    // never reaches the server or its log.
    QString encryptPassword(const QString &password, const QString &user, QString *error) const;
    QString userName() const;
    pg_conn *raw() const { return m_conn; }

private:
    pg_conn *m_conn = nullptr;
};

// A libpq failure to connect told in plain words for the candidate.
QString plainConnectError(const QString &libpqMessage, const ServerSettings &settings);

QByteArray param(const QString &text);
inline QByteArray param(const char *text) { return QByteArray(text); }
QByteArray param(qint64 value);
QByteArray param(int value);
QByteArray param(bool value);

} // namespace quizdesk::classroom
