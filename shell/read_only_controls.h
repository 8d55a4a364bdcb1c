#pragma once

#include <initializer_list>

class QAbstractButton;

// The study and review windows show an answer key with check boxes and option
// buttons that nothing can store; they must look as usual but take no clicks
// or keys. Qt offers read-only text boxes but no read-only buttons.
//
// Assistive tools reach controls past the mouse and keyboard, through the
// controls' accessible interfaces, and Qt's own interfaces toggle a button or
// edit a text box whether or not it is locked. The interfaces installed here
// stand in for those of read-only controls: they report the read-only state
// and offer no action or edit that would change the control.
namespace quizdesk::ui {

// Marks each button read-only (the dynamic property "readOnly", which the
// field binding honours too); null entries are skipped. Call before the
// button's accessible interface is first asked for.
void makeReadOnly(std::initializer_list<QAbstractButton *> choices);

// Installs, once, the accessible interfaces of read-only check boxes, option
// buttons and text boxes (QLineEdit, QPlainTextEdit with isReadOnly()). The
// control builder calls it; tests that build widgets by hand call it too.
void installReadOnlyAccessibility();

} // namespace quizdesk::ui
