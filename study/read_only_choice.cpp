#include "study/read_only_choice.h"

#include <QAbstractButton>
#include <QEvent>

namespace quizdesk::ui {

namespace {

// Swallows the input events that would toggle a button.
class InputSwallower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void makeReadOnly(std::initializer_list<QAbstractButton *> choices)
{
    for (QAbstractButton *choice : choices) {
        if (!choice)
            continue;
        choice->setFocusPolicy(Qt::NoFocus);
        choice->installEventFilter(new InputSwallower(choice));
    }
}

} // namespace quizdesk::ui
