// quizdesk-class against a PostgreSQL server started by the test: the schema
// and its versions, logins, row-level security tried from a candidate's own
// connection, and the report against a fixture worked out by hand.

#include "pg_server.h"

#include "classroom/class_schema.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace quizdesk::classroom;

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

Run tool(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(QUIZDESK_CLASS_TOOL), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestClassServer : public QObject {
    Q_OBJECT
    PgServer server;
    QString uri;

    void connectAs(PgConnection &db, const QString &user, const QString &password)
    {
        QString error;
        QVERIFY2(db.open(server.seat(user, password), &error), qPrintable(error));
    }
    // An attempt as `owner` sent it, `daysAgo` days back.
    QString addAttempt(PgConnection &db, const QString &owner, int exam, int score, int daysAgo, bool finished = true,
                       bool retake = false)
    {
        PgResult r;
        QString error;
        if (!db.run(QStringLiteral(
                        "INSERT INTO quillmark.attempts (uuid, owner, edition, exam, candidate, started, ended, seconds_used, "
                        "paused_seconds, pauses, score, passed, question_count, retake, finished) VALUES (gen_random_uuid(), "
                        "$1, 'full', $2, $3, now() - make_interval(days => $4::int, hours => 2), "
                        "now() - make_interval(days => $4::int, hours => 1), 3600, 0, 0, $5, $5 >= 760, 10, $6, $7) "
                        "RETURNING uuid"),
                    {param(owner), param(exam), param(owner.toUpper()), param(daysAgo), param(score), param(retake),
                     param(finished)},
                    &error, &r)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        const QString uuid = r.text(0, 0);
        db.run(QStringLiteral("INSERT INTO quillmark.category_results (attempt, owner, category, description, right_count, "
                              "total) VALUES ($1, $2, 0, 'Networking', 0, 0), ($1, $2, 1, 'Security', 0, 0)"),
               {param(uuid), param(owner)}, &error);
        return uuid;
    }
    // `count` answers in `category`, the first `right` of them right, after
    // the attempt's existing ones; `shown` of the right ones with Show Answer.
    void addAnswers(PgConnection &db, const QString &uuid, const QString &owner, int category, int count, int right,
                    int shown = 0)
    {
        QString error;
        QVERIFY2(db.run(QStringLiteral(
                            "INSERT INTO quillmark.answers (attempt, owner, position, question_id, category, marked, is_right, "
                            "show_answer, flagged) SELECT $1, $2, "
                            "coalesce((SELECT max(position) FROM quillmark.answers WHERE attempt = $1), 0) + n, 1000 + n, $3, "
                            "'1', n <= $4, n <= $5, false FROM generate_series(1, $6) n"),
                        {param(uuid), param(owner), param(category), param(right), param(shown), param(count)}, &error),
                 qPrintable(error));
    }

private slots:
    void initTestCase()
    {
        QString why;
        if (!server.start(&why))
            QSKIP(qPrintable(why));
        QVERIFY2(server.createDatabase(QStringLiteral("class"), &why), qPrintable(why));
        uri = server.adminUri();
    }

    void initMakesAndKeepsTheSchema()
    {
        Run r = tool({"init", uri});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("The class database is ready: schema version 2, roles "
                                                 "quillmark_candidate and quillmark_instructor."));
        r = tool({"init", uri});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("The class database is already at schema version 2."));

        // A second class on the same server shares the roles.
        QString error;
        QVERIFY2(server.createDatabase(QStringLiteral("other"), &error), qPrintable(error));
        QCOMPARE(tool({"init", server.adminUri(QStringLiteral("other"))}).exitCode, 0);

        PgConnection db;
        QVERIFY2(server.admin(db, &error, QStringLiteral("other")), qPrintable(error));
        // A class at version 1 (before the counted answers were kept apart),
        // with an attempt already sent: the report asks for init, which
        // brings it up to date and takes the answers in.
        const QString sent = addAttempt(db, "ann", 1, 800, 1);
        addAnswers(db, sent, "ann", 0, 3, 2);
        addAnswers(db, sent, "ann", 1, 2, 1, 1);
        for (const char *sql : {"DROP TABLE quillmark.readiness_runs", "DROP TRIGGER answers_keep_readiness ON quillmark.answers",
                                "DROP FUNCTION quillmark.keep_readiness_runs()", "UPDATE quillmark.schema_version SET version = 1"})
            QVERIFY2(db.run(QString::fromLatin1(sql), {}, &error), qPrintable(error));
        r = tool({"report", server.adminUri(QStringLiteral("other"))});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("quizdesk-class: the class database has schema version 1, older than this "
                                       "program's 2; an administrator brings it up to date with quizdesk-class init "
                                       "(the attempts stay).\n"));
        r = tool({"init", server.adminUri(QStringLiteral("other"))});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("The class database was brought up to schema version 2."));
        PgResult runs = db.exec(QStringLiteral("SELECT category, rights FROM quillmark.readiness_runs ORDER BY category"));
        QCOMPARE(runs.rows(), 2);
        QCOMPARE(runs.text(0, 1), QStringLiteral("011")); // the last question first
        QCOMPARE(runs.text(1, 1), QStringLiteral("0"));   // the shown one left out
        QCOMPARE(db.exec(QStringLiteral("SELECT count(*) FROM pg_policies WHERE tablename = 'readiness_runs'")).toInt(0, 0), 3);
        QCOMPARE(tool({"report", server.adminUri(QStringLiteral("other"))}).exitCode, 0);

        QVERIFY(db.run(QStringLiteral("UPDATE quillmark.schema_version SET version = 7"), {}, &error));
        r = tool({"init", server.adminUri(QStringLiteral("other"))});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("quizdesk-class: the class database has schema version 7, newer than this "
                                       "program's 2; it is left as it is.\n"));
        r = tool({"report", server.adminUri(QStringLiteral("other"))});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count('\n'), 1);
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("nothing") << QStringList{} << "Usage:";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command frobnicate.";
        QTest::newRow("init without URI") << QStringList{"init"} << "init takes one URI.";
        QTest::newRow("password in URI") << QStringList{"report", "postgresql://ann:secret@localhost/class"}
                                         << "the URI holds a password";
        QTest::newRow("password keyword") << QStringList{"init", "host=localhost password=secret"}
                                          << "the URI holds a password";
        QTest::newRow("password option") << QStringList{"add-candidate", "ann", "--password=secret"}
                                         << "a password is never taken on the command line";
        QTest::newRow("bad login") << QStringList{"add-candidate", "Robert'); DROP TABLE x;--"}
                                   << "is not a login this tool makes";
        QTest::newRow("csv without file") << QStringList{"report", "postgresql:///class", "--csv"}
                                          << "--csv needs a file name.";
    }
    void wrongArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const Run r = tool(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(!r.err.contains(QLatin1String("secret")) || said.contains(QLatin1String("password")));
    }

    void loginsAreAddedAndRemoved()
    {
        Run r = tool({"add-candidate", uri, "ann", "--password-stdin"}, "ann-pass\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("Candidate ann added."));
        r = tool({"add-candidate", uri, "bob"});
        QCOMPARE(r.exitCode, 0);
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("^Candidate bob added. Password \\(shown this once\\): (\\S{20})\n$")).match(r.out);
        QVERIFY2(shown.hasMatch(), qPrintable(r.out));
        PgConnection bob;
        connectAs(bob, QStringLiteral("bob"), shown.captured(1));
        QCOMPARE(tool({"add-instructor", uri, "ivy", "--password-stdin"}, "ivy-pass\n").exitCode, 0);

        // The server refuses: one line, status 1.
        r = tool({"add-candidate", uri, "ann", "--password-stdin"}, "again\n");
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("quizdesk-class: a login named ann already exists on the server; nothing was changed.\n"));
        r = tool({"remove", uri, PgServer::kAdmin});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QLatin1String("is neither a candidate nor an instructor")));
        r = tool({"report", QStringLiteral("postgresql://localhost:%1/class?user=nobody_here&sslmode=disable")
                                .arg(PgServer::freePort())});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(QLatin1String("nothing answers at localhost port")), qPrintable(r.err));

        // The environment names the server when no URI is given.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGHOST", server.socketDir());
        env.insert("PGPORT", QString::number(server.port()));
        env.insert("PGUSER", PgServer::kAdmin);
        env.insert("PGDATABASE", "class");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUIZDESK_CLASS_TOOL), {"add-candidate", "cat", "--password-stdin"});
        p.write("cat-pass\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
    }

    // Raw SQL from each login's own connection: the policies, not the
    // program, keep the candidates apart.
    void rowLevelSecurity()
    {
        PgConnection ann, bob, ivy;
        connectAs(ann, QStringLiteral("ann"), QStringLiteral("ann-pass"));
        connectAs(ivy, QStringLiteral("ivy"), QStringLiteral("ivy-pass"));
        PgConnection admin;
        QString error;
        QVERIFY(server.admin(admin, &error));
        // bob's password was generated; sign him in with a known one.
        QVERIFY(admin.run(QStringLiteral("ALTER ROLE bob PASSWORD 'bob-pass'"), {}, &error));
        connectAs(bob, QStringLiteral("bob"), QStringLiteral("bob-pass"));

        const QString insert = QStringLiteral(
            "INSERT INTO quillmark.attempts (uuid, edition, exam, candidate, started, ended, seconds_used, paused_seconds, "
            "pauses, score, passed, question_count, retake, finished%1) VALUES ($1, 'full', 1, 'x', now(), now(), 1, 0, 0, "
            "500, false, 1, false, true%2)");
        const QString annAttempt = QStringLiteral("11111111-1111-4111-8111-111111111111");
        const QString bobAttempt = QStringLiteral("22222222-2222-4222-8222-222222222222");
        QVERIFY2(ann.run(insert.arg("", ""), {param(annAttempt)}, &error), qPrintable(error));
        QVERIFY2(bob.run(insert.arg("", ""), {param(bobAttempt)}, &error), qPrintable(error));
        // A row claimed for someone else is refused.
        PgResult r = ann.exec(insert.arg(", owner", ", 'bob'"), {param("33333333-3333-4333-8333-333333333333")});
        QVERIFY(!r.ok());
        QCOMPARE(r.sqlState(), QStringLiteral("42501"));
        // Answers hung on another candidate's attempt are refused.
        r = ann.exec(QStringLiteral("INSERT INTO quillmark.answers (attempt, position, question_id, category, marked, "
                                    "is_right, show_answer, flagged) VALUES ($1, 1, 1, 0, '1', true, false, false)"),
                     {param(bobAttempt)});
        QVERIFY(!r.ok());
        QCOMPARE(r.sqlState(), QStringLiteral("23503"));

        // The answers readiness counts are kept under the sender's own login;
        // a row of them claimed for someone else is refused too.
        QVERIFY2(ann.run(QStringLiteral("INSERT INTO quillmark.answers (attempt, position, question_id, category, marked, "
                                        "is_right, show_answer, flagged) VALUES ($1, 1, 1, 0, '1', true, false, false)"),
                         {param(annAttempt)}, &error),
                 qPrintable(error));
        const QString run = QStringLiteral("INSERT INTO quillmark.readiness_runs (attempt, edition, category, ended, "
                                           "last_position, rights%1) VALUES ($1, 'full', 0, now(), 2, '1'%2)");
        r = ann.exec(run.arg(", owner", ", 'bob'"), {param(bobAttempt)});
        QCOMPARE(r.sqlState(), QStringLiteral("42501"));
        QVERIFY2(bob.run(run.arg("", ""), {param(bobAttempt)}, &error), qPrintable(error));
        r = ann.exec(QStringLiteral("SELECT owner, rights FROM quillmark.readiness_runs"));
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("ann"));
        r = ivy.exec(QStringLiteral("SELECT owner FROM quillmark.readiness_runs ORDER BY owner"));
        QCOMPARE(r.rows(), 2);
        QCOMPARE(r.text(1, 0), QStringLiteral("bob"));
        QCOMPARE(ivy.exec(run.arg("", ""), {param(annAttempt)}).sqlState(), QStringLiteral("42501"));

        // Reading: each their own; bob's row is not there for ann at all.
        r = ann.exec(QStringLiteral("SELECT uuid, owner FROM quillmark.attempts"));
        QVERIFY(r.ok());
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, 0), annAttempt);
        r = ann.exec(QStringLiteral("SELECT count(*) FROM quillmark.attempts WHERE uuid = $1"), {param(bobAttempt)});
        QCOMPARE(r.toInt(0, 0), 0);

        // Changing or deleting: refused outright, one's own rows as well.
        for (PgConnection *who : {&ann, &bob, &ivy})
            for (const QString &sql : {QStringLiteral("UPDATE quillmark.attempts SET score = 1000"),
                                       QStringLiteral("UPDATE quillmark.attempts SET owner = current_user"),
                                       QStringLiteral("DELETE FROM quillmark.attempts"),
                                       QStringLiteral("DELETE FROM quillmark.answers"),
                                       QStringLiteral("UPDATE quillmark.readiness_runs SET rights = '1'"),
                                       QStringLiteral("DELETE FROM quillmark.readiness_runs"),
                                       QStringLiteral("TRUNCATE quillmark.attempts CASCADE"),
                                       QStringLiteral("ALTER TABLE quillmark.attempts DISABLE ROW LEVEL SECURITY")}) {
                r = who->exec(sql);
                QVERIFY2(!r.ok(), qPrintable(sql));
                QVERIFY2(r.sqlState() == QLatin1String("42501"), qPrintable(sql + ": " + r.sqlState()));
            }

        // The instructor reads everything and adds nothing.
        r = ivy.exec(QStringLiteral("SELECT owner FROM quillmark.attempts ORDER BY owner"));
        QVERIFY(r.ok());
        QCOMPARE(r.rows(), 2);
        QCOMPARE(r.text(0, 0), QStringLiteral("ann"));
        QCOMPARE(r.text(1, 0), QStringLiteral("bob"));
        r = ivy.exec(insert.arg("", ""), {param("44444444-4444-4444-8444-444444444444")});
        QCOMPARE(r.sqlState(), QStringLiteral("42501"));

        // Removing a candidate keeps what they sent.
        bob.close();
        QCOMPARE(tool({"remove", uri, "bob"}).exitCode, 0);
        PgConnection gone;
        QVERIFY(!gone.open(server.seat(QStringLiteral("bob"), QStringLiteral("bob-pass")), &error));
        r = ivy.exec(QStringLiteral("SELECT count(*) FROM quillmark.attempts WHERE owner = 'bob'"));
        QCOMPARE(r.toInt(0, 0), 1);
        QCOMPARE(tool({"add-candidate", uri, "bob", "--password-stdin"}, "bob-pass\n").exitCode, 0);

        // Clean slate for the report.
        QVERIFY(admin.run(QStringLiteral("TRUNCATE quillmark.attempts, quillmark.answers, quillmark.category_results, "
                                          "quillmark.readiness_runs"), {}, &error));
    }

    // Worked out by hand:
    // ann: exam 1 scored 880 (15 days ago), 700 (10), 820 (3); a retake of 950
    // (2) and an exam 2 not finished (1) count toward neither last nor best,
    // nor toward readiness.
    //   Networking: 14 of 16 (10 days) + 4 of 4 (3) = 18 of 20, 90 %, ready
    //   (with the retake's 0 of 6 it would be 69 %).
    //   Security: 0 of 2 (10 days) + 1 of 1 counted (3 days; one answer shown)
    //   = 1 of 3, 33 %, too few to judge.
    // bob: exam 1 scored 300 (20 days ago) and 900 (4): Networking 30 wrong, then
    //   50 right: the last 50 are all right, 100 %; Security 4 of 4, too few.
    void reportAgainstAFixture()
    {
        PgConnection admin;
        QString error;
        QVERIFY(server.admin(admin, &error));
        addAttempt(admin, "ann", 1, 880, 15);
        QString a = addAttempt(admin, "ann", 1, 700, 10);
        addAnswers(admin, a, "ann", 0, 16, 14);
        addAnswers(admin, a, "ann", 1, 2, 0);
        a = addAttempt(admin, "ann", 1, 820, 3);
        addAnswers(admin, a, "ann", 0, 4, 4);
        addAnswers(admin, a, "ann", 1, 2, 2, 1);
        a = addAttempt(admin, "ann", 1, 950, 2, true, true);
        addAnswers(admin, a, "ann", 0, 6, 0);
        a = addAttempt(admin, "ann", 2, 0, 1, false);
        addAnswers(admin, a, "ann", 1, 2, 2);
        a = addAttempt(admin, "bob", 1, 300, 20);
        addAnswers(admin, a, "bob", 0, 30, 0);
        a = addAttempt(admin, "bob", 1, 900, 4);
        addAnswers(admin, a, "bob", 0, 50, 50);
        addAnswers(admin, a, "bob", 1, 4, 4);

        const QString csv = server.folder() + "/report.csv";
        // The instructor runs it with their own login.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", "ivy-pass");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUIZDESK_CLASS_TOOL),
                {"report", QStringLiteral("postgresql://ivy@localhost:%1/class?sslmode=verify-full&sslrootcert=%2")
                               .arg(server.port())
                               .arg(server.caFile()),
                 "--csv", csv});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        const QStringList lines = out.split('\n');
        QCOMPARE(lines[0].simplified(), QStringLiteral("Login Name Edition Attempts Exam 1 last/best Ready C1 C2 Days idle"));
        QCOMPARE(lines[1].simplified(), QStringLiteral("bob BOB full 2 900/900 1/2 100* (100) 4"));
        QCOMPARE(lines[2].simplified(), QStringLiteral("ann ANN full 5 820/880 1/2 90* (33) 1"));
        QVERIFY2(out.contains(QLatin1String("in brackets, fewer than 20 answers: too few to judge")), qPrintable(out));
        QVERIFY(out.contains(QLatin1String("C1  Networking\nC2  Security\n")));

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // spreadsheets then read it as UTF-8
        const QStringList rows = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], QStringLiteral("Login,Name,Edition,Attempts,Exam 1 last,Exam 1 best,Ready categories,"
                                         "Networking (%),Networking answers,Networking verdict,Security (%),"
                                         "Security answers,Security verdict,"
                                         "Last activity (UTC),Days idle"));
        QVERIFY2(rows[1].startsWith(QStringLiteral("bob,BOB,full,2,900,900,1,100,50,ready,100,4,too few answers,")),
                 qPrintable(rows[1]));
        QVERIFY2(rows[2].startsWith(QStringLiteral("ann,ANN,full,5,820,880,1,90,20,ready,33,3,too few answers,")),
                 qPrintable(rows[2]));
        QVERIFY(rows[2].endsWith(QStringLiteral(",1")));
    }
};

QTEST_GUILESS_MAIN(TestClassServer)
#include "test_class_server.moc"
