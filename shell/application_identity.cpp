#include "shell/application_identity.h"

#include "editions/edition.h"

#include "build_settings.h"

#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace quizdesk::ui {

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The launcher's PNGs, read whenever a window asks for its icon: a window
// takes it once, when it is made, and the seven sizes decoded and kept would
// hold some 350 KB for the whole run.
class LauncherIcon final : public QIconEngine {
public:
    explicit LauncherIcon(QString name) : m_name(std::move(name)) {}

    QIconEngine *clone() const override { return new LauncherIcon(m_name); }
    QString key() const override { return QStringLiteral("quizdesk-launcher"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : kIconSizes)
            sizes << QSize(size, size);
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        int file = kIconSizes[std::size(kIconSizes) - 1]; // the smallest as large as asked, else the largest
        for (int candidate : kIconSizes) {
            if (candidate >= side) {
                file = candidate;
                break;
            }
        }
        // Through QImage: QPixmap's own loading would keep it in the pixmap cache.
        QPixmap pixmap = QPixmap::fromImage(QImage(QStringLiteral(":/icons/%1/%2.png").arg(file).arg(m_name)));
        if (pixmap.width() != side)
            pixmap = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return pixmap; // a window icon is never shown disabled or selected
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    QString m_name;
};

} // namespace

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
    QGuiApplication::setWindowIcon(QIcon(new LauncherIcon(QString::fromUtf8(currentEdition().desktopFileName))));
}

} // namespace quizdesk::ui
