#pragma once

#include <QString>

// Parts of the program that the main window never needs are modules loaded
// on their first use, so that a start loads only the libraries of the main
// window: the Progress window with its chart and the class server's seat
// (Qt Charts, libpq, QtKeychain), and printing (Qt Print Support, CUPS).
// They live in the program's private library folder (lib/quizdesk beside
// bin, installed and in the build tree alike) and take everything else from
// the program itself, which exports its symbols for them.
namespace quizdesk::platform {

enum class OnDemand { Progress, Printing };

// The module's file, where the program looks for it.
QString onDemandFile(OnDemand module);

// The function `entry` of the module, loading the module on first use. Null
// when the module is missing, damaged or from another version, with `error`
// set to sentences that name the file and say how to repair it; a later call
// tries again.
void (*onDemandEntry(OnDemand module, const char *entry, QString *error))();

// Looks for the modules not yet loaded in `folder` from now on; empty
// restores the folder beside the program. For the tests.
void setOnDemandFolder(const QString &folder);

} // namespace quizdesk::platform
