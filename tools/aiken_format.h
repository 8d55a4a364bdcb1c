#pragma once

#include "tools/imported_bank.h"

// Aiken, the simplest quiz format: a question line, lettered choices
// ("A. text" or "A) text") and "ANSWER: X". It has one correct choice and no
// explanation or category, so every question read is single_answer with an
// empty explanation, in one category "Imported".
namespace quizdesk::bank {

// Questions with other than four choices are listed as skipped. Returns false
// and sets `error` ("<file>:<line>: <reason>") on a syntax error: choices out of
// letter order, a missing or unknown ANSWER, a question without choices.
bool parseAiken(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error);

} // namespace quizdesk::bank
