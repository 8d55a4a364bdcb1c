#pragma once

class QPushButton;

// The review windows' buttons are narrower than their captions, which the
// program has always shown on two lines. A QPushButton draws its caption on
// one line, so these buttons get their caption drawn word-wrapped instead;
// text, access key and clicks stay the button's own.
namespace quizdesk::ui {

// Marks the button with the property "wrapsCaption" (true), so that those
// who measure its caption measure it wrapped.
void wrapCaption(QPushButton *button);

} // namespace quizdesk::ui
