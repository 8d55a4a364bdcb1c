#include "shell/application_identity.h"

#include "editions/edition.h"

#include "build_settings.h"

#include <QGuiApplication>
#include <QIcon>

namespace quizdesk::ui {

void setApplicationIdentity()
{
    const Edition &edition = currentEdition();
    QCoreApplication::setOrganizationName(QStringLiteral(QUIZDESK_TITLE));
    QCoreApplication::setApplicationName(QString::fromUtf8(edition.internalName));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(edition.desktopFileName));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(QUIZDESK_VERSION_MAJOR)
                                                .arg(QUIZDESK_VERSION_MINOR)
                                                .arg(QUIZDESK_VERSION_REVISION));
}

void setApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(QString::fromUtf8(currentEdition().desktopFileName)),
                     QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
}

} // namespace quizdesk::ui
