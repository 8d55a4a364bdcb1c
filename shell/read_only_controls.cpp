#include "shell/read_only_controls.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>

namespace quizdesk::ui {

namespace {

const char *const kReadOnly = "readOnly";

// Swallows the mouse events and the keys that would toggle a button; Tab and
// the program's own keys pass on.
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
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return togglesButton(static_cast<QKeyEvent *>(event)->key());
        default:
            return false;
        }
    }

private:
    static bool togglesButton(int key)
    {
        switch (key) {
        case Qt::Key_Space:
        case Qt::Key_Select:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return true;
        default:
            return false;
        }
    }
};

// A read-only check box or option button: its name, description and checked
// state, and no action at all.
class ReadOnlyChoiceInterface : public QAccessibleWidget {
public:
    explicit ReadOnlyChoiceInterface(QAbstractButton *button)
        : QAccessibleWidget(button, qobject_cast<QRadioButton *>(button) ? QAccessible::RadioButton : QAccessible::CheckBox)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = static_cast<QAbstractButton *>(widget())->isChecked();
        state.readOnly = true;
        return state;
    }

    QStringList actionNames() const override { return {}; }
    void doAction(const QString &) override {}
};

// A read-only text box: its text can be read, walked and selected, but the
// interface offers no editing.
class ReadOnlyTextInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyTextInterface(QWidget *box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.multiLine = plain() != nullptr;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? content() : QAccessibleWidget::text(type);
    }
    void setText(QAccessible::Text, const QString &) override {}

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index != 0)
            return;
        if (const QPlainTextEdit *box = plain()) {
            *start = box->textCursor().selectionStart();
            *end = box->textCursor().selectionEnd();
        } else if (line()->hasSelectedText()) {
            *start = line()->selectionStart();
            *end = line()->selectionEnd();
        }
    }
    int selectionCount() const override
    {
        return plain() ? int(plain()->textCursor().hasSelection()) : int(line()->hasSelectedText());
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { setSelection(0, cursorPosition(), cursorPosition()); }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        if (QPlainTextEdit *box = plain()) {
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            box->setTextCursor(cursor);
        } else {
            line()->setSelection(start, end - start);
        }
    }

    int cursorPosition() const override { return plain() ? plain()->textCursor().position() : line()->cursorPosition(); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }

    QString text(int start, int end) const override { return content().mid(start, end - start); }
    int characterCount() const override { return int(content().size()); }

    QRect characterRect(int offset) const override
    {
        if (const QPlainTextEdit *box = plain()) {
            QTextCursor cursor(box->document());
            cursor.setPosition(qBound(0, offset, characterCount()));
            QRect rect = box->cursorRect(cursor);
            rect.setWidth(box->fontMetrics().horizontalAdvance(content().mid(offset, 1)));
            return rect.translated(box->viewport()->mapToGlobal(QPoint(0, 0)));
        }
        const QLineEdit *edit = line();
        const QRect contents = edit->contentsRect();
        const int x = contents.left() + edit->fontMetrics().horizontalAdvance(content().left(offset));
        const QRect rect(x, contents.top(), edit->fontMetrics().horizontalAdvance(content().mid(offset, 1)), contents.height());
        return rect.translated(edit->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        if (const QPlainTextEdit *box = plain())
            return box->cursorForPosition(box->viewport()->mapFromGlobal(point)).position();
        return const_cast<QLineEdit *>(line())->cursorPositionAt(line()->mapFromGlobal(point));
    }

    void scrollToSubstring(int start, int) override
    {
        if (QPlainTextEdit *box = plain()) {
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(qBound(0, start, characterCount()));
            box->setTextCursor(cursor);
            box->ensureCursorVisible();
        }
    }

    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QPlainTextEdit *plain() const { return qobject_cast<QPlainTextEdit *>(widget()); }
    QLineEdit *line() const { return qobject_cast<QLineEdit *>(widget()); }
    QString content() const { return plain() ? plain()->toPlainText() : line()->text(); }
};

QAccessibleInterface *readOnlyInterface(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<QAbstractButton *>(object); button && button->property(kReadOnly).toBool()
        && (qobject_cast<QRadioButton *>(button) || button->isCheckable()))
        return new ReadOnlyChoiceInterface(button);
    if (auto *box = qobject_cast<QPlainTextEdit *>(object); box && box->isReadOnly())
        return new ReadOnlyTextInterface(box);
    if (auto *line = qobject_cast<QLineEdit *>(object); line && line->isReadOnly())
        return new ReadOnlyTextInterface(line);
    return nullptr;
}

} // namespace

void makeReadOnly(std::initializer_list<QAbstractButton *> choices)
{
    for (QAbstractButton *choice : choices) {
        if (!choice)
            continue;
        choice->setProperty(kReadOnly, true);
        choice->setFocusPolicy(Qt::NoFocus);
        choice->installEventFilter(new InputSwallower(choice));
        // An interface made while the button was still writable (an event sent
        // while the window was built) is Qt's own: let the next query make ours.
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(choice))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void installReadOnlyAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(readOnlyInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quizdesk::ui
