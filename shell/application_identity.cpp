#include "shell/application_identity.h"

#include "editions/edition.h"

#include "build_settings.h"

#include <QGuiApplication>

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

} // namespace quizdesk::ui
