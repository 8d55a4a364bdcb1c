/*
 * Writes one edition's history as three CSV files, attempts first, then category results, then
 * answers, each read by one forward-only query on the store's open connection. CsvFile gathers
 * encoded lines in a buffer and writes them out in 64 KiB pieces into a QSaveFile, which puts its
 * file in place only on commit. exportHistory commits all three only after every query has been
 * read, so a failed read leaves any file already at those paths as it was. csvField guards against
 * formula starts and adds quotes where needed; exportPaths derives the two companion names from
 * the first.
 */
#include "results/progress_export.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>

namespace quizdesk::history {

namespace {

// A file written a line at a time, in pieces, so that a long history never
// stands whole in memory.
class CsvFile {
public:
    explicit CsvFile(const QString &path) : m_file(path) {}

    bool open()
    {
        if (!m_file.open(QIODevice::WriteOnly))
            return false;
        // The byte-order mark goes first, ahead of the header line, so a spreadsheet reads the
        // rest as UTF-8.
        m_buffer = "\xEF\xBB\xBF";
        return true;
    }
    void line(const QStringList &fields)
    {
        QStringList quoted;
        for (const QString &text : fields)
            quoted << csvField(text);
        // Each field is escaped, the fields are joined with commas, and the line is ended with
        // CRLF.
        m_buffer += quoted.join(QLatin1Char(',')).toUtf8();
        m_buffer += "\r\n";
        // The buffer is written out once it reaches 65536 bytes (1 << 16), so memory holds at most
        // about one piece plus one line.
        if (m_buffer.size() >= 1 << 16)
            flush();
    }
    bool commit()
    {
        flush();
        // After any short write m_failed is set and commit() is skipped by the short-circuit, so
        // the temporary file is dropped and the old file stays in place.
        return !m_failed && m_file.commit();
    }
    QString failure() const
    {
        return QStringLiteral("The file %1 could not be written: %2.")
            .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
    }

private:
    void flush()
    {
        // A write that stores fewer bytes than asked marks the whole file as failed. The buffer is
        // cleared either way, so a failing disk does not grow memory.
        if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }

    // QSaveFile writes to a temporary file and only takes the target's place on commit().
    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_failed = false;
};

QString yesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }
QString utc(const QVariant &stored) { return stored.toString(); } // kept as UTC ISO text
QString number(qint64 value) { return QString::number(value); }

// The arguments are column indices into the row. Checks run in priority order: an unfinished
// attempt is "not finished" whatever its other flags, a finished retake is "retake", and only then
// are pass and fail decided.
QString resultOf(const QSqlQuery &row, int finished, int retake, int passed)
{
    if (row.value(finished).toInt() == 0)
        return QStringLiteral("not finished");
    if (row.value(retake).toInt() != 0)
        return QStringLiteral("retake");
    return row.value(passed).toInt() != 0 ? QStringLiteral("pass") : QStringLiteral("fail");
}

} // namespace

QString csvField(const QString &text)
{
    // A formula may start after blanks, and with the full-width signs an
    // East Asian keyboard types.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r\uFF1D\uFF0B\uFF0D\uFF20");
    QString plain = text;
    qsizetype first = 0;
    // Leading spaces are skipped, so " =1" is caught just as "=1" is. A text made only of spaces
    // is left unchanged.
    while (first < plain.size() && plain[first] == QLatin1Char(' '))
        ++first;
    // The apostrophe makes a spreadsheet read the field as text: "-5" is written as '-5 and shows
    // as -5 without being evaluated.
    if (first < plain.size() && formulaStarts.contains(plain[first]))
        plain.prepend(QLatin1Char('\''));
    static const QString needQuotes = QStringLiteral(",;\"\n\r");
    // The check runs after the apostrophe has been added. A field holding none of comma,
    // semicolon, double quote, LF or CR is returned unquoted.
    if (std::none_of(plain.cbegin(), plain.cend(), [](QChar c) { return needQuotes.contains(c); }))
        return plain;
    // Inner quotes are doubled before the field is wrapped, so a"b is written as "a""b".
    plain.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + plain + QLatin1Char('"');
}

QStringList exportPaths(const QString &attemptsPath)
{
    const QFileInfo info(attemptsPath);
    // A path with no suffix gives csv to the companion files only: /x/report yields /x/report,
    // /x/report-categories.csv and /x/report-questions.csv.
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    const auto beside = [&](const char *part) {
        return info.dir().filePath(info.completeBaseName() + QLatin1String(part) + QLatin1Char('.') + suffix);
    };
    return {attemptsPath, beside("-categories"), beside("-questions")};
}

