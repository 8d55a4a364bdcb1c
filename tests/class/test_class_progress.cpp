// The Progress window of a class's seat, against a PostgreSQL server started
// by the test: one candidate on two seats sees both seats' attempts once,
// what waits for the server is told with a way to send it, and Delete
// History says that it deletes this computer's history only.

#include "pg_server.h"

#include "../results/history_fixture.h"
#include "../results/results_fixture.h"

#include "classroom/class_sender.h"
#include "classroom/class_sync.h"
#include "classroom/outbox.h"
#include "results/progress_window.h"

#include <QAction>
#include <QProgressBar>
#include <QTableView>

using namespace quizdesk;
using namespace quizdesk::classroom;
using namespace quizdesk::test;

namespace {

ui::FormBase *openProgress()
{
    ui::FormBase *main = ui::windows().show(QStringLiteral("Form1"));
    main->findChild<QAction *>(QStringLiteral("menuFileSubProgress"))->trigger();
    return visibleWindow("frmProgress");
}

QStringList scoresShown(ui::FormBase *progress)
{
    const QAbstractItemModel *model = progress->findChild<QTableView *>(QStringLiteral("grdAttempts"))->model();
    QStringList scores;
    for (int row = 0; row < model->rowCount(); ++row)
        scores << model->index(row, 3).data().toString();
    return scores;
}

// Sends the outbox of the history file of the data folder in use.
QString sendOutboxOfThisSeat(const ServerSettings &settings)
{
    Outbox outbox(history::historyFilePath());
    QString error;
    if (!outbox.open(&error))
        return error;
    PgConnection db;
    return sendOutbox(db, settings, outbox).failure;
}

} // namespace

class TestClassProgress : public QObject {
    Q_OBJECT
    PgServer server;
    bool serverRuns = false;

private slots:
    void initTestCase()
    {
        registerWindowsOnce();
        // The window this test links, not the module's copy of it.
        ui::windows().add(QStringLiteral("frmProgress"), [] { return new ProgressWindow; });
        QString why;
        serverRuns = server.start(&why);
        if (!serverRuns) {
            qWarning("No PostgreSQL: %s", qPrintable(why));
            return;
        }
        QVERIFY2(server.makeClass({QStringLiteral("ann")}, &why), qPrintable(why));
    }

    void cleanup()
    {
        classSender().setSettings({});
        QTRY_VERIFY(!classSender().isSending());
        resetProgram();
    }

    void eachSeatShowsBothSeatsAttemptsOnce()
    {
        if (!serverRuns)
            QSKIP("PostgreSQL is not installed; scripts/install-deps.sh installs it");
        const ServerSettings ann = server.seat(QStringLiteral("ann"), QStringLiteral("ann-pass"));
        FixtureBank first;
        addToHistory({attempt(1, "2026-03-01T10:00:00Z", 600, answersOf(0, 10, 10)),
                      attempt(1, "2026-03-02T10:00:00Z", 650, answersOf(0, 12, 8))});
        QCOMPARE(sendOutboxOfThisSeat(ann), QString());
        {
            FixtureBank second; // the data folder of the other seat while it lives
            addToHistory({attempt(2, "2026-03-03T10:00:00Z", 700, answersOf(0, 20, 0))});
            QCOMPARE(sendOutboxOfThisSeat(ann), QString());

            classSender().setSettings(ann);
            ui::FormBase *progress = openProgress();
            QTRY_COMPARE(scoresShown(progress), (QStringList{"700/1000", "650/1000", "600/1000"}));
            // The first seat's answers count here too: the newest 50 of 60, 32 right.
            QCOMPARE(labelText(progress, "lblAnswers_0"), QStringLiteral("32 of 50"));
            QCOMPARE(labelText(progress, "lblClassStatus"),
                     QStringLiteral("This seat sends its attempts to the class server at %1; your attempts on other "
                                    "seats are shown too.")
                         .arg(ann.where()));
            // Opened again: nothing twice, and the copies are never sent back.
            ui::windows().discard(QStringLiteral("frmProgress"));
            progress = openProgress();
            QTRY_VERIFY(!classSender().isFetching());
            QCOMPARE(scoresShown(progress), (QStringList{"700/1000", "650/1000", "600/1000"}));
            QString error;
            Outbox outbox(history::historyFilePath());
            QVERIFY(outbox.open(&error));
            QCOMPARE(outbox.waiting(&error), 0);
            ui::windows().discard(QStringLiteral("frmProgress"));
        }
        ui::FormBase *progress = openProgress();
        QTRY_COMPARE(scoresShown(progress), (QStringList{"700/1000", "650/1000", "600/1000"}));
        PgConnection admin;
        QString error;
        QVERIFY(server.admin(admin, &error));
        QCOMPARE(admin.exec(QStringLiteral("SELECT count(*) FROM quillmark.attempts")).toInt(0, 0), 3);
    }

    void waitingAttemptsAreToldAndSentOnRequest()
    {
        if (!serverRuns)
            QSKIP("PostgreSQL is not installed; scripts/install-deps.sh installs it");
        FixtureBank seat;
        addToHistory({attempt(1, "2026-04-01T10:00:00Z", 500, answersOf(1, 5, 5))});
        ServerSettings wrong = server.seat(QStringLiteral("ann"), QStringLiteral("not-the-password"));
        classSender().setSettings(wrong);
        QTRY_VERIFY(!classSender().isSending());
        DialogRecorder dialogs;
        ui::FormBase *progress = openProgress();
        QTRY_VERIFY(!classSender().isFetching());
        const QString status = labelText(progress, "lblClassStatus");
        QVERIFY2(status.startsWith(QStringLiteral("1 attempt waiting to be sent to the class server. Last try: the server "
                                                  "refused the password for user ann.")),
                 qPrintable(status));
        QVERIFY(progress->findChild<QPushButton *>(QStringLiteral("cmdSendNow"))->isVisible());

        // Delete History says what stays on the server and what is lost.
        dialogs.answers.enqueue(platform::Answer::No);
        click(progress, "cmdDeleteHistory");
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text,
                 QStringLiteral("Delete every recorded attempt? This cannot be undone.\n\nOnly the history on this "
                                "computer is deleted: the class server keeps the attempts sent to it, and yours show here "
                                "again while this seat is connected to it.\n\n1 attempt not sent to the class server yet "
                                "will never reach it."));

        // With the right password, Send Now sends it and the line says so.
        const ServerSettings ann = server.seat(QStringLiteral("ann"), QStringLiteral("ann-pass"));
        classSender().setSettings(ann);
        QTRY_VERIFY(!classSender().isSending());
        addToHistory({attempt(1, "2026-04-02T10:00:00Z", 550, answersOf(1, 6, 4))});
        click(progress, "cmdSendNow");
        QTRY_VERIFY(!classSender().isSending() && classSender().waiting() == 0);
        QVERIFY(!progress->findChild<QPushButton *>(QStringLiteral("cmdSendNow"))->isVisible());
        PgConnection admin;
        QString error;
        QVERIFY(server.admin(admin, &error));
        QCOMPARE(admin.exec(QStringLiteral("SELECT count(*) FROM quillmark.attempts WHERE score IN (500, 550)")).toInt(0, 0),
                 2);
    }
};

QTEST_MAIN(TestClassProgress)
#include "test_class_progress.moc"
