/*
 * Sends the local history's waiting attempts to the class server, and fetches the candidate's own
 * attempts back, through a worker on its own thread. ClassSender lives on the caller's thread,
 * queues each request to SendWorker with invokeMethod, gets results back by queued signals and
 * keeps the status. It runs one send round at a time, reruns once if asked during a round, and
 * while connected retries every kRetryMinutes minutes. The worker keeps its PgConnection between
 * requests and closes it when any connection setting, password included, differs from the last
 * request.
 */
#include "classroom/class_sender.h"

#include "classroom/class_sync.h"
#include "classroom/outbox.h"
#include "exam/exam_session.h"
#include "results/history_recorder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace quizdesk::classroom {

// Lives on the sender's thread; keeps its server connection between rounds.
class SendWorker : public QObject {
    Q_OBJECT
public:
    // Every path emits sent exactly once: no history file gives 0 sent and 0 waiting, incomplete
    // settings only count what waits, and a failed count (below 0) is shown as 0.
    void send(const ServerSettings &settings, const QString &historyPath)
    {
        m_historyPath = historyPath;
        if (!sameServer(settings))
            m_db.close();
        m_current = settings;
        if (!QFileInfo::exists(m_historyPath)) { // nothing recorded yet
            emit sent(0, 0, QString());
            return;
        }
        Outbox outbox(m_historyPath);
        QString error;
        if (!outbox.open(&error)) {
            emit sent(0, 0, error);
            return;
        }
        if (!settings.isComplete()) {
            emit sent(0, std::max(0, outbox.waiting(&error)), QString());
            return;
        }
        const SendOutcome outcome = sendOutbox(m_db, settings, outbox, afterCommit);
        emit sent(outcome.sent, outcome.waiting, outcome.failure);
    }

    // Copies the candidate's attempts from the server into the history at
    // `historyPath`, those it does not have yet.
    void fetch(const ServerSettings &settings, const QString &edition, const QString &historyPath)
    {
        QList<history::AttemptRecord> attempts;
        QString error;
        if (!sameServer(settings))
            m_db.close();
        m_current = settings;
        // A connection left open from an earlier round is probed; if it no longer answers, it is
        // closed and opened again below.
        if (m_db.isOpen() && !m_db.exec(QStringLiteral("SELECT 1")).ok())
            m_db.close();
        if (!(m_db.isOpen() || m_db.open(settings, &error)) || !fetchOwnAttempts(m_db, edition, &attempts, &error)) {
            emit fetched(0, error);
            return;
        }
        history::HistoryStore store(historyPath);
        int added = 0;
        // A failed merge gives a negative count, shown as 0; the error from opening or merging is
        // passed on.
        if (store.open(&error))
            added = store.addServerAttempts(attempts, &error);
        emit fetched(std::max(0, added), error);
    }

    // Set from the owning thread through setAfterCommit, called on the worker's thread.
    std::function<void(qint64)> afterCommit;

signals:
    void sent(int sent, int waiting, const QString &failure);
    void fetched(int added, const QString &error);

private:
    bool sameServer(const ServerSettings &s) const
    {
        return s.host == m_current.host && s.port == m_current.port && s.database == m_current.database
            && s.user == m_current.user && s.password == m_current.password && s.useTls == m_current.useTls
            && s.caFile == m_current.caFile;
    }

    QString m_historyPath;
    ServerSettings m_current;
    PgConnection m_db;
};

// A fixed path is wrapped as a function returning it.
ClassSender::ClassSender(QString historyPath, QObject *parent)
    : ClassSender([path = std::move(historyPath)] { return path; }, parent)
{
}

// The worker has no parent so it can move to the thread; it is deleted when the thread finishes.
ClassSender::ClassSender(std::function<QString()> historyPath, QObject *parent)
    : QObject(parent), m_historyPath(std::move(historyPath))
{
    m_thread.setObjectName(QStringLiteral("class sender"));
    m_worker = new SendWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SendWorker::sent, this, &ClassSender::sendFinished);
    connect(m_worker, &SendWorker::fetched, this, &ClassSender::fetchFinished);
    m_retry = new QTimer(this);
    // The timer only starts in sendFinished, after a round on a connected seat.
    m_retry->setInterval(kRetryMinutes * 60 * 1000);
    connect(m_retry, &QTimer::timeout, this, &ClassSender::sendNow);
    m_thread.start();
}

