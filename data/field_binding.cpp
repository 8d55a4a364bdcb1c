/*
 * showValue and controlValue map between a field value and four kinds of control: checkable
 * buttons, line edits, plain or rich text edits, and labels. FieldBinding records, for each bound
 * control, the value the control held right after it was filled. submit then writes only controls
 * whose value now differs from that record. The view's aboutToMove signal triggers submit and its
 * currentChanged signal triggers load, so edits are handed over before the view moves and controls
 * are refilled after it.
 */
#include "data/field_binding.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quizdesk::data {

namespace {

QString displayText(const QVariant &value)
{
    // A null field shows as empty text.
    return value.isNull() ? QString() : value.toString();
}

void showValue(QWidget *control, const QVariant &value, bool present)
{
    // The checkable-button test comes first. A checkbox is ticked only when there is a current
    // record whose value isYes, and control kinds not listed are left untouched.
    if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable())
        button->setChecked(present && isYes(value));
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setText(displayText(value));
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setPlainText(displayText(value));
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->setPlainText(displayText(value));
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(displayText(value));
}

QVariant controlValue(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable())
        return button->isChecked() ? 1 : 0;
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(control))
        return rich->toPlainText();
    // The invalid value makes submit skip labels and unknown control kinds.
    return {}; // labels only show
}

// A locked text box, or a button marked read-only, only shows its field: what
// changed it (a program, an assistive tool) must not reach the database.
bool showsOnly(const QWidget *control) { return control->property("readOnly").toBool(); }

} // namespace

FieldBinding::FieldBinding(RecordView *view, QObject *parent) : QObject(parent), m_view(view)
{
    // Submitting on aboutToMove writes edits while the view is still on the old row; loading on
    // currentChanged shows the new one.
    connect(view, &RecordView::aboutToMove, this, &FieldBinding::submit);
    connect(view, &RecordView::currentChanged, this, &FieldBinding::load);
}

void FieldBinding::bind(QWidget *control, const QString &field)
{
    const bool present = m_view->hasCurrent();
    showValue(control, present ? m_view->value(field) : QVariant(), present);
    // The baseline is read back from the control, not taken from the field. A null field shown as
    // "" gets the baseline "", so leaving it alone writes nothing.
    m_bound.append({control, field, controlValue(control)});
}

void FieldBinding::load()
{
    // The flag makes submit return early while controls are being refilled.
    m_loading = true;
    const bool present = m_view->hasCurrent();
    for (Bound &bound : m_bound)
        if (bound.control) {
            showValue(bound.control, present ? m_view->value(bound.field) : QVariant(), present);
            bound.shown = controlValue(bound.control);
        }
    m_loading = false;
}

void FieldBinding::submit()
{
    if (m_loading || !m_view->hasCurrent())
        return;
    for (const Bound &bound : std::as_const(m_bound)) {
        if (!bound.control || showsOnly(bound.control))
            continue;
        const QVariant value = controlValue(bound.control);
        // The baseline is not updated here; it is renewed only by the next load.
        if (!value.isValid() || value == bound.shown)
            continue;
        // The field is resolved to a column on every submit. Unknown fields (-1) and columns the
        // view will not write are skipped silently.
        const int column = m_view->fieldIndex(bound.field);
        if (column >= 0 && m_view->isWritable(column))
            m_view->setValue(column, value);
    }
}

} // namespace quizdesk::data
