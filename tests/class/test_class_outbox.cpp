// The seat's outbox against a PostgreSQL server started by the test: every
// recorded attempt queued with its UUID, kept while the server cannot take
// it and told in plain words, sent exactly once however often it is sent
// (also after the sender was killed mid-send), and fetched back on another
// seat. The sender's thread leaves the caller's event loop free.

#include "pg_server.h"

#include "classroom/class_report.h"
#include "classroom/class_schema.h"
#include "classroom/class_sender.h"
#include "classroom/class_sync.h"
#include "classroom/outbox.h"
#include "results/readiness_rule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <csignal>

using namespace quizdesk;
using namespace quizdesk::classroom;

namespace {

history::AttemptRecord attempt(int exam, int score, int minutesAgo, const QString &description = QStringLiteral("Networking"))
{
    history::AttemptRecord a;
    a.edition = QStringLiteral("full");
    a.exam = exam;
    a.candidate = QStringLiteral("Ann \"Annie\" O'Neil, {x}");
    a.ended = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    a.started = a.ended.addSecs(-1800);
    a.secondsUsed = 1800;
    a.score = score;
    a.passed = score >= 760;
    a.questionCount = 3;
    a.categories = {{0, description, 1, 2}, {1, QStringLiteral("Security, \\ \"quoted\""), 1, 1}};
    a.answers = {{1, 101, 0, {1}, true, false, false}, {2, 102, 0, {2, 3}, false, false, true},
                 {3, 103, 1, {4}, true, true, false}};
    return a;
}

bool record(const QString &path, history::AttemptRecord a)
{
    // Opens a fresh HistoryStore on every call and adds the attempt. Because of the short-circuit,
    // addAttempt never runs when open fails, and the error text is dropped, so callers see only
    // false.
    history::HistoryStore store(path);
    QString error;
    return store.open(&error) && store.addAttempt(a, &error);
}

// Counts the server's attempt rows through a fresh admin connection. The `where` text is pasted
// into the SQL as it stands. Returns -1 when the admin login fails, so a comparison against a real
// count fails instead of passing on zero.
int serverCount(const PgServer &server, const QString &where = QStringLiteral("true"))
{
    PgConnection db;
    QString error;
    if (!server.admin(db, &error))
        return -1;
    return db.exec(QStringLiteral("SELECT count(*) FROM quillmark.attempts WHERE ") + where).toInt(0, 0);
}

// Run as a child: sends the outbox of `historyPath` and kills itself with
// SIGKILL right after the server committed the attempt numbered `killAfter`.
int sendAndDie(const QString &historyPath, int port, const QString &caFile, int killAfter)
{
    // The child process has no PgServer object, so the connection is spelled out by hand for ann,
    // with the port and CA file taken from its command line.
    ServerSettings s;
    s.host = QStringLiteral("localhost");
    s.port = port;
    s.database = QStringLiteral("class");
    s.user = QStringLiteral("ann");
    s.password = QStringLiteral("ann-pass");
    s.caFile = caFile;
    Outbox outbox(historyPath);
    PgConnection db;
    QString error;
    if (!outbox.open(&error))
        return 3;
    // Counts the per-attempt callbacks; their qint64 argument is ignored. With killAfter 2, the
    // second callback raises SIGKILL, after that attempt reached the server but before the outbox
    // can mark it. With killAfter 0 the condition never holds, because ++committed starts at 1, so
    // the whole outbox is sent.
    int committed = 0;
    const SendOutcome outcome = sendOutbox(db, s, outbox, [&](qint64) {
        if (++committed == killAfter)
            ::raise(SIGKILL);
    });
    // Exit codes read by the parent: 3 if the outbox would not open, 4 if the send reported a
    // failure, 0 if it succeeded.
    return outcome.failure.isEmpty() ? 0 : 4;
}

// A run of answers in category 0 as one attempt: how it was taken, how many
// answers, how many of them right, how many of the right ones given after
// Show Answer, and how many more left unanswered.
enum class Kind { Exam, Retake, Practice, CutShort };
// shown and unanswered default to 0, so most cases in oneReadinessRuleOnEveryPath list only kind,
// answers and right.
struct Run {
    Kind kind;
    int answers, right, shown = 0, unanswered = 0;
};

// Builds one category-0 attempt from a Run. For example, Run{Exam, 25, 20, 10} gives 25 questions:
// all 25 answered, the first 20 right, the first 10 of those marked as shown, and a score of
// 20*1000/25 = 800. Run{Exam, 20, 20, 0, 10} gives 30 questions and a score of 20000/30 = 666 by
// integer division.
history::AttemptRecord attemptOf(const QString &candidate, const Run &run, const QDateTime &ended)
{
    history::AttemptRecord a;
    // Unlike attempt(), each record gets its UUID here, because these records also go to the
    // server directly through sendAttempt.
    a.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    a.edition = QStringLiteral("full");
    a.exam = 1;
    a.candidate = candidate;
    a.ended = ended;
    a.started = ended.addSecs(-1800);
    a.secondsUsed = 1800;
    a.retake = run.kind == Kind::Retake;
    a.practice = run.kind == Kind::Practice ? QStringLiteral("exam") : QString();
    a.finished = run.kind != Kind::CutShort;
    a.questionCount = run.answers + run.unanswered;
    a.categories = {{0, QStringLiteral("Networking"), run.right, a.questionCount}};
    for (int i = 0; i < a.questionCount; ++i) {
        // Questions before `answers` are answered and questions before `right` are right. This
        // only describes a real run when right <= answers, which every case keeps.
        const bool answered = i < run.answers, right = i < run.right;
        // Each answer has position i+1 and question 100+i in category 0. Its marked list is {1}
        // when answered and empty otherwise. It is correct only if answered and right, carries the
        // shown flag on the first `shown` right answers, and is never flagged.
        a.answers.append({i + 1, 100 + i, 0, answered ? QList<int>{1} : QList<int>{}, answered && right,
                          right && i < run.shown, false});
    }
    // The guard keeps a run with no questions from dividing by zero.
    a.score = a.questionCount > 0 ? run.right * 1000 / a.questionCount : 0;
    return a;
}

} // namespace

