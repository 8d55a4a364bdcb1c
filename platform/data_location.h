#pragma once

#include <QString>

// Where the program's files live. Portable mode: the edition's database
// stands beside the program (a build folder, a copied folder) and the program
// works there. Installed: the database and pictures lie read-only under the
// install's share/quizdesk, and the program works on a per-user copy in the
// per-user data folder of its edition. The choice is made once at start-up
// (setDataLocation); every open of the database and of a picture asks here.
namespace quizdesk::platform {

// Absolute folder of the working files: question database, history.sqlite, lock file.
QString dataFolder();
// Absolute path of this edition's working question database.
QString databasePath();
// Absolute path of an exhibit picture named by a question. A name that is
// already absolute is returned as it is.
QString exhibitPath(const QString &name);

struct DataLocation {
    QString dataFolder;
    QString exhibitFolder;
    // The read-only database the working copy is made from; empty in portable mode.
    QString installedDatabase;
};

// Decides from the program's folder. Returns an empty location and sets
// *error, naming every place looked in, when no database is found.
DataLocation findDataLocation(const QString &programFolder, QString *error);
// Until this is called, the program's own folder serves, as in portable mode.
void setDataLocation(const DataLocation &location);
DataLocation dataLocation();

// The working question database of `location`.
QString databasePath(const DataLocation &location);

// In installed mode, keeps the candidate's data from other users of the
// computer: creates the data folder 0700, tightens an existing one and the
// files in it (0600), and makes every file the program creates from then on
// private. Returns what the candidate should be told when that failed, or an
// empty text. Portable mode is left as it is: its folder is the program's.
QString makeDataFolderPrivate(const DataLocation &location);

// In installed mode, makes the working database from the installed one when
// it is missing or the installed file differs from the one it was copied from
// (by content: an upgrade, a downgrade, a reinstall of another version). An
// exam left running in the copy keeps it until a later start. Only the
// question database (and its journal files) is replaced; the copy keeps a
// write-ahead log. In portable mode, switches the database beside the program
// to a write-ahead log when it may be written.
// Returns false and sets *error when the copy cannot be made.
bool prepareWorkingDatabase(const DataLocation &location, QString *error);

// Whether the working copy was made from the installed file as it is now.
// Always true in portable mode.
bool workingCopyIsCurrent(const DataLocation &location);

} // namespace quizdesk::platform
