#pragma once

#include "tools/imported_bank.h"

// Aiken, the simplest quiz format: a question line, lettered choices
// ("A. text" or "A) text") and "ANSWER: X". It has one correct choice and no
// explanation or category, so every question read is single_answer with an
// empty explanation, in one category "Imported".
namespace quizdesk::bank {

// Questions with other than four choices, and each faulty question (choices
// out of letter order, a missing or unknown ANSWER, no choices), are listed as
// skipped with their line, and reading goes on with the next question. Returns
// false and sets `error` ("<file>:<line>: <reason>") only when the input itself
// fails: bytes that are not UTF-8, or too many of them.
bool parseAiken(ImportSource &source, int exam, ImportedBank *result, QString *error);
// The same over text in memory, named `file` in messages.
bool parseAiken(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error);

} // namespace quizdesk::bank
