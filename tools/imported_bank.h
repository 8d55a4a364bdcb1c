#pragma once

#include "tools/bank_content.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <memory>
#include <vector>

// What the quiz-format readers (GIFT, Aiken, Moodle XML) share: the bank they
// fill, the bounded input they read and the way they number questions.
namespace quizdesk::bank {

// A picture a question brought with it (Moodle XML embeds them), to be written
// into the exhibits folder beside the bank under `name`.
struct ImportedPicture {
    QString name;
    QByteArray bytes;
};

struct ImportedBank {
    std::vector<Category> categories;
    Bank bank;               // category indices point into `categories`
    QStringList skipped;     // "<file>:<line>: <reason>": what was left out
    QStringList notes;       // "<file>:<line>: question <id>: <what changed>": kept, but not as written
    std::vector<ImportedPicture> pictures;
};

// No input is read beyond this, whatever its kind (a file, a pipe, a device):
// far above any bank the tool writes, far below what would strain memory.
inline constexpr qint64 kMaxImportBytes = 256 * 1024 * 1024;
// A line of a text format (GIFT, Aiken), and all the lines of one question,
// may not be longer: no question is, and a file without line breaks would
// otherwise be held whole.
inline constexpr qsizetype kMaxLineBytes = 1024 * 1024;
inline constexpr qsizetype kMaxQuestionChars = 4 * 1024 * 1024;
// An import keeps no more questions (a bank of them takes some hundred MB),
// and lists no more skipped questions and notes one by one: a file of tiny
// questions within the byte limit would otherwise take many GB.
inline constexpr qsizetype kMaxImportQuestions = 500000;
inline constexpr qsizetype kMaxListedLines = 10000;

// The bytes of an import: a file, pipe or device opened by name, or bytes in
// memory. Never yields more than kMaxImportBytes; past that, reading fails and
// tooLarge() holds.
class ImportSource {
public:
    explicit ImportSource(const QString &file);
    ImportSource(const QByteArray &bytes, const QString &name);
    ~ImportSource();
    ImportSource(const ImportSource &) = delete;
    ImportSource &operator=(const ImportSource &) = delete;

    // Refuses an input that cannot be opened, a folder, and a regular file already known to be too large.
    bool open(QString *error);
    const QString &name() const { return m_name; }

    // Lines of text (GIFT, Aiken): UTF-8, a byte-order mark dropped, ended by
    // "\n", "\r\n" or a lone "\r". Returns false at the end of the input and on
    // a fault: bytes that are not UTF-8, a line over kMaxLineBytes or too much
    // input (error() says which, with the line).
    bool readLine(QString *line);
    int lineNumber() const { return m_line; }

    // The bytes themselves (Moodle XML names its own encoding), within the same limit.
    QIODevice *device();

    bool tooLarge() const;
    // "<file>:<line>: <reason>" of the fault readLine() met; empty when none.
    const QString &error() const { return m_error; }
    QString tooLargeMessage() const;

private:
    bool fill();

    QString m_name;
    bool m_inMemory = false;
    QFile m_file;
    QBuffer m_memory;
    QByteArray m_bytes;
    std::unique_ptr<QIODevice> m_bounded;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_ended = false;
    int m_line = 0;
    QString m_error;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// The last part of a category path ("$course$/top/Networking" -> "Networking");
// "//" stands for a slash inside a name.
QString categoryNameFromPath(const QString &path);

// Text as a bank holds it: control characters other than line breaks and tabs
// removed. Sets `changed` when something was removed.
QString withoutControlCharacters(const QString &text, bool *changed = nullptr);

// Collects questions in file order: gives each its category's index and an ID
// (the one the file carries when it ascends, else one above the last, noted).
class BankCollector {
public:
    BankCollector(const QString &file, int exam);

    // Questions added from now on belong to this category. A `key` the file
    // gives names one category (made into a key when unfit: spaces,
    // punctuation); without one, the description does, and two descriptions
    // that make one key ("C++", "C#") stay two categories.
    void setCategory(const QString &description, const QString &key = {});
    // `line` is where the question starts; `wantedId` the ID the file gives it, 0 for none.
    // Control characters are removed from its texts; when that leaves the
    // question or an answer empty, it is skipped instead (returns false).
    // Past kMaxImportQuestions nothing is added and fault() says so: the
    // reader stops and refuses the file with it.
    bool add(Question q, int wantedId, int line);
    const QString &fault() const { return m_fault; }
    void skip(int line, const QString &reason);
    // Says what changed in the question added last (at `line`).
    void note(int line, const QString &what);
    void addPicture(ImportedPicture picture) { m_result.pictures.push_back(std::move(picture)); }
    // The bank, keeping only categories that hold a question.
    ImportedBank take();

private:
    int addCategory(const QString &key, const QString &description);

    QString m_file;
    ImportedBank m_result;
    int m_category = -1;
    QHash<QString, int> m_byKey, m_byDescription;   // indices into m_result.categories
    QString m_fault;
    qsizetype m_unlistedSkipped = 0, m_unlistedNotes = 0;
};

// Reorders the categories of an import as `known` lists them, taking each one's
// key where the description matches; categories `known` lacks follow in order
// of first use.
void arrangeCategories(ImportedBank *imported, const std::vector<Category> &known);

} // namespace quizdesk::bank