bool exportHistory(HistoryStore &store, const QString &edition, const QString &attemptsPath, QString *error)
{
    const QStringList paths = exportPaths(attemptsPath);
    QSqlDatabase db = store.database();
    const QString readFailure = QStringLiteral("The progress history could not be read: %1.");

    // The edition's category names, read first, fill in for any category whose stored description
    // is empty.
    QHash<int, QString> names;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT category, description FROM categories WHERE edition = ?"));
        query.addBindValue(edition);
        if (!query.exec()) {
            *error = readFailure.arg(query.lastError().text());
            return false;
        }
        while (query.next())
            names.insert(query.value(0).toInt(), query.value(1).toString());
    }
    const auto nameOf = [&names](int category) {
        const QString name = names.value(category);
        // An unknown or unnamed category is shown by its number counted from one, so category 0
        // appears as "Category 1".
        return name.isEmpty() ? QStringLiteral("Category %1").arg(category + 1) : name;
    };

    CsvFile attempts(paths[0]);
    if (!attempts.open()) {
        *error = attempts.failure();
        return false;
    }
    attempts.line({QStringLiteral("attempt"), QStringLiteral("started"), QStringLiteral("ended"), QStringLiteral("exam"),
                   QStringLiteral("retake"), QStringLiteral("name"), QStringLiteral("score"), QStringLiteral("result"),
                   QStringLiteral("seconds_used"), QStringLiteral("paused_seconds"), QStringLiteral("pauses"),
                   QStringLiteral("show_answer_questions"), QStringLiteral("flagged_questions"), QStringLiteral("assisted")});
    {
        QSqlQuery row(db);
        // Forward-only, so rows that have been read are not kept by the query.
        row.setForwardOnly(true);
        row.prepare(QStringLiteral("SELECT id, started, ended, exam, retake, candidate, score, finished, passed, seconds_used, "
                                   "paused_seconds, pauses, show_answer_count, flagged_count FROM attempts "
                                   "WHERE edition = ? ORDER BY id"));
        row.addBindValue(edition);
        if (!row.exec()) {
            *error = readFailure.arg(row.lastError().text());
            return false;
        }
        while (row.next()) {
            const bool finished = row.value(7).toInt() != 0;
            // The same test as AttemptRecord::assisted(): any Show Answer count (column 12), any
            // pause (11) or any paused second (10).
            const bool assisted = row.value(12).toInt() > 0 || row.value(11).toInt() > 0 || row.value(10).toInt() > 0;
            // An unfinished attempt was never scored, so its score cell is left empty rather than
            // showing the stored number.
            attempts.line({row.value(0).toString(), utc(row.value(1)), utc(row.value(2)), row.value(3).toString(),
                           yesNo(row.value(4).toInt() != 0), row.value(5).toString(),
                           finished ? row.value(6).toString() : QString(), resultOf(row, 7, 4, 8), row.value(9).toString(),
                           row.value(10).toString(), row.value(11).toString(), row.value(12).toString(),
                           row.value(13).toString(), yesNo(assisted)});
        }
        // next() returns false both at the end and on an error, and lastError tells the two apart;
        // on error nothing has been committed yet.
        if (row.lastError().isValid()) {
            *error = readFailure.arg(row.lastError().text());
            return false;
        }
    }

    CsvFile categories(paths[1]);
    if (!categories.open()) {
        *error = categories.failure();
        return false;
    }
    categories.line({QStringLiteral("attempt"), QStringLiteral("category"), QStringLiteral("right"), QStringLiteral("total"),
                     QStringLiteral("percent")});
    {
        QSqlQuery row(db);
        row.setForwardOnly(true);
        row.prepare(QStringLiteral("SELECT c.attempt_id, c.category, c.description, c.right_count, c.total "
                                   "FROM attempts t JOIN category_results c ON c.attempt_id = t.id "
                                   "WHERE t.edition = ? ORDER BY t.id, c.category"));
        row.addBindValue(edition);
        if (!row.exec()) {
            *error = readFailure.arg(row.lastError().text());
            return false;
        }
        while (row.next()) {
            // The percent uses integer division, so 7 right out of 9 gives 77. A total of 0 leaves
            // the cell empty instead of dividing by zero.
            const int right = row.value(3).toInt(), total = row.value(4).toInt();
            const QString name = row.value(2).toString();
            // The description stored with the attempt wins. nameOf is used only when that
            // description is empty.
            categories.line({row.value(0).toString(), name.isEmpty() ? nameOf(row.value(1).toInt()) : name,
                             number(right), number(total), total > 0 ? number(right * 100 / total) : QString()});
        }
    }

    CsvFile questions(paths[2]);
    if (!questions.open()) {
        *error = questions.failure();
        return false;
    }
    questions.line({QStringLiteral("attempt"), QStringLiteral("position"), QStringLiteral("question_id"),
                    QStringLiteral("category"), QStringLiteral("marked"), QStringLiteral("right"),
                    QStringLiteral("show_answer"), QStringLiteral("flagged")});
    {
        QSqlQuery row(db);
        row.setForwardOnly(true);
        row.prepare(QStringLiteral("SELECT a.attempt_id, a.position, a.question_id, a.category, a.marked, a.is_right, "
                                   "a.show_answer, a.flagged FROM attempts t JOIN answers a ON a.attempt_id = t.id "
                                   "WHERE t.edition = ? ORDER BY t.id, a.position"));
        row.addBindValue(edition);
        if (!row.exec()) {
            *error = readFailure.arg(row.lastError().text());
            return false;
        }
        while (row.next()) {
            // A question with no marked choices is written as the word unanswered rather than as
            // an empty cell.
            const QString marked = row.value(4).toString();
            questions.line({row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                            nameOf(row.value(3).toInt()), marked.isEmpty() ? QStringLiteral("unanswered") : marked,
                            yesNo(row.value(5).toInt() != 0), yesNo(row.value(6).toInt() != 0),
                            yesNo(row.value(7).toInt() != 0)});
        }
        if (row.lastError().isValid()) {
            *error = readFailure.arg(row.lastError().text());
            return false;
        }
    }
    // Only once every line was read does any file replace what stood there.
    for (CsvFile *file : {&attempts, &categories, &questions}) {
        // Commits run in order and stop at the first failure, and files committed before it have
        // already replaced their targets.
        if (!file->commit()) {
            *error = file->failure();
            return false;
        }
    }
    return true;
}

} // namespace quizdesk::history