// All slots share one PgServer and one temporary folder; each seat's history lives at
// <name>/history.sqlite inside it. QtTest runs the slots in declaration order.
// refusalsAreToldInPlainWords expects an empty server, and it relies on the TRUNCATE at the end of
// queuedWhileTheServerIsDownThenSentOnce.
class TestClassOutbox : public QObject {
    Q_OBJECT
    PgServer server;
    QTemporaryDir seats;

    QString seat(const QString &name) const { return seats.filePath(name + "/history.sqlite"); }
    ServerSettings ann() const { return server.seat(QStringLiteral("ann"), QStringLiteral("ann-pass")); }
    // Opens a new Outbox and PgConnection on every call. If the outbox will not open, it returns
    // an outcome with nothing sent and the open error as its failure.
    SendOutcome send(const QString &history, const ServerSettings &settings)
    {
        Outbox outbox(history);
        PgConnection db;
        QString error;
        if (!outbox.open(&error))
            return {0, 0, error};
        return sendOutbox(db, settings, outbox);
    }
    // Returns -1 when the outbox will not open, so the test can tell that apart from an empty
    // queue.
    int waiting(const QString &history)
    {
        Outbox outbox(history);
        QString error;
        return outbox.open(&error) ? outbox.waiting(&error) : -1;
    }

private slots:
    // QSKIP in initTestCase skips the whole class when no server can be started. makeClass creates
    // the two candidate logins used below, ann and bob.
    void initTestCase()
    {
        QString why;
        if (!server.start(&why))
            QSKIP(qPrintable(why));
        QVERIFY2(server.makeClass({QStringLiteral("ann"), QStringLiteral("bob")}, &why), qPrintable(why));
    }

