#pragma once

#include "shell/form_base.h"
#include "shell/window_registry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

// Drivers shared by the study window tests.
namespace quizdesk::test {

// Stands in for a window of another folder, so that a test sees which window
// a study window hands back to without running that window's own flows.
class StandInWindow : public ui::FormBase {
public:
    explicit StandInWindow(const QString &name) : FormBase(name, Placement::Normal) {}
};

inline void registerStandIns(const QStringList &names)
{
    for (const QString &name : names)
        ui::windows().add(name, [name] { return new StandInWindow(name); });
}

// Runs `count` ticks of the window's one-second timer, as the event loop would.
inline void tick(QObject *window, int count)
{
    auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer1"));
    if (!timer)
        qFatal("no Timer1 on %s", qPrintable(window->objectName()));
    for (int i = 0; i < count; ++i)
        QMetaObject::invokeMethod(timer, "timeout");
}

inline void click(QWidget *window, const char *control)
{
    auto *widget = window->findChild<QWidget *>(QString::fromUtf8(control));
    if (!widget)
        qFatal("no control %s on %s", control, qPrintable(window->objectName()));
    QTest::mouseClick(widget, Qt::LeftButton);
}

inline QString text(QWidget *window, const char *control)
{
    QWidget *widget = window->findChild<QWidget *>(QString::fromUtf8(control));
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text();
    if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
        return box->toPlainText();
    qFatal("no text control %s on %s", control, qPrintable(window->objectName()));
}

inline bool ticked(QWidget *window, const QString &control)
{
    auto *button = window->findChild<QAbstractButton *>(control);
    if (!button)
        qFatal("no button %s on %s", qPrintable(control), qPrintable(window->objectName()));
    return button->isChecked();
}

// The numbers 1-4 of the given boxes ("Check") or options ("Option") that
// are ticked.
inline QList<int> tickedChoices(QWidget *window, const QString &prefix)
{
    QList<int> choices;
    for (int n = 1; n <= 4; ++n)
        if (ticked(window, prefix + QString::number(n)))
            choices << n;
    return choices;
}

inline bool shownNow(const QString &name)
{
    ui::FormBase *form = ui::windows().find(name);
    return form && form->isVisible();
}

// Runs the deletions that discard() left for the event loop.
inline void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace quizdesk::test
