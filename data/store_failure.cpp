/*
 * Maps engine result codes to the few failure kinds a window tells apart, and gives each kind a
 * plain reason and a remedy to show. Busy, DiskFull and ReadOnly have fixed texts. Other falls
 * back to the engine's own text, and neither None nor Other has a remedy.
 */
#include "data/store_failure.h"

#include <sqlite3.h>

namespace quizdesk::data {

StoreFailure storeFailureOf(int engineCode)
{
    switch (engineCode & 0xFF) { // the primary code of an extended one
    case SQLITE_OK:
    // Success codes, including a step that yielded a row or finished, count as no failure.
    case SQLITE_ROW:
    case SQLITE_DONE:
        return StoreFailure::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreFailure::Busy;
    case SQLITE_FULL:
        return StoreFailure::DiskFull;
    case SQLITE_READONLY:
    // Permission and open failures are reported as a read-only file or folder and get the same
    // remedy.
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return StoreFailure::ReadOnly;
    default:
        return StoreFailure::Other;
    }
}

QString failureReason(StoreFailure failure, const QString &engineText)
{
    switch (failure) {
    case StoreFailure::Busy:
        return QStringLiteral("another program is using the question database");
    case StoreFailure::DiskFull:
        return QStringLiteral("the disk is full");
    case StoreFailure::ReadOnly:
        return QStringLiteral("the question database or its folder is read-only");
    case StoreFailure::None:
    case StoreFailure::Other:
        break;
    }
    // Without engine text, a generic sentence keeps the reason from being blank.
    return engineText.isEmpty() ? QStringLiteral("the question database reported an error") : engineText;
}

QString failureRemedy(StoreFailure failure)
{
    switch (failure) {
    case StoreFailure::Busy:
        return QStringLiteral("Close the other program");
    case StoreFailure::DiskFull:
        return QStringLiteral("Free some space");
    case StoreFailure::ReadOnly:
        return QStringLiteral("Make the file and its folder writable");
    case StoreFailure::None:
    case StoreFailure::Other:
        break;
    }
    return {};
}

} // namespace quizdesk::data
