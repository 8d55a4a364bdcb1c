#pragma once

#include "tools/imported_bank.h"

// Moodle XML, the quiz exchange format of Moodle, read with QXmlStreamReader
// and written with QXmlStreamWriter.
namespace quizdesk::bank {

// Reads `<question type="multichoice">` entries with four answers into a bank
// for `exam`, streaming (the XML declaration names the encoding):
// `<single>true</single>` gives single_answer (the answer with fraction 100 is
// the key; partial credit on others is dropped and noted), otherwise
// multiple_answer (every answer with a positive fraction). Texts in "html"
// format, Moodle's default, become plain text through libxml2's HTML parser;
// a question text's one embedded picture becomes its exhibit (in
// `result->pictures`), other pictures and media are left out and noted.
// `<name>` or `<idnumber>` that is a whole number is the ID, `<generalfeedback>`
// the explanation, `<question type="category">` sets the category (its
// `<idnumber>` the key), and the tags "objective:KEY" and "exhibit:FILE" carry
// those fields. Other question types and answer counts are listed as skipped
// with their line. A document type that declares entities is refused. Returns
// false and sets `error` ("<file>:<line>: <reason>") when the XML is not
// well-formed or the input too large.
bool parseMoodleXml(ImportSource &source, int exam, ImportedBank *result, QString *error);
// The same over bytes in memory, named `file` in messages.
bool parseMoodleXml(const QByteArray &bytes, const QString &file, int exam, ImportedBank *result, QString *error);

// Writes the bank as Moodle XML (UTF-8) to `out`; false when a write fails.
bool writeMoodleXml(QIODevice *out, const Bank &bank, const std::vector<Category> &categories, const QString &comment);
// The same as text.
QString moodleXmlText(const Bank &bank, const std::vector<Category> &categories, const QString &comment);

} // namespace quizdesk::bank
