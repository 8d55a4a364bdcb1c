#include "shell/display_check.h"
#include "support/fixture_bank.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quizdesk;

namespace {

constexpr int kStartMs = 20000;

// The real program, copied beside a fixture bank so that it works there in
// portable mode: the fixture's folder is its data folder.
class ProgramCopy {
public:
    explicit ProgramCopy(const test::FixtureBank &bank)
        : m_path(QDir(bank.path()).filePath(QFileInfo(QUIZDESK_PROGRAM).fileName()))
    {
        if (!QFile::exists(m_path) && !QFile::copy(QUIZDESK_PROGRAM, m_path))
            qFatal("cannot copy the program to %s", qPrintable(m_path));
    }
    QString path() const { return m_path; }

private:
    QString m_path;
};

QProcessEnvironment environment(const QString &platform, const QString &display = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:"); // no stray bus daemon is started
    if (!platform.isEmpty())
        env.insert("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    return env;
}

void start(QProcess &process, const QString &program, const QProcessEnvironment &env)
{
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::rootPath()); // the program must not depend on where it is started
    process.start(program, {});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pid written into the lock file, 0 while there is none.
qint64 lockOwner(const QString &lockFile)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}

bool waitForLockOwner(const QString &lockFile, qint64 pid)
{
    return QTest::qWaitFor([&] { return lockOwner(lockFile) == pid; }, kStartMs);
}

void stop(QProcess &process);

// Ends a program the test started, also when a check fails half-way.
struct Running {
    QProcess &process;
    ~Running() { stop(process); }
};

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// An X server of its own, on the first free display number.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (m_server.waitForStarted() && m_server.waitForReadyRead(kStartMs))
            m_name = ':' + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~VirtualDisplay() { stop(m_server); }
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

QString xdotool(const QString &display, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    tool.setProcessEnvironment(env);
    tool.start("xdotool", arguments);
    tool.waitForFinished(kStartMs);
    return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
}

// A listener of the user nobody at `path`, in a process of its own, counting
// the connections it is offered (readable through connections()).
class ForeignListener {
public:
    explicit ForeignListener(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        ::unlink(name.constData());
        if (::pipe(m_report) != 0)
            return;
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        // The child: only plain system calls from here on.
        ::close(m_report[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
        // Open to anyone, as a listener that wants to be reached makes it.
        if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::chmod(name.constData(), 0777) != 0 || ::listen(server, 4) != 0)
            ::_exit(3);
        (void)::write(m_report[1], "L", 1); // listening
        for (;;) {
            const int client = ::accept(server, nullptr, nullptr);
            if (client >= 0) {
                (void)::write(m_report[1], "C", 1);
                ::close(client);
            }
        }
    }
    ~ForeignListener()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_report[0]);
        ::close(m_report[1]);
    }
    // Waits until the child listens; false when it could not.
    bool listening() { return m_pid > 0 && take().startsWith('L'); }
    int connections() { return int(take().count('C')); }

private:
    QByteArray take()
    {
        QByteArray got;
        pollfd wait {m_report[0], POLLIN, 0};
        while (::poll(&wait, 1, got.isEmpty() && m_waitFirst ? kStartMs : 0) > 0) {
            char byte = 0;
            if (::read(m_report[0], &byte, 1) != 1)
                break;
            got += byte;
        }
        m_waitFirst = false;
        return got;
    }

    pid_t m_pid = -1;
    int m_report[2] = {-1, -1};
    bool m_waitFirst = true;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void noDisplaySaysSoInOneLine_data();
    void noDisplaySaysSoInOneLine();
    void secondCopyIsRefusedAndLeavesTheFirstAlone();
    void staleLockOfAKilledCopyIsTakenOver();
    void unreadableLockIsTakenOverOrNamed_data();
    void unreadableLockIsTakenOverOrNamed();
    void anotherUsersListenerHearsNothing();
    void relativeHomeIsRefusedAtStart();
};

void TestSingleInstance::noDisplaySaysSoInOneLine_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::newRow("no display named") << "" << "";
    QTest::newRow("X chosen, none named") << "xcb" << "";
    // Display 4093 is far above what a test machine runs.
    QTest::newRow("display named but not running") << "xcb" << ":4093";
}

