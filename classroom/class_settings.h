#pragma once

#include "classroom/pg_client.h"

// Where this seat sends its attempts, from the settings file: the user's own
// (~/.config/Quillmark/<edition>.conf) over the system-wide one an
// administrator writes for every seat (/etc/xdg/Quillmark/<edition>.conf),
// both in the section [class]. The password is never in either file.
namespace quizdesk::classroom {

// The settings in force, without the password; incomplete when none are
// given or the seat was disconnected.
ServerSettings loadClassSettings();
bool saveClassSettings(const ServerSettings &settings, QString *error);
// Stops this user's sending, whatever the system-wide file says.
bool disconnectClassSettings(QString *error);

// The keyring entry's name for these settings.
QString keyringKey(const ServerSettings &settings);

} // namespace quizdesk::classroom
