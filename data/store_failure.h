#pragma once

#include <QString>

// What kind of trouble stopped a write to the question database, so that a
// window can tell the candidate in plain words what happened and what to do.
namespace quizdesk::data {

enum class StoreFailure {
    None,
    Busy,     // another program holds the database's write lock
    DiskFull,
    ReadOnly, // the file or its folder cannot be written
    Other,
};

// Classifies an engine result code (SQLITE_BUSY, SQLITE_FULL, ...).
StoreFailure storeFailureOf(int engineCode);

// "the disk is full", "another program is using the question database", ...;
// for Other the engine's own text.
QString failureReason(StoreFailure failure, const QString &engineText);

// What the candidate can do before trying again: "Free some space", ...;
// empty for Other.
QString failureRemedy(StoreFailure failure);

} // namespace quizdesk::data
