#include "shell/accessible_text.h"

#include "shell/clickable.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>
#include <QVariant>

namespace quizdesk::ui {

namespace {

const char *const kRole = "quizdeskAccessibleRole";
const char *const kAnnouncer = "qd_announcements";
const char *const kAnnouncement = "qd_announcement";
const char *const kArrival = "qd_arrival";

// A picture that works as a button: named by its caption unless it has a
// name of its own, pressed by the press action.
class PressablePictureInterface : public QAccessibleWidget {
public:
    explicit PressablePictureInterface(PictureBox *picture) : QAccessibleWidget(picture, QAccessible::Button) {}

    QString text(QAccessible::Text type) const override
    {
        const QString own = QAccessibleWidget::text(type);
        if (type == QAccessible::Name && own.isEmpty())
            return static_cast<PictureBox *>(widget())->text();
        return own;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            static_cast<PictureBox *>(widget())->press();
    }
};

QAccessibleInterface *roleInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (auto *picture = qobject_cast<PictureBox *>(widget); picture && picture->isPressable())
        return new PressablePictureInterface(picture);
    const QVariant role = widget->property(kRole);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

} // namespace

void installRoleAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(roleInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

namespace {

// Forgets an interface made before the role was known, so that the next
// query makes it through the factory.
void dropMadeInterface(QWidget *widget)
{
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// A status line without size in the window's corner, holding a notification.
// Orca speaks a notification as it shows, and one inside a status line
// without naming its role, so the candidate hears the text alone.
QWidget *announcementIn(QWidget *window)
{
    installRoleAccessibility();
    auto *line = window->findChild<QWidget *>(QString::fromLatin1(kAnnouncer), Qt::FindDirectChildrenOnly);
    if (!line) {
        line = new QWidget(window);
        line->setObjectName(QString::fromLatin1(kAnnouncer));
        line->setProperty(kRole, int(QAccessible::StatusBar));
        line->setGeometry(0, 0, 0, 0);
        line->setFocusPolicy(Qt::NoFocus);
        auto *note = new QWidget(line);
        note->setObjectName(QString::fromLatin1(kAnnouncement));
        note->setProperty(kRole, int(QAccessible::Notification));
        note->setGeometry(0, 0, 0, 0);
        note->hide();
    }
    line->show();
    return line->findChild<QWidget *>(QString::fromLatin1(kAnnouncement));
}

QString &arrivalPrefix()
{
    static QString prefix;
    return prefix;
}

// Waits for a window's activation, then says its text once.
class ArrivalWatcher : public QObject {
public:
    explicit ArrivalWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QString::fromLatin1(kArrival));
        window->installEventFilter(this);
    }

    void setText(const QString &text) { m_text = text; }

    // After the activation's own events, so that the screen reader has named
    // the window and its focus first.
    void sayLater()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_text.isEmpty() || !m_window->isActiveWindow())
                return;
            const QString text = m_text;
            m_text.clear();
            announce(text, m_window);
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && !m_text.isEmpty())
            sayLater();
        return false;
    }

private:
    QWidget *m_window;
    QString m_text;
};

} // namespace

void nameControls(const Controls &controls, std::span<const AccessibleText> texts)
{
    for (const AccessibleText &text : texts) {
        QWidget *control = controls.widget(QString::fromUtf8(text.control));
        if (!control)
            continue;
        if (text.name)
            control->setAccessibleName(QString::fromUtf8(text.name));
        if (text.description)
            control->setAccessibleDescription(QString::fromUtf8(text.description));
    }
}

QString choiceName(int choice) { return QStringLiteral("Choice %1").arg(QChar(u'A' + choice)); }

void describeByAnswer(QWidget *choice, QPlainTextEdit *answer, const QString &prefix)
{
    const auto describe = [choice, answer, prefix] { choice->setAccessibleDescription(prefix + answer->toPlainText()); };
    QObject::connect(answer, &QPlainTextEdit::textChanged, choice, describe);
    describe();
}

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    installRoleAccessibility();
    widget->setProperty(kRole, int(role));
    dropMadeInterface(widget);
}

void announce(const QString &text, QWidget *window)
{
    if (!window)
        window = QApplication::activeWindow();
    if (!window || !window->isVisible() || text.isEmpty())
        return;
    QWidget *note = announcementIn(window->window());
    note->hide();
    note->setAccessibleName(text);
    note->show();
    // Hidden again at once, so that showing the window again later does not
    // say the old news once more.
    QTimer::singleShot(0, note, &QWidget::hide);
}

void announce(QWidget *control, const QString &text)
{
    control->setAccessibleDescription(text);
    announce(text, control->window());
}

void announceOnArrival(QWidget *window, const QString &text)
{
    installRoleAccessibility();
    auto *watcher = static_cast<ArrivalWatcher *>(window->findChild<QObject *>(QString::fromLatin1(kArrival), Qt::FindDirectChildrenOnly));
    if (!watcher)
        watcher = new ArrivalWatcher(window);
    QStringList parts{arrivalPrefix(), text};
    parts.removeAll(QString());
    watcher->setText(parts.join(QLatin1Char(' ')));
    arrivalPrefix().clear();
    if (window->isActiveWindow())
        watcher->sayLater();
}

void prefixNextArrival(const QString &text) { arrivalPrefix() = text; }

void showQuestion(QPlainTextEdit *question, const QString &position)
{
    question->setAccessibleName(position);
    const bool active = question->isActiveWindow();
    if (!question->hasFocus())
        question->setFocus(Qt::OtherFocusReason);
    // Orca 43 speaks no name change of a Qt control (the event carries the
    // control, not its name), and the new text's caret event may already
    // have made the box its focus, so the box's news is announced last,
    // after whatever the focus change said.
    if (active)
        announce(position + QStringLiteral(". ") + question->toPlainText(), question->window());
}

QString questionPosition(int number, int count)
{
    return count > 0 ? QStringLiteral("Question %1 of %2").arg(number).arg(count) : QStringLiteral("Question %1").arg(number);
}

QString spokenDuration(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const qint64 rest = seconds % 60;
    const auto part = [](qint64 n, const char *unit) {
        return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(unit), n == 1 ? QString() : QStringLiteral("s"));
    };
    QStringList parts;
    if (hours)
        parts << part(hours, "hour");
    if (minutes)
        parts << part(minutes, "minute");
    if (rest || parts.isEmpty())
        parts << part(rest, "second");
    return parts.join(QLatin1Char(' '));
}

void addWindowKey(QWidget *window, const QKeySequence &key, const std::function<void()> &action)
{
    auto *shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, action);
}

QKeySequence timeKey() { return QKeySequence(Qt::Key_F2); }

} // namespace quizdesk::ui
