#include "classroom/class_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace quizdesk::classroom {

namespace {

QString statusText(QSettings::Status status, const QString &file)
{
    return status == QSettings::AccessError
               ? QStringLiteral("The settings file %1 could not be written.").arg(QDir::toNativeSeparators(file))
               : QStringLiteral("The settings file %1 is damaged and was not changed.").arg(QDir::toNativeSeparators(file));
}

// Written, and readable by its user alone: it names the class server and the
// candidate's login there. An earlier version left it readable by all.
bool syncPrivately(QSettings &settings, QString *error)
{
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = statusText(settings.status(), settings.fileName());
        return false;
    }
    if (!QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("The settings were saved, but the file %1 could not be made readable by you alone.")
                     .arg(QDir::toNativeSeparators(settings.fileName()));
        return false;
    }
    return true;
}

} // namespace

ServerSettings loadClassSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("class"));
    ServerSettings s;
    if (settings.value(QStringLiteral("Disconnected"), false).toBool())
        return s;
    s.host = settings.value(QStringLiteral("Server")).toString().trimmed();
    s.port = settings.value(QStringLiteral("Port"), 5432).toInt();
    if (s.port <= 0 || s.port > 65535)
        s.port = 5432;
    s.database = settings.value(QStringLiteral("Database")).toString().trimmed();
    s.user = settings.value(QStringLiteral("User")).toString().trimmed();
    s.useTls = settings.value(QStringLiteral("UseTls"), true).toBool();
    s.caFile = settings.value(QStringLiteral("CaFile")).toString().trimmed();
    return s;
}

bool saveClassSettings(const ServerSettings &s, QString *error)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("class"));
    settings.setValue(QStringLiteral("Server"), s.host);
    settings.setValue(QStringLiteral("Port"), s.port);
    settings.setValue(QStringLiteral("Database"), s.database);
    settings.setValue(QStringLiteral("User"), s.user);
    settings.setValue(QStringLiteral("UseTls"), s.useTls);
    settings.setValue(QStringLiteral("CaFile"), s.caFile);
    settings.setValue(QStringLiteral("Disconnected"), false);
    settings.endGroup();
    return syncPrivately(settings, error);
}

bool disconnectClassSettings(QString *error)
{
    QSettings settings;
    settings.setValue(QStringLiteral("class/Disconnected"), true);
    return syncPrivately(settings, error);
}

} // namespace quizdesk::classroom
