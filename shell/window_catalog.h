#pragma once

// Registers every window of this deliverable with the window registry. Each
// folder contributes its own windows; windows that only some editions have
// come from the edition's tables.
namespace quizdesk::ui {

class WindowRegistry;

void registerAllWindows(WindowRegistry &registry);

// One per folder of windows.
void registerShellWindows(WindowRegistry &registry);
void registerExamWindows(WindowRegistry &registry);
void registerResultsWindows(WindowRegistry &registry);
void registerStudyWindows(WindowRegistry &registry);
void registerHelpWindows(WindowRegistry &registry);

// Registers substitutes for the fonts the windows ask for by name.
void registerFontSubstitutes();

} // namespace quizdesk::ui
