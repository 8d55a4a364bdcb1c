#include "classroom/class_window.h"

#include "classroom/class_keyring.h"
#include "classroom/class_schema.h"
#include "classroom/class_sender.h"
#include "classroom/class_settings.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

using namespace quizdesk::classroom;

namespace {

QLineEdit *field(const char *name, const QString &accessible)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromUtf8(name));
    edit->setAccessibleName(accessible);
    return edit;
}

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// Connects on a thread of its own and tells the result in a sentence.
QString tryServer(const ServerSettings &settings)
{
    PgConnection db;
    QString error;
    if (!db.open(settings, &error))
        return QStringLiteral("The connection failed: %1.").arg(error);
    const int version = serverSchemaVersion(db, &error);
    if (version == 0)
        return QStringLiteral("Connected, but the database %1 holds no class; the instructor sets it up with "
                              "quizdesk-class init.")
            .arg(settings.database);
    if (version < 0)
        return QStringLiteral("Connected, but user %1 may not read the class (is the login a candidate of it?).").arg(settings.user);
    if (version > kServerSchemaVersion)
        return QStringLiteral("Connected, but the class server was set up by a newer version of the program; this seat "
                              "needs updating.");
    PgResult mine = db.exec(QStringLiteral("SELECT count(*) FROM quillmark.attempts WHERE owner = current_user::text"));
    if (!mine.ok())
        return QStringLiteral("Connected, but user %1 may not read the class (is the login a candidate of it?).").arg(settings.user);
    const int count = mine.toInt(0, 0);
    return QStringLiteral("Connected to %1 as %2%3. The server holds %4 of yours.")
        .arg(settings.where(), settings.user,
             settings.useTls ? (settings.caFile.isEmpty() ? QStringLiteral(" over TLS (the server's certificate not checked)")
                                                          : QStringLiteral(" over TLS"))
                             : QStringLiteral(" without TLS"))
        .arg(count == 1 ? QStringLiteral("1 attempt") : QStringLiteral("%1 attempts").arg(count));
}

} // namespace

ClassWindow::ClassWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClass"));
    setWindowTitle(QStringLiteral("Class Server"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral(
        "Attempts recorded on this computer also go to your training center's server, so that your instructor sees "
        "them and your progress follows you to any seat."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    m_server = field("txtServer", QStringLiteral("Server"));
    m_port = new QSpinBox;
    m_port->setObjectName(QStringLiteral("txtPort"));
    m_port->setAccessibleName(QStringLiteral("Port"));
    m_port->setRange(1, 65535);
    m_port->setValue(5432);
    m_database = field("txtDatabase", QStringLiteral("Database"));
    m_user = field("txtUser", QStringLiteral("User name"));
    m_password = field("txtPassword", QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_useTls = new QCheckBox(QStringLiteral("&Use TLS"));
    m_useTls->setObjectName(QStringLiteral("chkUseTls"));
    m_useTls->setChecked(true);
    m_caFile = field("txtCaFile", QStringLiteral("CA certificate file"));
    m_caFile->setPlaceholderText(QStringLiteral("optional: the server's certificate is then checked"));
    m_browse = button("cmdBrowseCa", QStringLiteral("&Browse..."));
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(m_browse);
    form->addRow(QStringLiteral("&Server:"), m_server);
    form->addRow(QStringLiteral("P&ort:"), m_port);
    form->addRow(QStringLiteral("&Database:"), m_database);
    form->addRow(QStringLiteral("User &name:"), m_user);
    form->addRow(QStringLiteral("&Password:"), m_password);
    form->addRow(QString(), m_useTls);
    form->addRow(QStringLiteral("&CA certificate:"), caRow);
    layout->addLayout(form);

    m_tlsWarning = new QLabel(QStringLiteral("Without TLS, your password and answers cross the network readable by "
                                             "anyone on the way. Untick it only on a network you trust."));
    m_tlsWarning->setObjectName(QStringLiteral("lblTlsWarning"));
    m_tlsWarning->setWordWrap(true);
    m_tlsWarning->setStyleSheet(QStringLiteral("color: #B02020"));
    layout->addWidget(m_tlsWarning);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    m_test = button("cmdTest", QStringLiteral("&Test Connection"));
    m_save = button("cmdSave", QStringLiteral("&Save"));
    m_disconnect = button("cmdDisconnect", QStringLiteral("&Disconnect"));
    auto *close = button("cmdClose", QStringLiteral("Close"));
    buttons->addWidget(m_test);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_disconnect);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_useTls, &QCheckBox::toggled, this, &ClassWindow::followTls);
    connect(m_browse, &QPushButton::clicked, this, &ClassWindow::chooseCaFile);
    connect(m_test, &QPushButton::clicked, this, &ClassWindow::testConnection);
    connect(m_save, &QPushButton::clicked, this, &ClassWindow::save);
    connect(m_disconnect, &QPushButton::clicked, this, &ClassWindow::disconnectSeat);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // What is in force: the sender's (with the password of this run), else the files.
    ServerSettings s = classSender().isConnectedSeat() ? classSender().settings() : loadClassSettings();
    m_server->setText(s.host);
    m_port->setValue(s.port);
    m_database->setText(s.database);
    m_user->setText(s.user);
    m_password->setText(s.password);
    m_useTls->setChecked(s.useTls);
    m_caFile->setText(s.caFile);
    followTls();
    m_disconnect->setEnabled(classSender().isConnectedSeat() || s.isComplete());
    if (classSender().isConnectedSeat())
        setStatus(classSender().lastFailure().isEmpty()
                      ? QStringLiteral("This seat sends its attempts to %1.").arg(s.where())
                      : QStringLiteral("This seat sends its attempts to %1. Last try: %2.").arg(s.where(), classSender().lastFailure()),
                  !classSender().lastFailure().isEmpty());
    else if (s.isComplete() && s.password.isEmpty()) {
        // The keyring may know the password of the saved settings.
        QPointer<ClassWindow> self(this);
        readPassword(s, this, [self](const QString &password, const QString &) {
            if (self && !password.isNull() && self->m_password->text().isEmpty())
                self->m_password->setText(password);
        });
    }
}

QString ClassWindow::statusText() const { return m_status->text(); }

void ClassWindow::askForPassword()
{
    setStatus(QStringLiteral("No keyring keeps the password on this desktop: give it once for this run."), true);
    m_password->setFocus();
}

ServerSettings ClassWindow::fields() const
{
    ServerSettings s;
    s.host = m_server->text().trimmed();
    s.port = m_port->value();
    s.database = m_database->text().trimmed();
    s.user = m_user->text().trimmed();
    s.password = m_password->text();
    s.useTls = m_useTls->isChecked();
    s.caFile = s.useTls ? m_caFile->text().trimmed() : QString();
    return s;
}

QString ClassWindow::fieldProblem() const
{
    const ServerSettings s = fields();
    if (s.host.isEmpty())
        return QStringLiteral("Give the server's name or address.");
    if (s.database.isEmpty())
        return QStringLiteral("Give the database's name.");
    if (s.user.isEmpty())
        return QStringLiteral("Give your user name on the server.");
    if (s.password.isEmpty())
        return QStringLiteral("Give your password.");
    if (!s.caFile.isEmpty() && !QFileInfo(s.caFile).isReadable())
        return QStringLiteral("The CA certificate file %1 cannot be read.").arg(s.caFile);
    return {};
}

void ClassWindow::followTls()
{
    const bool tls = m_useTls->isChecked();
    m_caFile->setEnabled(tls);
    m_browse->setEnabled(tls);
    m_tlsWarning->setVisible(!tls);
}

void ClassWindow::chooseCaFile()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("CA certificate"), m_caFile->text(),
                                                      QStringLiteral("Certificates (*.crt *.pem *.cer);;All files (*)"));
    if (!file.isEmpty())
        m_caFile->setText(file);
}