    void recordedAttemptsAreQueuedWithAUuid()
    {
        const QString path = seat("uuids");
        QVERIFY(record(path, attempt(1, 700, 30)));
        QVERIFY(record(path, attempt(1, 800, 20)));
        Outbox outbox(path);
        QString error;
        QVERIFY(outbox.open(&error));
        QCOMPARE(outbox.waiting(&error), 2);
        const QHash<qint64, QString> uuids = outbox.uuids(&error);
        QCOMPARE(uuids.size(), 2);
        // Matches a lowercase, brace-less version-4 UUID: the version digit is 4 and the variant
        // digit is one of 8, 9, a or b.
        const QRegularExpression v4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        for (const QString &uuid : uuids)
            QVERIFY2(v4.match(uuid).hasMatch(), qPrintable(uuid));
        QVERIFY(uuids.values()[0] != uuids.values()[1]);
        // A history of the version before: its attempts get UUIDs and go too.
        {
            // Uses a named connection so it cannot clash with the default one. The braces end
            // `db`'s lifetime before removeDatabase, which Qt requires to avoid a still-in-use
            // warning.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // Strips the outbox triggers and table, the uuid column and the later tables and
            // columns, then sets user_version to 5. Reopening through Outbox must then migrate the
            // file, re-queue both attempts and give them fresh UUIDs.
            for (const char *sql : {"DROP TRIGGER attempt_gets_uuid", "DROP TRIGGER attempt_enters_outbox",
                                    "DROP TRIGGER attempt_leaves_outbox", "DROP TABLE outbox", "DROP INDEX attempts_by_uuid",
                                    "ALTER TABLE attempts DROP COLUMN uuid",
                                    // and what the Progress window's version 7 keeps
                                    "DROP TABLE readiness_answers", "DROP TABLE categories", "DROP TABLE trend_sums",
                                    "DROP TABLE candidates", "DROP INDEX attempts_by_candidate",
                                    "ALTER TABLE attempts DROP COLUMN show_answer_count",
                                    "ALTER TABLE attempts DROP COLUMN flagged_count",
                                    "ALTER TABLE attempts DROP COLUMN from_server", // version 8's
                                    "CREATE INDEX answers_by_category ON answers (category)", "PRAGMA user_version = 5"})
                QVERIFY2(QSqlQuery(db).exec(QString::fromUtf8(sql)), sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
        Outbox migrated(path);
        QVERIFY2(migrated.open(&error), qPrintable(error));
        QCOMPARE(migrated.waiting(&error), 2);
        const QHash<qint64, QString> again = migrated.uuids(&error);
        QCOMPARE(again.size(), 2);
        for (const QString &uuid : again)
            QVERIFY2(v4.match(uuid).hasMatch(), qPrintable(uuid));

        // Deleting the local history takes its unsent attempts out of the outbox.
        history::HistoryStore store(path);
        // The check uses the first Outbox object, which is still open. It shows that waiting reads
        // the file's current state rather than a count taken at open.
        QVERIFY(store.open(&error) && store.deleteHistory(QStringLiteral("full"), &error));
        QCOMPARE(outbox.waiting(&error), 0);
    }

    // Down, then up: queued and told, then each attempt exactly once.
    void queuedWhileTheServerIsDownThenSentOnce()
    {
        // Records three attempts with scores 600, 700 and 800, ended 30, 29 and 28 minutes ago.
        const QString path = seat("down");
        for (int i = 0; i < 3; ++i)
            QVERIFY(record(path, attempt(1, 600 + i * 100, 30 - i)));
        QVERIFY(server.stopServer());
        SendOutcome outcome = send(path, ann());
        QCOMPARE(outcome.sent, 0);
        QCOMPARE(outcome.waiting, 3);
        QCOMPARE(outcome.failure, QStringLiteral("nothing answers at localhost port %1; the server may be stopped").arg(server.port()));
        QVERIFY(server.startServer());
        outcome = send(path, ann());
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.sent, 3);
        QCOMPARE(outcome.waiting, 0);
        QCOMPARE(serverCount(server), 3);

        // Sent again (the outbox lost its mark): the server keeps one of each.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("requeue"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO outbox (attempt_id, queued) SELECT id, ended FROM attempts")));
        db.close();
        outcome = send(path, ann());
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.waiting, 0);
        QCOMPARE(serverCount(server), 3);
        PgConnection admin;
        QString error;
        QVERIFY(server.admin(admin, &error));
        QCOMPARE(admin.exec(QStringLiteral("SELECT count(*) FROM quillmark.answers")).toInt(0, 0), 9);
        // What was sent is what was recorded, quotes and all.
        const PgResult row = admin.exec(QStringLiteral(
            "SELECT t.owner, t.candidate, c.description, a.marked, a.flagged FROM quillmark.attempts t "
            "JOIN quillmark.category_results c ON c.attempt = t.uuid AND c.category = 1 "
            "JOIN quillmark.answers a ON a.attempt = t.uuid AND a.position = 2 LIMIT 1"));
        QCOMPARE(row.text(0, 0), QStringLiteral("ann"));
        QCOMPARE(row.text(0, 1), QStringLiteral("Ann \"Annie\" O'Neil, {x}"));
        QCOMPARE(row.text(0, 2), QStringLiteral("Security, \\ \"quoted\""));
        // The marked list {2, 3} of the answer at position 2 comes back as the text "2 3". Its
        // flagged value true comes back in PostgreSQL's text form, "t".
        QCOMPARE(row.text(0, 3), QStringLiteral("2 3"));
        QCOMPARE(row.text(0, 4), QStringLiteral("t"));
        // Empties the server so later slots count only their own attempts.
        QVERIFY(admin.run(QStringLiteral("TRUNCATE quillmark.attempts, quillmark.answers, quillmark.category_results"), {}, &error));
    }

