#pragma once

#include "tools/imported_bank.h"

// Moodle XML, the quiz exchange format of Moodle, read with QXmlStreamReader
// and written with QXmlStreamWriter.
namespace quizdesk::bank {

// Reads `<question type="multichoice">` entries with four answers into a bank
// for `exam`: `<single>true</single>` gives single_answer (the answer with
// fraction 100 is correct), otherwise multiple_answer (every answer with a
// positive fraction). `<name>` that is a whole number is the ID,
// `<generalfeedback>` the explanation, `<question type="category">` sets the
// category (its `<idnumber>` the key), and the tags "objective:KEY" and
// "exhibit:FILE" carry those fields. Other question types and answer counts
// are listed as skipped with their line. Entities expand to at most a few
// kilobytes, so an entity bomb is refused. Returns false and sets `error`
// ("<file>:<line>: <reason>") when the XML is not well-formed.
bool parseMoodleXml(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error);

QString moodleXmlText(const Bank &bank, const std::vector<Category> &categories, const QString &comment);

} // namespace quizdesk::bank
