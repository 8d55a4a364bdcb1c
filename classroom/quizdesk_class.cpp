// quizdesk-class: sets up a class's PostgreSQL database, adds and removes its
// candidates and instructors, and reports where each candidate stands.
//
// Exit status: 0 done, 1 refused by the server (said in one line), 2 wrong
// arguments. A password is never taken from the command line: the URI names
// no password; libpq's password file or PGPASSWORD serve, else it is asked on
// the terminal.

#include "classroom/class_report.h"
#include "classroom/class_schema.h"
#include "classroom/pg_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <libpq-fe.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace quizdesk::classroom;

namespace {

constexpr int kDone = 0, kRefused = 1, kWrongArguments = 2;

const char kUsage[] =
    "Usage: quizdesk-class init URI\n"
    "       quizdesk-class add-candidate [URI] LOGIN [--password-stdin]\n"
    "       quizdesk-class add-instructor [URI] LOGIN [--password-stdin]\n"
    "       quizdesk-class remove [URI] LOGIN\n"
    "       quizdesk-class report URI [--csv FILE]\n"
    "URI is a PostgreSQL connection URI without a password, such as\n"
    "postgresql://admin@class.example/quillmark?sslmode=verify-full; left out, the PG* environment variables\n"
    "name the server. The password comes from ~/.pgpass or PGPASSWORD, or is asked on the terminal.\n";

// Writes the text as UTF-8 and adds the newline itself, so callers pass messages without one.
void say(FILE *to, const QString &text)
{
    std::fputs(text.toUtf8().constData(), to);
    std::fputc('\n', to);
}

// For mistakes in how the tool was called: the reason plus the full usage text; refused below
// prints just the one line.
int wrongArguments(const QString &why)
{
    say(stderr, QStringLiteral("quizdesk-class: %1").arg(why));
    std::fputs(kUsage, stderr);
    return kWrongArguments;
}

int refused(const QString &why)
{
    say(stderr, QStringLiteral("quizdesk-class: %1").arg(why));
    return kRefused;
}

// A line from the terminal with echo off; null when there is no terminal.
QString askPassword(const QString &prompt)
{
    // Opening /dev/tty reaches the terminal even when standard input is a pipe or carries the new
    // member's password for --password-stdin.
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return {};
    std::fputs(prompt.toUtf8().constData(), tty);
    std::fflush(tty);
    termios old{}, quiet{};
    const int fd = fileno(tty);
    // When the terminal settings cannot be read, the password is still read, with echo on.
    const bool canHide = tcgetattr(fd, &old) == 0;
    if (canHide) {
        quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH drops anything typed before the prompt, so a stray keypress does not become
        // part of the password.
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    char buffer[1024];
    const bool got = std::fgets(buffer, sizeof buffer, tty) != nullptr;
    // Echo is restored whether or not a line came.
    if (canHide)
        tcsetattr(fd, TCSAFLUSH, &old);
    // The user's newline was not echoed, so one is written to move the terminal past the prompt.
    std::fputc('\n', tty);
    std::fclose(tty);
    if (!got)
        return {};
    // fgets keeps at most 1023 bytes, so a longer line is cut there; the newline is chopped only
    // when present, as it is not at end of file without one.
    return QString::fromUtf8(buffer).chopped(QByteArray(buffer).endsWith('\n') ? 1 : 0);
}

// A URI with a password in it would stand in the shell's history and in the
// process list.
bool uriHasPassword(const QString &uri, QString *problem)
{
    // An empty URI means the PG* variables, which this check does not read.
    if (uri.isEmpty())
        return false;
    char *parseError = nullptr;
    PQconninfoOption *options = PQconninfoParse(uri.toUtf8().constData(), &parseError);
    if (!options) {
        *problem = QStringLiteral("%1 is not a connection URI: %2")
                       .arg(uri, parseError ? QString::fromUtf8(parseError).trimmed() : QStringLiteral("out of memory"));
        PQfreemem(parseError);
        // A URI that cannot be parsed is reported the same way as one holding a password, so the
        // caller rejects it before connecting.
        return true;
    }
    bool found = false;
    // The option array ends with a null keyword; a password keyword counts only with a non-empty
    // value.
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (QByteArray(o->keyword) == "password" && o->val && *o->val)
            found = true;
    PQconninfoFree(options);
    if (found)
        *problem = QStringLiteral("the URI holds a password; leave it out and let quizdesk-class ask for it, or put it in "
                                  "~/.pgpass");
    return found;
}

bool connect(PgConnection &db, const QString &uri, QString *error)
{
    bool needsPassword = false;
    // The first try passes a null password, so libpq's password file or PGPASSWORD can serve
    // without a prompt.
    if (db.openUri(uri, QString(), error, &needsPassword))
        return true;
    if (!needsPassword)
        return false;
    const QString password = askPassword(QStringLiteral("Password for %1: ").arg(uri.isEmpty() ? QStringLiteral("the server") : uri));
    // No terminal or end of input: the first attempt's error stands.
    if (password.isNull())
        return false;
    // The second open gets no needsPassword pointer, so a refused typed password is reported
    // rather than asked for again.
    return db.openUri(uri, password, error);
}

bool validLogin(const QString &login)
{
    // A lower-case letter or _ first, then up to 62 more, 63 at most, the length PostgreSQL keeps
    // of a name; "ann.b" passes, "Ann" and "9ann" do not.
    static const QRegularExpression pattern(QStringLiteral("^[a-z_][a-z0-9_.-]{0,62}$"));
    return pattern.match(login).hasMatch();
}

QString generatedPassword()
{
    // 57 characters: the letters and digits without I, O, l, 0 and 1.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 20; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return password;
}

int init(const QString &uri)
{
    PgConnection db;
    QString error;
    if (!connect(db, uri, &error))
        return refused(QStringLiteral("could not connect: %1.").arg(error));
    int version = 0;
    // Every outcome but Failed returns inside the switch; Failed breaks out to the final refusal
    // with the error initSchema set.
    switch (initSchema(db, &version, &error)) {
    case InitOutcome::Created:
        say(stdout, QStringLiteral("The class database is ready: schema version %1, roles %2 and %3.")
                        .arg(version).arg(QLatin1String(kCandidateRole), QLatin1String(kInstructorRole)));
        return kDone;
    case InitOutcome::Upgraded:
        say(stdout, QStringLiteral("The class database was brought up to schema version %1.").arg(version));
        return kDone;
    case InitOutcome::Current:
        say(stdout, QStringLiteral("The class database is already at schema version %1.").arg(version));
        return kDone;
    case InitOutcome::Newer:
        return refused(QStringLiteral("the class database has schema version %1, newer than this program's %2; it is "
                                      "left as it is.")
                           .arg(version)
                           .arg(kServerSchemaVersion));
    case InitOutcome::Failed:
        break;
    }
    return refused(QStringLiteral("the server refused to set up the class database: %1.").arg(error));
}

int addMember(const QString &uri, const QString &login, bool passwordFromStdin, const char *group)
{
    QString password;
    // Standard input is read before any connection, and an empty first line is refused before the
    // server is contacted.
    if (passwordFromStdin) {
        std::string line;
        if (!std::getline(std::cin, line) || line.empty())
            return wrongArguments(QStringLiteral("--password-stdin was given but no password came on standard input."));
        password = QString::fromStdString(line);
        // getline keeps the CR of a line ending in CR LF; it is dropped here.
        if (password.endsWith(QLatin1Char('\r')))
            password.chop(1);
    } else {
        password = generatedPassword();
    }
    PgConnection db;
    QString error;
    if (!connect(db, uri, &error))
        return refused(QStringLiteral("could not connect: %1.").arg(error));
    PgResult found;
    // Looking the login up first gives a clear refusal for an existing role before CREATE ROLE is
    // tried.
    if (!db.run(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {param(login)}, &error, &found))
        return refused(error + QLatin1Char('.'));
    if (found.rows() > 0)
        return refused(QStringLiteral("a login named %1 already exists on the server; nothing was changed.").arg(login));
    // Sent hashed: the plain password reaches neither the server nor its log.
    const QString hashed = db.encryptPassword(password, login, &error);
    if (hashed.isEmpty())
        return refused(QStringLiteral("the password could not be prepared: %1.").arg(error));
    // CREATE ROLE takes no parameters, so login and hash are quoted by libpq; group is one of the
    // two role constants main passes and goes in as it stands.
    if (!db.run(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE %3")
                    .arg(db.quoteIdentifier(login), db.quoteLiteral(hashed), QLatin1String(group)),
                {}, &error))
        return refused(QStringLiteral("the server refused to add %1: %2.").arg(login, error));
    const bool candidate = QByteArray(group) == kCandidateRole;
    // A password the user supplied is not echoed back; a generated one is printed this once, since
    // only its hash went to the server.
    if (passwordFromStdin)
        say(stdout, QStringLiteral("%1 %2 added.").arg(candidate ? QStringLiteral("Candidate") : QStringLiteral("Instructor"), login));
    else
        say(stdout, QStringLiteral("%1 %2 added. Password (shown this once): %3")
                        .arg(candidate ? QStringLiteral("Candidate") : QStringLiteral("Instructor"), login, password));
    return kDone;
}

int remove(const QString &uri, const QString &login)
{
    PgConnection db;
    QString error;
    if (!connect(db, uri, &error))
        return refused(QStringLiteral("could not connect: %1.").arg(error));
    PgResult member;
    // Only a login that is a member of the candidate or instructor role is dropped, so this
    // command does not remove other roles of the server.
    if (!db.run(QStringLiteral("SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                               "JOIN pg_roles u ON u.oid = m.member WHERE u.rolname = $1 AND g.rolname IN ($2, $3)"),
                {param(login), QByteArray(kCandidateRole), QByteArray(kInstructorRole)}, &error, &member))
        return refused(error + QLatin1Char('.'));
    if (member.rows() == 0)
        return refused(QStringLiteral("%1 is neither a candidate nor an instructor of the class; nothing was removed.").arg(login));
    // The server refuses DROP ROLE while the role still owns objects or holds privileges; its
    // message is passed on.
    if (!db.run(QStringLiteral("DROP ROLE %1").arg(db.quoteIdentifier(login)), {}, &error))
        return refused(QStringLiteral("the server refused to remove %1: %2.").arg(login, error));
    say(stdout, QStringLiteral("%1 can no longer log in; the attempts they sent stay on the server.").arg(login));
    return kDone;
}

int report(const QString &uri, const QString &csv)
{
    PgConnection db;
    QString error;
    if (!connect(db, uri, &error))
        return refused(QStringLiteral("could not connect: %1.").arg(error));
    // A negative version means the query failed with error set; 0 means the database holds no
    // class schema yet.
    const int version = serverSchemaVersion(db, &error);
    if (version < 0)
        return refused(error + QLatin1Char('.'));
    if (version == 0)
        return refused(QStringLiteral("the database holds no class; run quizdesk-class init first."));
    if (version > kServerSchemaVersion)
        return refused(QStringLiteral("the class database has schema version %1, newer than this program's %2.")
                           .arg(version)
                           .arg(kServerSchemaVersion));
    if (version < kServerSchemaVersion)
        return refused(QStringLiteral("the class database has schema version %1, older than this program's %2; an "
                                      "administrator brings it up to date with quizdesk-class init (the attempts stay).")
                           .arg(version)
                           .arg(kServerSchemaVersion));
    ClassReport result;
    if (!buildReport(db, QDateTime::currentDateTimeUtc(), &result, &error))
        return refused(QStringLiteral("the server refused the report: %1.").arg(error));
    // The table is printed before the CSV is written, so a CSV failure still leaves the table on
    // screen and exits with status 1.
    std::fputs(reportTable(result).toUtf8().constData(), stdout);
    if (!csv.isEmpty()) {
        if (!writeReportCsv(result, csv, &error))
            return refused(error);
        say(stdout, QStringLiteral("Saved to %1.").arg(csv));
    }
    return kDone;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // With no arguments the usage goes to stderr with status 2; asked for with --help or -h, it
    // goes to stdout with status 0.
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? kWrongArguments : kDone;
    }
    // The command must come first; every option after it is checked against that command.
    const QString command = args.takeFirst();
    bool passwordFromStdin = false;
    QString csv;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // --password-stdin counts only for add- commands; for any other command it falls to the
        // --password test below and is refused.
        if (a == QLatin1String("--password-stdin") && command.startsWith(QLatin1String("add-")))
            passwordFromStdin = true;
        else if (a == QLatin1String("--csv") && command == QLatin1String("report")) {
            // --csv takes the next argument as its file name, even one that starts with a dash.
            if (i + 1 >= args.size())
                return wrongArguments(QStringLiteral("--csv needs a file name."));
            csv = args[++i];
        } else if (a.startsWith(QLatin1String("--password")))
            return wrongArguments(QStringLiteral("a password is never taken on the command line; use --password-stdin."));
        else if (a.startsWith(QLatin1String("-")) && a.size() > 1)
            return wrongArguments(QStringLiteral("unknown option %1.").arg(a));
        else
            positional << a;
    }
    QString problem;
    // problem is shared with the lambda, which fills it when a URI is refused.
    const auto uriChecked = [&](const QString &uri) { return !uriHasPassword(uri, &problem); };

    if (command == QLatin1String("init") || command == QLatin1String("report")) {
        if (positional.size() != 1)
            return wrongArguments(QStringLiteral("%1 takes one URI.").arg(command));
        // Checked before connecting, so a URI holding a password is refused without any network
        // use.
        if (!uriChecked(positional[0]))
            return wrongArguments(problem + QLatin1Char('.'));
        return command == QLatin1String("init") ? init(positional[0]) : report(positional[0], csv);
    }
    if (command == QLatin1String("add-candidate") || command == QLatin1String("add-instructor")
        || command == QLatin1String("remove")) {
        if (positional.isEmpty() || positional.size() > 2)
            return wrongArguments(QStringLiteral("%1 takes an optional URI and a login.").arg(command));
        // One positional argument is the login, with the server taken from the environment; two
        // are the URI and then the login, as in remove URI ann.
        const QString uri = positional.size() == 2 ? positional[0] : QString();
        const QString login = positional.last();
        if (!uriChecked(uri))
            return wrongArguments(problem + QLatin1Char('.'));
        // Checked before connecting; the pattern also keeps the login to the characters allowed in
        // the quoted CREATE ROLE and DROP ROLE statements.
        if (!validLogin(login))
            return wrongArguments(QStringLiteral("%1 is not a login this tool makes: use lower-case letters, digits, _ . "
                                                 "and -, starting with a letter or _, at most 63 characters.")
                                      .arg(login));
        if (command == QLatin1String("remove"))
            return remove(uri, login);
        // group stays one of the two role constants, which addMember puts into CREATE ROLE
        // unquoted.
        return addMember(uri, login, passwordFromStdin,
                         command == QLatin1String("add-candidate") ? kCandidateRole : kInstructorRole);
    }
    return wrongArguments(QStringLiteral("unknown command %1.").arg(command));
}
