#include "shell/screen_placement.h"

#include "shell/control_table.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quizdesk::ui {

namespace {

// Before a window is first shown its frame is not known; these are what a
// desktop's title bar and borders commonly take.
constexpr int kFrameSide = 8;
constexpr int kFrameTop = 32;

QMargins frameMargins(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (window->isVisible() && frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    return {kFrameSide, kFrameTop, kFrameSide, kFrameSide};
}

// The smallest move that brings the frame `outer` inside `area` (its top
// left corner wins where it is larger).
QPoint shiftInto(const QRect &outer, const QRect &area)
{
    QPoint shift;
    if (outer.right() > area.right())
        shift.rx() = area.right() - outer.right();
    if (outer.left() + shift.x() < area.left())
        shift.rx() = area.left() - outer.left();
    if (outer.bottom() > area.bottom())
        shift.ry() = area.bottom() - outer.bottom();
    if (outer.top() + shift.y() < area.top())
        shift.ry() = area.top() - outer.top();
    return shift;
}

// The bottom right corner of the controls, hidden ones included, plus the
// margin the controls keep at the top left.
QSize controlsExtent(const QWidget *window)
{
    QRect used;
    const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *child : children)
        if (!child->isWindow())
            used |= child->geometry();
    const int margin = twipsToPixels(120);
    return {used.right() + 1 + margin, used.bottom() + 1 + margin};
}

} // namespace

QRect usableScreenArea(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect normalGeometryFor(const QWidget *window)
{
    const QRect area = usableScreenArea(window);
    const QMargins frame = frameMargins(window);
    const QSize room = area.marginsRemoved(frame).size();
    const QSize size = (area.size() * 2 / 3).expandedTo(controlsExtent(window)).expandedTo(window->minimumSize()).boundedTo(room);
    QRect normal(QPoint(), size);
    normal.moveCenter(area.marginsRemoved(frame).center());
    return normal;
}

void placeOnScreen(QWidget *window, const QWidget *over)
{
    const QMargins frame = frameMargins(window);
    const QRect outer = window->geometry().marginsAdded(frame);
    const bool overFits = over && over->isVisible() && over->width() >= outer.width() && over->height() >= outer.height();
    const QPoint centre = overFits ? over->geometry().center() : usableScreenArea(window).center();
    window->move(window->pos() + centre - outer.center());
    keepOnScreen(window);
}

void keepOnScreen(QWidget *window)
{
    const QRect outer = window->geometry().marginsAdded(frameMargins(window));
    window->move(window->pos() + shiftInto(outer, usableScreenArea(window)));
}

} // namespace quizdesk::ui
