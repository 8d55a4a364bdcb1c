#pragma once

#include "tools/imported_bank.h"

// GIFT, the plain-text quiz format of Moodle: questions with `{=right ~wrong}`
// answer blocks. Reads multiple-choice questions with four answers; writes a
// bank so that reading it back gives the same questions.
namespace quizdesk::bank {

// Parses GIFT read from `source` into a bank for `exam`, record by record. A
// question with exactly one `=` answer is single_answer (partial credit on its
// `~%w%` answers is dropped and noted); one whose `~%w%` weights mark the
// correct answers is multiple_answer. A missing-word question with four
// answers keeps "_____" for its blank. Other kinds (true/false, short answer,
// matching, numerical, essay) and other answer counts are listed as skipped.
// `[html]` texts become plain text. `$CATEGORY:` sets the category; the
// comments `// quizdesk-category: key`, `// quizdesk-objective: key` and
// `// quizdesk-exhibit: file` carry the fields GIFT has no place for (other
// comments are only comments); a `::title::` that is a whole number is the
// ID; `####text` is the explanation. Returns false and sets `error`
// ("<file>:<line>: <reason>") on a syntax error and when the input fails.
bool parseGift(ImportSource &source, int exam, ImportedBank *result, QString *error);
// The same over text in memory, named `file` in messages.
bool parseGift(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error);

// Writes the bank as GIFT to `out` as UTF-8, every question with its title,
// category, key and explanation. Returns false when a write fails.
bool writeGift(QIODevice *out, const Bank &bank, const std::vector<Category> &categories, const QString &comment);
// The same as text.
QString giftText(const Bank &bank, const std::vector<Category> &categories, const QString &comment);

} // namespace quizdesk::bank
