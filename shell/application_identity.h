#pragma once

// The names by which the desktop, the per-user data folder and the settings
// file know this edition: organisation "Quillmark", application quizdesk or
// quizdesk_demo, the build's version, and the launcher's desktop file name.
// Set before the application object is made.
//
// The product name reaches the desktop through that launcher, not as Qt's
// display name, which the toolkit would append to every window caption.
namespace quizdesk::ui {

void setApplicationIdentity();

// Every window of the program carries the edition's launcher icon (the
// demo's with its band), in every size the launcher has. Needs the
// application object.
void setApplicationIcon();

} // namespace quizdesk::ui