    // Each row gives the setting to break, its value, and the exact failure text. A %1 in the text
    // is filled with the other CA file's path.
    void refusalsAreToldInPlainWords_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("said");
        QTest::newRow("wrong password") << "password" << "wrong" << "the server refused the password for user ann";
        QTest::newRow("unknown database") << "database" << "nodb" << "the server has no database named nodb";
        QTest::newRow("another CA") << "caFile" << "other"
                                    << "the server's TLS certificate is not signed by the certificate authority in %1; "
                                       "the connection was refused";
        QTest::newRow("not a class") << "database" << "postgres"
                                     << "the database postgres holds no class; the instructor sets it up with "
                                        "quizdesk-class init";
    }
    // Every row records into the same "refused" seat, so the queue grows from row to row; that is
    // why waiting is checked as >= 1, not == 1.
    void refusalsAreToldInPlainWords()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, said);
        const QString path = seat("refused");
        QVERIFY(record(path, attempt(1, 500, 5)));
        ServerSettings s = ann();
        if (field == "password")
            s.password = value;
        else if (field == "database")
            s.database = value;
        else
            s.caFile = server.otherCaFile();
        const SendOutcome outcome = send(path, s);
        QCOMPARE(outcome.failure, said.contains("%1") ? said.arg(server.otherCaFile()) : said);
        QCOMPARE(outcome.sent, 0);
        QVERIFY(outcome.waiting >= 1);
        QCOMPARE(serverCount(server), 0);
    }

    // Killed right after the server's commit, before the outbox knew: the
    // next start sends the rest, and that one attempt is not doubled.
    void killedMidSendSendsOnceAfterRestart()
    {
        // Four exam-2 attempts with scores 500 to 503, each ended a minute after the one before.
        const QString path = seat("killed");
        for (int i = 0; i < 4; ++i)
            QVERIFY(record(path, attempt(2, 500 + i, 50 - i)));
        // The test binary reruns itself through main's --send-and-die branch. The last argument,
        // killAfter, is appended at each start.
        const QStringList args{"--send-and-die", path, QString::number(server.port()), server.caFile()};
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), args + QStringList{"2"});
        QVERIFY(child.waitForFinished(60000));
        // SIGKILL ends the child without a normal exit, so QProcess reports a crash.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // The first attempt was sent and marked; the second reached the server but was not marked.
        QCOMPARE(serverCount(server, "exam = 2"), 2);
        QCOMPARE(waiting(path), 3); // the second attempt is on the server and still queued
        // A killAfter of 0 never triggers the kill, so this run sends the three still queued.
        child.start(QCoreApplication::applicationFilePath(), args + QStringList{"0"});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(waiting(path), 0);
        // The count is 4, not 5: the resent second attempt was not stored twice. Its answers were
        // not doubled either: 4 attempts with 3 answers each make 12.
        QCOMPARE(serverCount(server, "exam = 2"), 4);
        PgConnection admin;
        QString error;
        QVERIFY(server.admin(admin, &error));
        QCOMPARE(admin.exec(QStringLiteral("SELECT count(*) FROM quillmark.answers a JOIN quillmark.attempts t "
                                           "ON t.uuid = a.attempt WHERE t.exam = 2")).toInt(0, 0), 12);
    }

    // One candidate on two seats: each sees both seats' attempts, once.
    void twoSeatsShareOneHistory()
    {
        // The first seat holds scores 610 (under an older category name) and 620; the second seat
        // holds 630.
        const QString first = seat("seat1"), second = seat("seat2");
        QVERIFY(record(first, attempt(3, 610, 300, "Networking (old name)")));
        QVERIFY(record(first, attempt(3, 620, 200)));
        QVERIFY(record(second, attempt(3, 630, 100)));
        QCOMPARE(send(first, ann()).failure, QString());
        QCOMPARE(send(second, ann()).failure, QString());
        // bob's attempt is on the server too, and never reaches ann's seats.
        QVERIFY(record(seat("bob"), attempt(3, 999, 10)));
        QCOMPARE(send(seat("bob"), server.seat("bob", "bob-pass")).failure, QString());

        // For each seat, the local records get their UUIDs from the outbox, keyed by row id,
        // before merging with the server's copies. Each of 610, 620 and 630 must appear once, and
        // bob's 999 must not appear.
        for (const QString &path : {first, second}) {
            history::HistoryStore store(path);
            QString error;
            QVERIFY(store.open(&error));
            QList<history::AttemptRecord> local = store.attempts(QStringLiteral("full"), &error);
            Outbox outbox(path);
            QVERIFY(outbox.open(&error));
            const auto uuids = outbox.uuids(&error);
            for (auto &a : local)
                a.uuid = uuids.value(a.id);
            PgConnection db;
            QVERIFY2(db.open(ann(), &error), qPrintable(error));
            QList<history::AttemptRecord> remote;
            QVERIFY2(fetchOwnAttempts(db, QStringLiteral("full"), &remote, &error), qPrintable(error));
            QList<history::AttemptRecord> merged = mergeAttempts(local, remote);
            QList<int> scores;
            for (const auto &a : merged)
                if (a.exam == 3)
                    scores << a.score;
            QCOMPARE(scores, (QList<int>{610, 620, 630}));
            // The server's copy carries its answers: readiness follows the
            // candidate (the answer looked at counts for nothing).
            const QList<history::Readiness> readiness = history::readinessOf(
                QList<history::AttemptRecord>(remote.begin(), remote.end()));
            QCOMPARE(readiness.size(), 1);
            QCOMPARE(readiness[0].answered, 2 * int(remote.size()));
            QCOMPARE(readiness[0].description, QStringLiteral("Networking"));
        }
    }

    // The same attempts give the same readiness on every path: the history
    // file as it records them, the merged view in memory, and the class
    // server as it takes them from the candidate's own login and reports
    // them to the instructor.
    void oneReadinessRuleOnEveryPath()
    {
        // right, answered, percent, judged and ready are the category-0 readiness expected for the
        // case's runs.
        struct Case {
            const char *name;
            QList<Run> runs; // oldest first, a day apart
            int right, answered, percent;
            bool judged, ready;
        };
        // Traces: "the newest fifty" takes the last two runs, 30 of 30 right plus 8 of 20 right,
        // giving 38/50 = 76%. Show Answer removes 10 of the 25 answers, leaving 10 right of 15
        // answered (66% truncated), and 15 < 20 is not judged. The ready flags show that 75 is not
        // ready while 76 and 80 are.
        const QList<Case> cases{
            {"twenty answers are judged", {{Kind::Exam, 20, 16}}, 16, 20, 80, true, true},
            {"nineteen are too few", {{Kind::Exam, 19, 19}}, 19, 19, 100, false, false},
            {"a retake does not count", {{Kind::Exam, 20, 14}, {Kind::Retake, 20, 20}}, 14, 20, 70, true, false},
            {"a practice session does not count", {{Kind::Exam, 20, 15}, {Kind::Practice, 30, 30}}, 15, 20, 75, true, false},
            {"an exam cut short does not count", {{Kind::CutShort, 20, 20}, {Kind::Exam, 12, 12}}, 12, 12, 100, false, false},
            {"Show Answer takes the answer out; the percent is cut", {{Kind::Exam, 25, 20, 10}}, 10, 15, 66, false, false},
            {"unanswered is not wrong", {{Kind::Exam, 20, 20, 0, 10}}, 20, 20, 100, true, true},
            {"the newest fifty", {{Kind::Exam, 30, 0}, {Kind::Exam, 20, 8}, {Kind::Exam, 30, 30}}, 38, 50, 76, true, true},
            {"nothing that counts", {{Kind::Retake, 25, 25}, {Kind::Practice, 25, 25}}, 0, 0, 0, false, false},
        };
        // Returns whether the readiness matches the case, together with a line naming the case,
        // the path and the values actually got, used as the failure message.
        const auto same = [](const char *path, const history::Readiness &got, const Case &c) {
            const QString what = QStringLiteral("%1, %2: %3/%4 %5% judged %6 ready %7")
                                     .arg(QLatin1String(c.name), QLatin1String(path))
                                     .arg(got.right).arg(got.answered).arg(got.percent)
                                     .arg(got.judged).arg(got.ready);
            return std::make_pair(got.right == c.right && got.answered == c.answered && got.percent == c.percent
                                      && got.judged == c.judged && got.ready == c.ready,
                                  what);
        };
        // Falls back to a default-constructed Readiness when there is no category-0 entry; the
        // "nothing that counts" case must match that.
        const auto category0 = [](const QList<history::Readiness> &list) {
            for (const history::Readiness &r : list)
                if (r.category == 0)
                    return r;
            return history::Readiness{};
        };

        PgConnection admin;
        QString error;
        QVERIFY2(server.admin(admin, &error), qPrintable(error));
        // buildReport below reads the server through this instructor login. Each case then gets
        // its own candidate login, rule0 to rule8.
        QVERIFY2(admin.run(QStringLiteral("CREATE ROLE teacher LOGIN PASSWORD 'teacher-pw' IN ROLE quillmark_instructor"),
                           {}, &error),
                 qPrintable(error));
        const QString path = seat("rule");
        // Starts 30 days back; run i ends i days later, so each case's runs stay oldest first.
        const QDateTime start = QDateTime::currentDateTime().addDays(-30);
        QHash<QString, QList<history::AttemptRecord>> sent;
        for (int n = 0; n < cases.size(); ++n) {
            const QString login = QStringLiteral("rule%1").arg(n);
            QVERIFY2(admin.run(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pw' IN ROLE quillmark_candidate").arg(login),
                               {}, &error),
                     qPrintable(error));
            PgConnection candidate;
            QVERIFY2(candidate.open(server.seat(login, QStringLiteral("pw")), &error), qPrintable(error));
            for (int i = 0; i < cases[n].runs.size(); ++i) {
                history::AttemptRecord a = attemptOf(login, cases[n].runs[i], start.addDays(i));
                // All cases share one history file and are told apart by candidate login. Each
                // record is also sent directly with sendAttempt, without the outbox.
                QVERIFY(record(path, a));
                QVERIFY2(sendAttempt(candidate, a, &error), qPrintable(error));
                sent[login].append(a);
            }
        }

        history::HistoryStore store(path);
        QVERIFY2(store.open(&error), qPrintable(error));
        PgConnection teacher;
        QVERIFY2(teacher.open(server.seat(QStringLiteral("teacher"), QStringLiteral("teacher-pw")), &error), qPrintable(error));
        ClassReport report;
        QVERIFY2(buildReport(teacher, QDateTime::currentDateTimeUtc(), &report, &error), qPrintable(error));
        for (int n = 0; n < cases.size(); ++n) {
            const QString login = QStringLiteral("rule%1").arg(n);
            const auto file = same("history file", category0(store.readiness(QStringLiteral("full"), login, &error)), cases[n]);
            QVERIFY2(file.first, qPrintable(file.second));
            const auto memory = same("in memory", category0(history::readinessOf(sent[login])), cases[n]);
            QVERIFY2(memory.first, qPrintable(memory.second));
            const auto row = std::find_if(report.rows.cbegin(), report.rows.cend(),
                                          [&](const CandidateRow &r) { return r.login == login; });
            QVERIFY(row != report.rows.cend());
            const auto onServer = same("class report", category0(row->readiness), cases[n]);
            QVERIFY2(onServer.first, qPrintable(onServer.second));
        }
    }

    // The sender's thread: the caller's event loop runs on while a server
    // that never answers keeps the sender waiting.
    void theCallerNeverWaitsForTheNetwork()
    {
        // The listener accepts connections and never replies, so the sender can only time out.
        QTcpServer silent; // accepts and says nothing
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString path = seat("silent");
        QVERIFY(record(path, attempt(1, 500, 1)));
        ClassSender sender(path);
        QSignalSpy status(&sender, &ClassSender::statusChanged);
        ServerSettings s = ann();
        s.port = silent.serverPort();
        QElapsedTimer clock;
        clock.start();
        sender.setSettings(s);
        // setSettings must return within 200 ms even though a send starts; the network work runs
        // on the sender's thread.
        QVERIFY(clock.elapsed() < 200);
        QVERIFY(sender.isSending());
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(!sender.isSending(), 20000);
        // About five seconds of waiting would give some 50 ticks at 100 ms; requiring 30 shows the
        // event loop kept running.
        QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks))); // about 5 s of ticks at 100 ms
        QCOMPARE(sender.waiting(), 1);
        QCOMPARE(sender.statusText(),
                 QStringLiteral("1 attempt waiting to be sent to the class server. Last try: the server at localhost port "
                                "%1 did not answer within 5 seconds.")
                     .arg(silent.serverPort()));
        // Pointed at the real server, it sends.
        sender.setSettings(ann());
        QTRY_VERIFY_WITH_TIMEOUT(!sender.isSending() && sender.waiting() == 0, 20000);
        QCOMPARE(sender.statusText(), QString());
        // Both sends together must have emitted statusChanged at least four times.
        QVERIFY(status.size() >= 4);
    }
};

// Six arguments (program, flag, history path, port, CA file, killAfter) select the child role;
// that process only sends and never runs the tests.
int main(int argc, char *argv[])
{
    if (argc == 6 && QByteArray(argv[1]) == "--send-and-die") {
        QCoreApplication app(argc, argv);
        return sendAndDie(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]),
                          QByteArray(argv[5]).toInt());
    }
    QCoreApplication app(argc, argv);
    TestClassOutbox test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_class_outbox.moc"