void ClassWindow::setStatus(const QString &text, bool warning)
{
    m_status->setText(text);
    m_status->setStyleSheet(warning ? QStringLiteral("color: #B02020") : QString());
}

void ClassWindow::setBusy(bool busy)
{
    m_test->setEnabled(!busy);
    m_save->setEnabled(!busy);
}

void ClassWindow::testConnection()
{
    if (const QString problem = fieldProblem(); !problem.isEmpty()) {
        setStatus(problem, true);
        return;
    }
    setBusy(true);
    setStatus(QStringLiteral("Connecting to %1...").arg(fields().where()), false);
    const ServerSettings settings = fields();
    QPointer<ClassWindow> self(this);
    QThread *thread = QThread::create([settings, self] {
        const QString result = tryServer(settings);
        QMetaObject::invokeMethod(qApp, [self, result] {
            if (!self)
                return;
            self->setBusy(false);
            self->setStatus(result, !result.startsWith(QLatin1String("Connected to")));
        });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void ClassWindow::save()
{
    if (const QString problem = fieldProblem(); !problem.isEmpty()) {
        setStatus(problem, true);
        return;
    }
    const ServerSettings settings = fields();
    QString error;
    if (!saveClassSettings(settings, &error)) {
        setStatus(error, true);
        return;
    }
    setBusy(true);
    QPointer<ClassWindow> self(this);
    storePassword(settings, settings.password, this, [self, settings](const QString &problem) {
        classSender().setSettings(settings);
        if (!self)
            return;
        self->setBusy(false);
        self->m_disconnect->setEnabled(true);
        if (problem.isEmpty())
            self->setStatus(QStringLiteral("Saved; the password is kept in the desktop's keyring. Waiting attempts are "
                                           "being sent."),
                            false);
        else
            self->setStatus(QStringLiteral("Saved, but %1: the password is kept only until the program ends and will be "
                                           "asked again at the next start. Waiting attempts are being sent.")
                                .arg(problem),
                            true);
    });
}

void ClassWindow::disconnectSeat()
{
    const auto answer = quizdesk::platform::dialogs().message(
        QStringLiteral("Stop sending attempts from this computer to the class server? The attempts already sent stay on "
                       "the server; those waiting stay on this computer."),
        quizdesk::platform::Buttons::YesNo, quizdesk::platform::Icon::Question, {}, quizdesk::platform::Answer::No);
    if (answer != quizdesk::platform::Answer::Yes)
        return;
    const ServerSettings settings = fields();
    QString error;
    if (!disconnectClassSettings(&error)) {
        setStatus(error, true);
        return;
    }
    forgetPassword(settings);
    classSender().setSettings({});
    m_password->clear();
    m_disconnect->setEnabled(false);
    setStatus(QStringLiteral("This seat no longer sends attempts to a class server; the password was removed from the "
                             "keyring."),
              false);
}

namespace quizdesk::classroom {

void startClassSending()
{
    const ServerSettings settings = loadClassSettings();
    ClassSender &sender = classSender();
    if (!settings.isComplete()) {
        sender.sendNow(); // counts what waits, sends nothing
        return;
    }
    readPassword(settings, &sender, [settings, &sender](const QString &password, const QString &problem) {
        ServerSettings withPassword = settings;
        withPassword.password = password;
        if (password.isEmpty())
            sender.setPasswordMissing(settings, problem);
        else
            sender.setSettings(withPassword);
    });
}

} // namespace quizdesk::classroom
