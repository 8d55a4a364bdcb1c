#include "shell/accessible_text.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVariant>

namespace quizdesk::ui {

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

void describeExhibit(QWidget *exhibit, const QVariant &fileName)
{
    exhibit->setAccessibleDescription(fileName.isNull() ? QString() : fileName.toString());
}

void announceQuestion(QLabel *counter, QWidget *question)
{
    for (QObject *changed : {static_cast<QObject *>(counter), static_cast<QObject *>(question)}) {
        if (!changed)
            continue;
        QAccessibleEvent event(changed, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void announce(QWidget *control, const QString &text)
{
    control->setAccessibleDescription(text);
    QAccessibleEvent nameChanged(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent alert(control, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace quizdesk::ui
