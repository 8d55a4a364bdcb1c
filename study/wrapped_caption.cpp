#include "study/wrapped_caption.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace quizdesk::ui {

namespace {

// Paints the button's frame as the style does, then the caption wrapped.
class CaptionWrapper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *button = static_cast<QPushButton *>(watched);
        QStyleOptionButton option;
        option.initFrom(button);
        option.state |= button->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        if (button->isChecked())
            option.state |= QStyle::State_On;
        QPainter painter(button);
        QStyle *style = button->style();
        style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, button);
        const QRect textRect = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        style->drawItemText(&painter, textRect, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, button->palette(),
                            button->isEnabled(), button->text(), QPalette::ButtonText);
        if (button->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(button);
            focus.rect = style->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, button);
        }
        return true;
    }
};

} // namespace

void wrapCaption(QPushButton *button)
{
    if (!button)
        return;
    button->installEventFilter(new CaptionWrapper(button));
    button->setProperty("wrapsCaption", true);
}

} // namespace quizdesk::ui
