#pragma once

#include <initializer_list>

class QAbstractButton;

// The study windows show an answer key with check boxes and option buttons
// that nothing can store; they must look as usual but take no clicks or keys.
// Qt offers read-only text boxes but no read-only buttons.
namespace quizdesk::ui {

void makeReadOnly(std::initializer_list<QAbstractButton *> choices);

} // namespace quizdesk::ui
