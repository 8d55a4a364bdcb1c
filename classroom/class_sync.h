#pragma once

#include "classroom/outbox.h"
#include "classroom/pg_client.h"
#include "results/history_store.h"

#include <functional>

// Between a seat and the class server, without threads: the sender's worker
// thread runs these, as do the tests and the benchmark.
namespace quizdesk::classroom {

// Sends one attempt with its categories and answers as one statement, hence
// one transaction. An attempt the server has already (by UUID) is left as it
// is, so a resend never doubles it. True when the server has it.
bool sendAttempt(PgConnection &db, const history::AttemptRecord &attempt, QString *error);

struct SendOutcome {
    int sent = 0;
    int waiting = 0;  // still in the outbox afterwards
    QString failure;  // in plain words; empty when all went
};

// Connects when `db` is not open, checks the class's schema, then sends the
// outbox oldest first, each attempt leaving it once the server committed it.
// Stops at the first failure. `afterCommit` runs between the server's commit
// and the outbox's update.
SendOutcome sendOutbox(PgConnection &db, const ServerSettings &settings, Outbox &outbox,
                       const std::function<void(qint64 attemptId)> &afterCommit = {});

// The connected candidate's own attempts of `edition` on the server, with
// categories and answers, oldest first.
bool fetchOwnAttempts(PgConnection &db, const QString &edition, QList<history::AttemptRecord> *attempts, QString *error);

// This seat's attempts and the server's, each UUID once (the local copy
// wins), oldest first.
QList<history::AttemptRecord> mergeAttempts(const QList<history::AttemptRecord> &local,
                                            const QList<history::AttemptRecord> &server);

} // namespace quizdesk::classroom
