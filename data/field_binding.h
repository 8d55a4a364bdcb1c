#pragma once

#include "data/record_view.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Binds a window's controls to the fields of a record view by field name:
// text boxes show the field's text, check boxes are ticked exactly when a
// Yes/No field is Yes, labels show the field. Before the view moves, the
// values of controls that changed since they were loaded are handed to the
// view (which stores them if it is updatable); after it moves, the controls
// show the new current record, or nothing when there is none. A control that
// was not changed never writes, so a null field stays null. A read-only
// control (a locked text box, a button with the property readOnly) never
// writes, whatever changed it.
namespace quizdesk::data {

class FieldBinding : public QObject {
    Q_OBJECT
public:
    explicit FieldBinding(RecordView *view, QObject *parent = nullptr);

    // `field` is resolved anew at every refresh, so bindings may be made before
    // the view's record source is set.
    void bind(QWidget *control, const QString &field);

    // Shows the current record in every bound control.
    void load();
    // Hands the values of the changed controls to the view.
    void submit();

private:
    struct Bound {
        QPointer<QWidget> control;
        QString field;
        QVariant shown; // the control's value right after it was loaded
    };

    RecordView *m_view;
    QList<Bound> m_bound;
    bool m_loading = false;
};

} // namespace quizdesk::data
