// The Class Server window and the keyring: the password stored and read
// back through a real Secret Service (run by with_keyring.sh in a private
// D-Bus session), or, with no keyring, kept for the run only; never written
// to the settings file. Test Connection against a real server tells what
// happened in plain words without holding the window.

#include "pg_server.h"
#include "support/recorders.h"

#include "classroom/class_keyring.h"
#include "classroom/class_schema.h"
#include "classroom/class_sender.h"
#include "classroom/class_settings.h"
#include "classroom/class_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

using namespace quizdesk;
using namespace quizdesk::classroom;

namespace {

bool keyringRuns() { return qEnvironmentVariableIntValue("QUIZDESK_KEYRING") == 1; }

QString readBack(const ServerSettings &s, QString *problem)
{
    QString result;
    bool done = false;
    QObject context;
    readPassword(s, &context, [&](const QString &password, const QString &why) {
        result = password;
        *problem = why;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 20000);
    return result;
}

QString store(const ServerSettings &s, const QString &password)
{
    QString problem = QStringLiteral("(not answered)");
    QObject context;
    storePassword(s, password, &context, [&](const QString &why) { problem = why; });
    QTest::qWaitFor([&] { return problem != QLatin1String("(not answered)"); }, 20000);
    return problem;
}

} // namespace

class TestClassWindow : public QObject {
    Q_OBJECT
    PgServer server;
    bool serverRuns = false;

private slots:
    void initTestCase()
    {
        QString why;
        serverRuns = server.start(&why);
        if (!serverRuns)
            qWarning("No PostgreSQL: %s", qPrintable(why));
        else
            QVERIFY2(server.makeClass({QStringLiteral("ann")}, &why), qPrintable(why));
    }

    void passwordInTheKeyringOrForThisRun()
    {
        ServerSettings s;
        s.host = QStringLiteral("class.example");
        s.database = QStringLiteral("class");
        s.user = QStringLiteral("ann");
        QString problem;
        QVERIFY(readBack(s, &problem).isNull());
        QVERIFY(!problem.isEmpty());

        problem = store(s, QStringLiteral("s3cret \"pass\""));
        if (keyringRuns()) {
            QCOMPARE(problem, QString());
        } else {
            QVERIFY2(problem.startsWith(QLatin1String("no keyring is available on this desktop")), qPrintable(problem));
        }
        // Read back either from the keyring or from this run's memory.
        QCOMPARE(readBack(s, &problem), QStringLiteral("s3cret \"pass\""));
        QCOMPARE(problem, QString());
        forgetPassword(s);
        QTRY_VERIFY_WITH_TIMEOUT(readBack(s, &problem).isNull(), 20000);
    }

    void theWindowTestsSavesAndDisconnects()
    {
        if (!serverRuns)
            QSKIP("PostgreSQL is not installed; scripts/install-deps.sh installs it");
        test::DialogRecorder dialogs;
        ClassWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Class Server"));
        auto text = [&](const char *name) { return window.findChild<QLineEdit *>(QString::fromUtf8(name)); };
        auto push = [&](const char *name) { return window.findChild<QPushButton *>(QString::fromUtf8(name)); };
        QCOMPARE(window.findChild<QSpinBox *>("txtPort")->value(), 5432);
        text("txtServer")->setText("localhost");
        window.findChild<QSpinBox *>("txtPort")->setValue(server.port());
        text("txtDatabase")->setText("class");
        text("txtUser")->setText("ann");
        text("txtPassword")->setText("wrong");
        text("txtCaFile")->setText(server.caFile());
        QCOMPARE(text("txtPassword")->echoMode(), QLineEdit::Password);

        push("cmdTest")->click();
        QVERIFY(!push("cmdTest")->isEnabled()); // answered later, through the event loop
        QTRY_VERIFY_WITH_TIMEOUT(push("cmdTest")->isEnabled(), 20000);
        QCOMPARE(window.statusText(), QStringLiteral("The connection failed: the server refused the password for user ann."));
        text("txtPassword")->setText("ann-pass");
        push("cmdTest")->click();
        QTRY_VERIFY_WITH_TIMEOUT(push("cmdTest")->isEnabled(), 20000);
        QCOMPARE(window.statusText(),
                 QStringLiteral("Connected to localhost:%1/class as ann over TLS. The server holds 0 attempts of yours.")
                     .arg(server.port()));

        // Plain only when unticked, with a warning.
        auto *tls = window.findChild<QCheckBox *>("chkUseTls");
        QVERIFY(window.findChild<QLabel *>("lblTlsWarning")->isHidden());
        tls->setChecked(false);
        QVERIFY(!window.findChild<QLabel *>("lblTlsWarning")->isHidden());
        tls->setChecked(true);

        // A settings file an earlier version left readable by everyone.
        {
            QSettings earlier;
            earlier.setValue(QStringLiteral("class/Server"), QStringLiteral("old.example"));
        }
        const QString settingsFile = QSettings().fileName();
        QVERIFY(QFile::setPermissions(settingsFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        push("cmdSave")->click();
        QTRY_VERIFY_WITH_TIMEOUT(push("cmdSave")->isEnabled(), 20000);
        QCOMPARE(QFile::permissions(settingsFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY2(window.statusText().startsWith(keyringRuns() ? "Saved; the password is kept in the desktop's keyring."
                                                              : "Saved, but no keyring is available on this desktop"),
                 qPrintable(window.statusText()));
        QCOMPARE(classSender().settings().user, QStringLiteral("ann"));
        const ServerSettings saved = loadClassSettings();
        QCOMPARE(saved.host, QStringLiteral("localhost"));
        QCOMPARE(saved.port, server.port());
        QCOMPARE(saved.caFile, server.caFile());
        QFile file(QSettings().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.contains("[class]"));
        QVERIFY(!content.contains("ann-pass"));

        // A second window of the run finds the password again.
        QString problem;
        QCOMPARE(readBack(saved, &problem), QStringLiteral("ann-pass"));

        dialogs.answers.enqueue(platform::Answer::Yes);
        push("cmdDisconnect")->click();
        QCOMPARE(window.statusText(), QStringLiteral("This seat no longer sends attempts to a class server; the password "
                                                     "was removed from the keyring."));
        QVERIFY(!loadClassSettings().isComplete());
        QVERIFY(!classSender().isConnectedSeat());
    }
};

int main(int argc, char *argv[])
{
    // A settings file of the test's own (with_keyring.sh gives one too).
    QTemporaryDir config;
    if (!keyringRuns())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // The names the programs give themselves, so that the settings file is theirs.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmark"));
    QCoreApplication::setApplicationName(QStringLiteral("quizdesk"));
    QApplication app(argc, argv);
    TestClassWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_class_window.moc"
