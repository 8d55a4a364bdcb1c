/*
 * Runs a private PostgreSQL cluster for tests. start() finds the newest installed server binaries,
 * picks a port, builds two certificate authorities and a server certificate, hands the folder to
 * nobody when running as root, runs initdb and then starts the server through pg_ctl. adminUri()
 * and admin() reach the cluster as the administrator over the Unix socket. makeClass() uses that
 * connection to create the class database, its schema and candidate roles. seat() describes a
 * client connecting over TLS on loopback TCP. Every path lives under one temporary folder that is
 * removed when the object is destroyed.
 */
#pragma once

// A PostgreSQL server of the test's own: a new cluster in a temporary folder,
// listening on a free loopback port and on a Unix socket in that folder, with
// TLS from a certificate authority made for it. Run by an unprivileged user
// when the test runs as root (initdb refuses root).

#include "classroom/class_schema.h"
#include "classroom/pg_client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class PgServer {
public:
    static constexpr char kAdmin[] = "quillmark_admin";

    ~PgServer()
    {
        // An immediate stop does not wait for a checkpoint. It runs in the destructor body, before
        // m_dir is destroyed, so the cluster stops before its folder is deleted.
        if (m_running)
            pgCtl({"stop", "-m", "immediate"});
    }

    // False with `why` set when no PostgreSQL is installed or it would not start.
    bool start(QString *why)
    {
        m_bin = findBin();
        if (m_bin.isEmpty()) {
            *why = QStringLiteral("PostgreSQL is not installed; scripts/install-deps.sh installs it");
            return false;
        }
        if (!m_dir.isValid()) {
            *why = QStringLiteral("no temporary folder");
            return false;
        }
        m_port = freePort();
        QDir(m_dir.path()).mkpath(QStringLiteral("sock"));
        QDir(m_dir.path()).mkpath(QStringLiteral("tls"));
        writeFile(QStringLiteral("pw"), QByteArrayLiteral("admin-secret\n"));
        if (!makeCertificates(why))
            return false;
        // This runs after makeCertificates, so the keys and certificates made as root also pass to
        // nobody, which the server runs as through asServerUser.
        if (geteuid() == 0 && !run({"chown", "-R", "nobody:nogroup", m_dir.path()}, why))
            return false;
        // Local trust lets admin() connect over the socket with an empty password. TCP logins need
        // SCRAM; the administrator's password is read from the pw file.
        if (!asServerUser({m_bin + "/initdb", "-D", dataDir(), "-U", kAdmin, "--auth-local=trust",
                           "--auth-host=scram-sha-256", "--pwfile=" + path("pw"), "-E", "UTF8", "--no-locale"},
                          why))
            return false;
        QFile conf(dataDir() + "/postgresql.conf");
        // Lines appended at the end of postgresql.conf override earlier settings of the same name.
        if (!conf.open(QIODevice::Append)) {
            *why = QStringLiteral("postgresql.conf could not be written");
            return false;
        }
        conf.write(QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = '%2'\n"
                                  "ssl = on\nssl_cert_file = '%3'\nssl_key_file = '%4'\nfsync = %5\n"
                                  "max_connections = 60\n")
                       .arg(m_port)
                       .arg(path("sock"), path("tls/server.crt"), path("tls/server.key"),
                            qEnvironmentVariableIsSet("QUIZDESK_PG_FSYNC") ? "on" : "off")
                       .toUtf8());
        conf.close();
        return startServer(why);
    }

    bool startServer(QString *why = nullptr)
    {
        QString ignored;
        // The -w flag makes pg_ctl wait until the server accepts connections, so callers can
        // connect as soon as this returns true.
        m_running = pgCtl({"start", "-w", "-l", path("server.log")}, why ? why : &ignored);
        return m_running;
    }
    bool stopServer()
    {
        QString ignored;
        const bool stopped = pgCtl({"stop", "-m", "fast", "-w"}, &ignored);
        // m_running is cleared only when the stop succeeded, so a failed fast stop still leads to
        // an immediate stop in the destructor.
        m_running = m_running && !stopped;
        return stopped;
    }

    int port() const { return m_port; }
    QString socketDir() const { return path("sock"); }
    QString caFile() const { return path("tls/ca1.crt"); }
    QString otherCaFile() const { return path("tls/ca2.crt"); }
    QString folder() const { return m_dir.path(); }

    // The administrator over the Unix socket.
    QString adminUri(const QString &database = QStringLiteral("class")) const
    {
        return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4")
            .arg(database, socketDir())
            .arg(m_port)
            .arg(QLatin1String(kAdmin));
    }
    bool admin(quizdesk::classroom::PgConnection &db, QString *error, const QString &database = QStringLiteral("class")) const
    {
        return db.openUri(adminUri(database), QString(), error);
    }
    bool createDatabase(const QString &name, QString *error) const
    {
        quizdesk::classroom::PgConnection db;
        // It connects to "postgres" because the database being created cannot be used to create
        // itself.
        return admin(db, error, QStringLiteral("postgres"))
            && db.run(QStringLiteral("CREATE DATABASE %1").arg(db.quoteIdentifier(name)), {}, error);
    }

    // The database "class" with the class's schema, and a candidate login for
    // each of `candidates`, whose password is "<login>-pass".
    bool makeClass(const QStringList &candidates, QString *why)
    {
        quizdesk::classroom::PgConnection db;
        int version = 0;
        if (!createDatabase(QStringLiteral("class"), why) || !admin(db, why))
            return false;
        // Any outcome other than Created fails, because the database was just made and should be
        // empty.
        if (quizdesk::classroom::initSchema(db, &version, why) != quizdesk::classroom::InitOutcome::Created) {
            if (why->isEmpty())
                *why = QStringLiteral("the class's schema was not created in a new database");
            return false;
        }
        for (const QString &login : candidates)
            if (!db.run(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2-pass' IN ROLE quillmark_candidate")
                            .arg(db.quoteIdentifier(login), login),
                        {}, why))
                return false;
        return true;
    }

    // A seat's settings for `user` over loopback TCP.
    quizdesk::classroom::ServerSettings seat(const QString &user, const QString &password,
                                             const QString &database = QStringLiteral("class")) const
    {
        quizdesk::classroom::ServerSettings s;
        s.host = QStringLiteral("localhost");
        s.port = m_port;
        s.database = database;
        s.user = user;
        s.password = password;
        // The server certificate is signed by ca1 and lists localhost, so verification against
        // caFile() succeeds for this host.
        s.useTls = true;
        s.caFile = caFile();
        return s;
    }

    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    static QString findBin()
    {
        // Only numeric folder names that contain bin/initdb count, and the highest wins. For
        // example, "14" and "16" give the 16 bin folder. Names that are not numbers convert to 0
        // and are never chosen.
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        int best = 0;
        for (const QString &v : versions)
            if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
                best = std::max(best, v.toInt());
        return best ? QStringLiteral("/usr/lib/postgresql/%1/bin").arg(best) : QString();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dataDir() const { return path("data"); }
    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }

    static bool run(const QStringList &command, QString *why)
    {
        QProcess p;
        // Merging the two output channels puts both stdout and stderr into the readAll text used
        // in the failure message.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(command.first(), command.mid(1));
        // The wait gives up after 120000 ms, which is two minutes. A timeout, a crash or a nonzero
        // exit code all count as failure.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            *why = QStringLiteral("%1 failed: %2").arg(command.join(' '), QString::fromUtf8(p.readAll()).trimmed());
            return false;
        }
        return true;
    }
    static bool asServerUser(QStringList command, QString *why)
    {
        if (geteuid() == 0)
            command = QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"} + command;
        return run(command, why);
    }
    bool pgCtl(const QStringList &args, QString *why = nullptr)
    {
        QString ignored;
        return asServerUser(QStringList{m_bin + "/pg_ctl", "-D", dataDir()} + args, why ? why : &ignored);
    }

    // Two authorities: the server's certificate is signed by the first; the
    // second stands for a stranger's.
    bool makeCertificates(QString *why) const
    {
        const QString tls = path("tls");
        const QStringList key{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        for (const char *ca : {"ca1", "ca2"})
            if (!run(QStringList{"openssl", "req", "-x509"} + key
                         + QStringList{"-days", "3", "-subj", QStringLiteral("/CN=Test %1").arg(ca), "-keyout",
                                       tls + "/" + ca + ".key", "-out", tls + "/" + ca + ".crt"},
                     why))
                return false;
        QFile ext(tls + "/server.ext");
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        // The subject alternative names cover both the host name and the loopback address that
        // clients may use.
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        ext.close();
        if (!run(QStringList{"openssl", "req"} + key
                     + QStringList{"-subj", "/CN=localhost", "-keyout", tls + "/server.key", "-out", tls + "/server.csr"},
                 why)
            || !run({"openssl", "x509", "-req", "-in", tls + "/server.csr", "-CA", tls + "/ca1.crt", "-CAkey",
                     tls + "/ca1.key", "-CAcreateserial", "-days", "3", "-extfile", tls + "/server.ext", "-out",
                     tls + "/server.crt"},
                    why))
            return false;
        // PostgreSQL rejects a private key file that group or others can read. Ownership changes
        // later in start() keep this mode.
        QFile::setPermissions(tls + "/server.key", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    }

    // The XXXXXX is replaced with a unique suffix, and QTemporaryDir deletes the folder when the
    // object is destroyed.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/quizdesk-pg-XXXXXX")};
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
};
