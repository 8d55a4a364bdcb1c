#pragma once

#include "classroom/pg_client.h"
#include "results/history_store.h"

#include <QObject>
#include <QThread>

#include <functional>

class QTimer;

// Sends the outbox of history.sqlite to the class server and fetches the
// candidate's attempts from it, on a thread of its own: the windows never
// wait for the network. Sending starts when settings are given, on Send Now,
// and again every few minutes while attempts wait.
namespace quizdesk::classroom {

class SendWorker;

class ClassSender : public QObject {
    Q_OBJECT
public:
    explicit ClassSender(QString historyPath, QObject *parent = nullptr);
    // The history asked for at every round: the data folder may change.
    explicit ClassSender(std::function<QString()> historyPath, QObject *parent = nullptr);
    ~ClassSender() override;

    // Complete settings with the password start a send; empty ones stop
    // sending (Disconnect).
    void setSettings(const ServerSettings &settings);
    ServerSettings settings() const { return m_settings; }
    bool isConnectedSeat() const { return m_settings.isComplete(); }

    // The settings of the seat whose password is not at hand (no keyring):
    // nothing is sent, and `problem` is told, until setSettings gives it.
    void setPasswordMissing(const ServerSettings &settings, const QString &problem);
    bool needsPassword() const { return m_settings.isComplete() && m_settings.password.isEmpty(); }

    void sendNow();
    // Copies the candidate's own attempts of `edition` from the server into
    // the history, those it does not have; fetched() tells. False, and
    // nothing asked, when this seat is not connected.
    bool fetchOwn(const QString &edition);
    bool isFetching() const { return m_fetching; }
    // Why the last fetch failed, in plain words; empty when it went.
    QString fetchFailure() const { return m_fetchFailure; }

    int waiting() const { return m_waiting; }
    QString lastFailure() const { return m_lastFailure; }
    bool isSending() const { return m_sending; }
    // A plain line for the Progress window: what waits and why; empty when
    // nothing waits.
    QString statusText() const;

    // For the tests: runs on the worker thread between the server's commit
    // and the outbox's update.
    void setAfterCommit(std::function<void(qint64)> hook);

    static constexpr int kRetryMinutes = 5;

signals:
    void statusChanged();
    void fetched(int added, const QString &error);

private:
    void sendFinished(int sent, int waiting, const QString &failure);
    void fetchFinished(int added, const QString &error);

    std::function<QString()> m_historyPath;
    ServerSettings m_settings;
    QThread m_thread;
    SendWorker *m_worker = nullptr;
    int m_waiting = 0;
    QString m_lastFailure;
    QString m_passwordProblem;
    bool m_sending = false;
    bool m_fetching = false;
    QString m_fetchFailure;
    bool m_again = false;
    QTimer *m_retry = nullptr;
};

// The program's sender, for history.sqlite in the data folder.
ClassSender &classSender();

} // namespace quizdesk::classroom