// wait() lets a round in progress end before the worker and thread go.
ClassSender::~ClassSender()
{
    m_thread.quit();
    m_thread.wait();
}

void ClassSender::setAfterCommit(std::function<void(qint64)> hook) { m_worker->afterCommit = std::move(hook); }

void ClassSender::setSettings(const ServerSettings &settings)
{
    m_settings = settings;
    m_passwordProblem.clear();
    // A new password or server may succeed where the last one failed; an earlier failure is kept
    // unless the settings are incomplete.
    m_fetchFailure.clear(); // it was about the settings before
    if (!settings.isComplete())
        m_lastFailure.clear();
    sendNow();
}

void ClassSender::setPasswordMissing(const ServerSettings &settings, const QString &problem)
{
    m_settings = settings;
    m_settings.password.clear();
    m_passwordProblem = problem;
    sendNow();
}

void ClassSender::sendNow()
{
    // One round at a time; a request during a round starts another after it.
    if (m_sending) {
        m_again = true;
        return;
    }
    m_sending = true;
    emit statusChanged();
    // Without a password the round only counts what waits.
    const ServerSettings settings = needsPassword() ? ServerSettings() : m_settings;
    // The history path is asked anew for each round, on this thread.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, settings, path = m_historyPath()] { worker->send(settings, path); },
                              Qt::QueuedConnection);
}

bool ClassSender::fetchOwn(const QString &edition)
{
    // Nothing is queued, and false returned, when the seat is not connected or lacks a password.
    if (!isConnectedSeat() || needsPassword())
        return false;
    m_fetching = true;
    emit statusChanged();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, settings = m_settings, edition, path = m_historyPath()] {
            worker->fetch(settings, edition, path);
        },
        Qt::QueuedConnection);
    return true;
}

void ClassSender::fetchFinished(int added, const QString &error)
{
    m_fetching = false;
    m_fetchFailure = error;
    emit statusChanged();
    emit fetched(added, error);
}

void ClassSender::sendFinished(int, int waiting, const QString &failure)
{
    m_sending = false;
    m_waiting = waiting;
    // The count sent is not kept; a missing password is shown in place of the worker's failure.
    m_lastFailure = needsPassword() ? m_passwordProblem : failure;
    // While connected, the outbox is looked at every few minutes: what a
    // later exam added goes without waiting for the next start.
    if (isConnectedSeat() && !needsPassword())
        m_retry->start();
    else
        m_retry->stop();
    emit statusChanged();
    // A request made during the round starts one more round now.
    if (m_again) {
        m_again = false;
        sendNow();
    }
}

QString ClassSender::statusText() const
{
    // Nothing to show when nothing waits, even after a failed round.
    if (m_waiting == 0)
        return {};
    QString text = m_waiting == 1 ? QStringLiteral("1 attempt waiting to be sent to the class server")
                                  : QStringLiteral("%1 attempts waiting to be sent to the class server").arg(m_waiting);
    if (!isConnectedSeat())
        return text + QStringLiteral(" (this seat is not connected to one).");
    if (!m_lastFailure.isEmpty())
        return text + QStringLiteral(". Last try: %1.").arg(m_lastFailure);
    return text + QLatin1Char('.');
}

ClassSender &classSender()
{
    // Made once, on first use, and parented to the application so it goes with it; only the first
    // call sets up the phase connection.
    static ClassSender *sender = [] {
        auto *s = new ClassSender(&history::historyFilePath, QCoreApplication::instance());
        // An exam just recorded goes at once.
        QObject::connect(&examSession(), &ExamSession::phaseChanged, s, [s](ExamSession::Phase phase) {
            if (phase == ExamSession::Phase::Idle && s->isConnectedSeat())
                s->sendNow();
        });
        return s;
    }();
    return *sender;
}

} // namespace quizdesk::classroom

#include "class_sender.moc"
