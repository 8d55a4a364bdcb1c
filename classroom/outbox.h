#pragma once

#include "results/history_store.h"

#include <QHash>
#include <QList>
#include <QString>

// The attempts of history.sqlite that the class server does not have yet.
// Recording an attempt puts it in the outbox (with the UUID made for it in
// the same transaction); it leaves once the server has committed it, or when
// the local history is deleted.
namespace quizdesk::classroom {

class Outbox {
public:
    explicit Outbox(QString historyPath);
    ~Outbox();
    Outbox(const Outbox &) = delete;
    Outbox &operator=(const Outbox &) = delete;

    // Opens the history (bringing it up to date); a missing file is made.
    bool open(QString *error);
    // How many attempts wait; -1 with `error` set when it cannot be read.
    int waiting(QString *error);
    // The IDs of waiting attempts, oldest first.
    QList<qint64> pending(int limit, QString *error);
    // The attempt as it is sent: its UUID, categories and answers.
    bool load(qint64 attemptId, history::AttemptRecord *record, QString *error);
    bool markSent(qint64 attemptId, QString *error);
    // The UUID of every local attempt, by ID.
    QHash<qint64, QString> uuids(QString *error);

private:
    QString m_path;
    QString m_connection;
    history::HistoryStore m_store;
};

} // namespace quizdesk::classroom