void TestSingleInstance::noDisplaySaysSoInOneLine()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    test::FixtureBank bank;
    ProgramCopy program(bank);
    QProcess process;
    start(process, program.path(), environment(platform, display));
    QVERIFY(process.waitForFinished(kStartMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString::fromLatin1(ui::kNoDisplayMessage) + '\n');
}

void TestSingleInstance::secondCopyIsRefusedAndLeavesTheFirstAlone()
{
    VirtualDisplay display;
    if (display.name().isEmpty())
        QSKIP("Xvfb could not be started");
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 5);
    ProgramCopy program(bank);
    const QString lockFile = QDir(bank.path()).filePath("quizdesk.lock");
    QProcess first;
    Running firstRuns{first};
    start(first, program.path(), environment("xcb", display.name()));
    QVERIFY(waitForLockOwner(lockFile, first.processId()));
    const QByteArray before = readAll(bank.databasePath());

    QProcess second;
    Running secondRuns{second};
    start(second, program.path(), environment("xcb", display.name()));
    QByteArray said;
    const QByteArray refusal = "Quillmark is already running.\n";
    QVERIFY2(QTest::qWaitFor([&] { return (said += second.readAllStandardError()).contains(refusal); }, kStartMs),
             said.constData());
    // The same words in a box that waits for OK; Return answers it and the copy ends.
    const QString box = xdotool(display.name(), {"search", "--sync", "--onlyvisible", "--pid",
                                                 QString::number(second.processId())});
    QVERIFY2(!box.isEmpty(), "the second copy shows no box");
    QCOMPARE(xdotool(display.name(), {"getwindowname", box.split('\n').constFirst()}), QString("Quillmark"));
    xdotool(display.name(), {"windowfocus", "--sync", box.split('\n').constFirst(), "key", "Return"});
    QVERIFY(second.waitForFinished(kStartMs));
    QCOMPARE(second.exitCode(), 0);

    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(lockOwner(lockFile), first.processId());
    QVERIFY2(readAll(bank.databasePath()) == before, "the refused copy changed the database");
}

void TestSingleInstance::staleLockOfAKilledCopyIsTakenOver()
{
    test::FixtureBank bank;
    ProgramCopy program(bank);
    const QString lockFile = QDir(bank.path()).filePath("quizdesk.lock");
    QProcess killed;
    start(killed, program.path(), environment("offscreen"));
    QVERIFY(waitForLockOwner(lockFile, killed.processId()));
    killed.kill(); // SIGKILL: the lock file stays behind
    QVERIFY(killed.waitForFinished(kStartMs));
    QVERIFY(QFile::exists(lockFile));

    QProcess next;
    Running nextRuns{next};
    start(next, program.path(), environment("offscreen"));
    QVERIFY2(waitForLockOwner(lockFile, next.processId()), "the stale lock was not taken over");
    QVERIFY(!next.waitForFinished(500)); // it keeps running
    QVERIFY(!QString::fromLocal8Bit(next.readAllStandardError()).contains("already running"));
}

// A power cut right after a start leaves the lock file empty; a damaged disk
// may garble it. With no copy running such a lock is taken over; with one
// running (it answers on its socket) the start is refused, naming the lock.
void TestSingleInstance::unreadableLockIsTakenOverOrNamed_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("copyRunning");
    QTest::newRow("empty, none running") << QByteArray() << false;
    QTest::newRow("garbled, none running") << QByteArray("\x01\xffnot a lock\n\n") << false;
    QTest::newRow("empty, one running") << QByteArray() << true;
    QTest::newRow("garbled, one running") << QByteArray("\x01\xffnot a lock\n\n") << true;
}

void TestSingleInstance::unreadableLockIsTakenOverOrNamed()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, copyRunning);
    test::FixtureBank bank;
    ProgramCopy program(bank);
    const QString lockFile = QDir(bank.path()).filePath("quizdesk.lock");
    QProcess first;
    Running firstRuns{first};
    if (copyRunning) {
        start(first, program.path(), environment("offscreen"));
        QVERIFY(waitForLockOwner(lockFile, first.processId()));
    }
    {
        QFile lock(lockFile);
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(content);
    }

    QProcess next;
    Running nextRuns{next};
    start(next, program.path(), environment("offscreen"));
    if (!copyRunning) {
        QVERIFY2(waitForLockOwner(lockFile, next.processId()), "the unreadable lock was not taken over");
        QVERIFY(!next.waitForFinished(500));
        return;
    }
    const QByteArray refusal = "Quillmark is already running.\nIt holds the lock file "
                               + QFile::encodeName(QDir::toNativeSeparators(lockFile)) + ".\n";
    QByteArray said;
    QVERIFY2(QTest::qWaitFor([&] { return (said += next.readAllStandardError()).contains(refusal); }, kStartMs),
             said.constData());
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(readAll(lockFile), content); // the running copy's lock is left alone
}

