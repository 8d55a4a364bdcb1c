#pragma once

#include "tools/imported_bank.h"

// GIFT, the plain-text quiz format of Moodle: questions with `{=right ~wrong}`
// answer blocks. Reads multiple-choice questions with four answers; writes a
// bank so that reading it back gives the same questions.
namespace quizdesk::bank {

// Parses GIFT `text` read from `file` into a bank for `exam`. A question with
// exactly one `=` answer is single_answer; one whose `~%w%` weights mark the
// correct answers is multiple_answer. Other kinds (true/false, short answer,
// matching, numerical, essay, missing word) and other answer counts are
// listed as skipped. `$CATEGORY:` sets the category; the comments
// `// category: key`, `// objective: key` and `// exhibit: file` carry the
// fields GIFT has no place for; a `::title::` that is a whole number is the ID;
// `####text` is the explanation. Returns false and sets `error`
// ("<file>:<line>: <reason>") on a syntax error.
bool parseGift(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error);

// The bank as GIFT, every question with its title, category, key and explanation.
QString giftText(const Bank &bank, const std::vector<Category> &categories, const QString &comment);

} // namespace quizdesk::bank
