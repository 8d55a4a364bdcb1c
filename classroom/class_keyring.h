#pragma once

#include "classroom/pg_client.h"

#include <QObject>

#include <functional>

// The class server's password in the desktop's keyring (the Secret Service,
// through QtKeychain). With no keyring running, a password typed in this run
// is kept in memory until the program ends, and asked again at the next start.
namespace quizdesk::classroom {

// `done(password, problem)`: the password, or null with `problem` saying why
// there is none (nothing stored, no keyring). Answers through the event loop.
void readPassword(const ServerSettings &settings, QObject *context,
                  std::function<void(const QString &password, const QString &problem)> done);
// `done(problem)`: empty when the keyring keeps it; otherwise the password is
// kept for this run only and `problem` says so.
void storePassword(const ServerSettings &settings, const QString &password, QObject *context,
                   std::function<void(const QString &problem)> done);
void forgetPassword(const ServerSettings &settings);

inline constexpr char kKeyringService[] = "Quillmark class server";

} // namespace quizdesk::classroom