// Earlier versions listened in the shared temporary folder under a name any
// local user can compute from the data folder's path, and so take first.
// Such a listener of another user is never asked anything, and the second
// start is still refused. The candidate is an ordinary user (daemon, as
// root could remove the other user's socket), the other user is nobody.
void TestSingleInstance::anotherUsersListenerHearsNothing()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as two other users");
    constexpr uid_t kCandidate = 1;
    test::FixtureBank bank;
    ProgramCopy program(bank);
    for (const QString &path : QDir(bank.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QVERIFY(::chown(QFile::encodeName(QDir(bank.path()).filePath(path)).constData(), kCandidate, kCandidate) == 0);
    QVERIFY(::chown(QFile::encodeName(bank.path()).constData(), kCandidate, kCandidate) == 0);
    const QString lockFile = QDir(bank.path()).filePath("quizdesk.lock");
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(lockFile), QCryptographicHash::Sha1).toHex();
    ForeignListener intruder(QDir(QDir::tempPath()).filePath("quizdesk-" + QString::fromLatin1(hash.left(20))));
    QVERIFY2(intruder.listening(), "the other user's listener could not be set up");

    QProcessEnvironment env = environment("offscreen");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("HOME", bank.path());
    const auto asCandidate = [](QProcess &process) {
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kCandidate) != 0 || ::setuid(kCandidate) != 0)
                ::_exit(126);
        });
    };
    QProcess first;
    Running firstRuns{first};
    asCandidate(first);
    start(first, program.path(), env);
    QVERIFY2(waitForLockOwner(lockFile, first.processId()), first.readAllStandardError().constData());
    QProcess second;
    Running secondRuns{second};
    asCandidate(second);
    start(second, program.path(), env);
    QByteArray said;
    QVERIFY2(QTest::qWaitFor([&] { return (said += second.readAllStandardError()).contains("is already running"); },
                             kStartMs),
             said.constData());
    QCOMPARE(intruder.connections(), 0);
    QCOMPARE(first.state(), QProcess::Running);
}

// Installed, with a relative HOME the program would keep the candidate's
// files under whatever folder it was started from: it says so in a box that
// waits for OK and ends, leaving that folder as it was.
void TestSingleInstance::relativeHomeIsRefusedAtStart()
{
    VirtualDisplay display;
    if (display.name().isEmpty())
        QSKIP("Xvfb could not be started");
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 5);
    QTemporaryDir root;
    const QDir tree(root.path());
    for (const char *folder : {"usr/bin", "usr/share/quizdesk", "work"})
        QVERIFY(tree.mkpath(QString::fromLatin1(folder)));
    const QString program = tree.filePath("usr/bin/" + QFileInfo(QUIZDESK_PROGRAM).fileName());
    QVERIFY(QFile::copy(QUIZDESK_PROGRAM, program));
    QVERIFY(QFile::copy(bank.databasePath(),
                        tree.filePath("usr/share/quizdesk/" + QFileInfo(bank.databasePath()).fileName())));
    QProcessEnvironment env = environment("xcb", display.name());
    env.insert("HOME", "someone");
    env.remove("XDG_DATA_HOME");

    QProcess started;
    Running runs{started};
    started.setProcessEnvironment(env);
    started.setWorkingDirectory(tree.filePath("work"));
    started.start(program, {});
    QVERIFY2(started.waitForStarted(), qPrintable(started.errorString()));
    const QString box = xdotool(display.name(), {"search", "--sync", "--onlyvisible", "--pid",
                                                 QString::number(started.processId())});
    QVERIFY2(!box.isEmpty(), "the program shows no box");
    QCOMPARE(xdotool(display.name(), {"getwindowname", box.split('\n').constFirst()}), QString("Quillmark"));
    xdotool(display.name(), {"windowfocus", "--sync", box.split('\n').constFirst(), "key", "Return"});
    QVERIFY(started.waitForFinished(kStartMs));
    QCOMPARE(started.exitCode(), 1);
    const QStringList left = QDir(tree.filePath("work")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
