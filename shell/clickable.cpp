/*
 * Adds click reporting to a label and a frame, and draws a plain line widget. PictureBox emits
 * clicked() on a mouse release inside it; once made pressable, Space, Return and press() click it
 * too. ClickFrame reports only releases that land on no child, and LineControl paints a segment
 * the mouse passes through.
 */
#include "shell/clickable.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace quizdesk::ui {

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must fall inside the picture, so a press dragged off it clicks nothing.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Assistive tools see it as a button from here on (shell/accessible_text.cpp).
void PictureBox::pressableByKeyboard()
{
    m_pressable = true;
    setFocusPolicy(Qt::StrongFocus);
    // An interface made before this point would keep the old role; dropping it makes the next
    // query build one anew.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void PictureBox::press()
{
    if (m_pressable && isEnabled())
        emit clicked();
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_pressable && isEnabled() && event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Holding the key clicks once; the repeats are still swallowed.
        if (!event->isAutoRepeat())
            press();
        return;
    }
    QLabel::keyPressEvent(event);
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_pressable || !hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void ClickFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Labels and pictures inside the frame pass their clicks up to it; only a
    // click on the frame itself counts.
    const QPoint at = event->position().toPoint();
    if (rect().contains(at) && !childAt(at))
        emit clicked();
}

LineControl::LineControl(QWidget *parent, QPoint from, QPoint to, QColor colour, int width)
    : QWidget(parent), m_colour(colour), m_width(width)
{
    // Widened by the pen width on each side so a thick line is not clipped: (10,20) to (50,20) at
    // width 2 gives a box from (8,18), with ends (2,2) and (42,2) inside it.
    const QRect box = QRect(from, to).normalized().adjusted(-width, -width, width, width);
    setGeometry(box);
    m_from = from - box.topLeft();
    m_to = to - box.topLeft();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_colour, m_width));
    painter.drawLine(m_from, m_to);
}

} // namespace quizdesk::ui
