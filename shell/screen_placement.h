#pragma once

#include <QRect>

class QWidget;

// Where windows go on the screen. Maximised windows still need a sensible
// size for when the candidate (or a desktop that does not maximise) restores
// them, and the dialogs must land where they can be seen and used.
namespace quizdesk::ui {

// The part of the screen that windows may use: the available geometry of the
// screen `window` is on, or of the primary screen.
QRect usableScreenArea(const QWidget *window);

// The restored geometry of a maximised window: at least two thirds of the
// screen, large enough to hold every control (hidden ones too), centred, and
// never larger than the screen.
QRect normalGeometryFor(const QWidget *window);

// Centres `window` over `over` when that is visible and large enough to hold
// it, otherwise on the screen; either way the window, with its title bar,
// stays on the screen. `over` may be null.
void placeOnScreen(QWidget *window, const QWidget *over = nullptr);

// Moves `window` the least distance that puts it, with its title bar, on the screen.
void keepOnScreen(QWidget *window);

} // namespace quizdesk::ui
