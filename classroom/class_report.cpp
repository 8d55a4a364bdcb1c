/*
 * Builds the instructor's class report from the server's attempts and renders it as a terminal
 * table or a CSV file. buildReport opens a read-only repeatable-read transaction and calls
 * readReport. That runs three queries (attempt totals, exam scores, readiness runs), merges their
 * rows by login and edition, then works out readiness, ranks the rows and lists the exams.
 * reportTable and writeReportCsv only read the finished ClassReport. They take its exams and
 * categories as the column set, so every row has the same columns whether or not it has figures
 * for them.
 */
#include "classroom/class_report.h"

#include "results/readiness_rule.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QSaveFile>

#include <algorithm>

namespace quizdesk::classroom {

namespace {

using history::Readiness;
using history::WeighedAnswer;

// One row per login and edition: a candidate who practised two editions gets two rows.
struct Key {
    QString login, edition;
    bool operator==(const Key &) const = default;
};
// The edition's hash uses a different seed from the login's, so the two fields do not play the
// same part in the XOR.
size_t qHash(const Key &k, size_t seed = 0) { return ::qHash(k.login, seed) ^ ::qHash(k.edition, seed + 1); }

// Last then best, for example last 72 and best 85 give "72/85"; "-" when the row has no finished
// non-retake of that exam.
QString scoresText(const CandidateRow &row, int exam)
{
    for (const ExamScores &s : row.exams)
        if (s.exam == exam)
            return QStringLiteral("%1/%2").arg(s.last).arg(s.best);
    return QStringLiteral("-");
}

// Unjudged 40 % gives "(40)", judged and ready 90 % gives "90*", judged but not ready 60 % gives
// "60", and a category without figures gives "-".
QString readinessText(const CandidateRow &row, int category)
{
    for (const Readiness &r : row.readiness)
        if (r.category == category)
            return !r.judged ? QStringLiteral("(%1)").arg(r.percent)
                             : QStringLiteral("%1%2").arg(r.percent).arg(r.ready ? QStringLiteral("*") : QString());
    return QStringLiteral("-");
}

// Spreadsheets run a field that starts like a formula.
QString csvField(QString text)
{
    // The check looks past leading blanks, but the quote goes before the untrimmed text; fullwidth
    // forms of the same signs count too. "-5" becomes "'-5", "a,b" becomes "\"a,b\"", and an
    // embedded quote is doubled.
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && QStringLiteral("=+-@\uFF1D\uFF0B\uFF0D\uFF20").contains(trimmed.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

} // namespace

namespace {

bool readReport(PgConnection &db, const QDateTime &now, ClassReport *report, QString *error)
{
    // Keyed rows collected from the first query; the later queries find them through operator[],
    // which would make an empty row for a key not seen before.
    QHash<Key, CandidateRow> rows;
    PgResult r;
    // Attempts, the latest name and the latest activity.
    if (!db.run(QStringLiteral("SELECT owner, edition, count(*), extract(epoch FROM max(ended))::bigint, "
                               "(array_agg(candidate ORDER BY ended DESC))[1] "
                               "FROM quillmark.attempts GROUP BY owner, edition"),
                {}, error, &r))
        return false;
    for (int i = 0; i < r.rows(); ++i) {
        CandidateRow &row = rows[{r.text(i, 0), r.text(i, 1)}];
        row.login = r.text(i, 0);
        row.edition = r.text(i, 1);
        row.attempts = r.toInt(i, 2);
        // The epoch seconds from the server are read as UTC.
        row.lastActivity = QDateTime::fromSecsSinceEpoch(r.text(i, 3).toLongLong(), Qt::UTC);
        row.name = r.text(i, 4);
        // Whole days, rounded down: 3.5 days ago gives 302400 / 86400 = 3; an activity later than
        // `now` is clamped to 0.
        row.idleDays = row.lastActivity.isValid() ? std::max<qint64>(0, row.lastActivity.secsTo(now) / 86400) : 0;
    }
    // Last and best score of each exam, over finished exams that were not retakes.
    if (!db.run(QStringLiteral("SELECT owner, edition, exam, (array_agg(score ORDER BY ended DESC))[1], max(score) "
                               "FROM quillmark.attempts WHERE finished AND NOT retake "
                               "GROUP BY owner, edition, exam ORDER BY exam"),
                {}, error, &r))
        return false;
    // Every exam number any candidate has scores for; these become the exam columns.
    QSet<int> exams;
    for (int i = 0; i < r.rows(); ++i) {
        // Appended in exam order because the query sorts by exam; the braces are exam, last score,
        // best score.
        rows[{r.text(i, 0), r.text(i, 1)}].exams.append({r.toInt(i, 2), r.toInt(i, 3), r.toInt(i, 4)});
        exams.insert(r.toInt(i, 2));
    }
    // Readiness: the server keeps the answers that count apart as they
    // arrive, folded per attempt and category (schema version 2). Each
    // candidate's categories are found by skipping through its index, then
    // each one's newest kReadinessWindow runs (at least as many answers) are
    // read from the index; readinessFrom() takes the newest answers. A
    // category is named as the newest attempt that counted named it.
    if (!db.run(QStringLiteral(
                    "WITH RECURSIVE k AS ("
                    " (SELECT owner, edition, category FROM quillmark.readiness_runs "
                    "  ORDER BY owner, edition, category LIMIT 1) "
                    " UNION ALL "
                    " SELECT n.owner, n.edition, n.category FROM k CROSS JOIN LATERAL ("
                    "  SELECT r.owner, r.edition, r.category FROM quillmark.readiness_runs r "
                    "  WHERE (r.owner, r.edition, r.category) > (k.owner, k.edition, k.category) "
                    "  ORDER BY r.owner, r.edition, r.category LIMIT 1) n) "
                    "SELECT k.owner, k.edition, k.category, w.rights, extract(epoch FROM w.ended)::bigint, c.description "
                    "FROM k CROSS JOIN LATERAL ("
                    " SELECT string_agg(s.rights, '' ORDER BY s.ended DESC, s.attempt DESC, s.last_position DESC) AS rights, "
                    " max(s.ended) AS ended, (array_agg(s.attempt ORDER BY s.ended DESC, s.attempt DESC))[1] AS attempt "
                    " FROM (SELECT r.rights, r.ended, r.attempt, r.last_position FROM quillmark.readiness_runs r "
                    "  WHERE r.owner = k.owner AND r.edition = k.edition AND r.category = k.category "
                    "  ORDER BY r.ended DESC, r.attempt DESC, r.last_position DESC LIMIT $1) s) w "
                    "LEFT JOIN quillmark.category_results c ON c.attempt = w.attempt AND c.category = k.category"),
                {param(history::kReadinessWindow)}, error, &r))
        return false;
    // Each character of rights becomes one answer, newest first as the query ordered them, and
    // only '1' counts as right, so "110" gives right, right, wrong. All categories of a key share
    // one list.
    QHash<Key, QList<WeighedAnswer>> answers;
    // Category names are shared by all candidates: the newest named run across the whole class
    // wins, e.g. "Alpha" ended at 100 and "Beta" at 200 give "Beta"; on equal times the first seen
    // is kept.
    QHash<int, QString> names;
    QHash<int, qint64> named; // when the name was given
    for (int i = 0; i < r.rows(); ++i) {
        QList<WeighedAnswer> &list = answers[{r.text(i, 0), r.text(i, 1)}];
        const int category = r.toInt(i, 2);
        for (const QChar right : r.text(i, 3))
            list.append({category, right == QLatin1Char('1')});
        const qint64 ended = r.text(i, 4).toLongLong();
        // A null description comes from the LEFT JOIN when the newest attempt has no
        // category_results row; it never replaces a name.
        if (!r.isNull(i, 5) && (!named.contains(category) || ended > named.value(category))) {
            named.insert(category, ended);
            names.insert(category, r.text(i, 5));
        }
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        CandidateRow &row = it.value();
        // Only keys from the first query get a row; readiness runs for a key with no attempts are
        // left unused, and a row with no runs gets readinessFrom of an empty list.
        row.readiness = history::readinessFrom(answers.value(it.key()), names);
        int sum = 0;
        for (const Readiness &x : row.readiness) {
            row.readyCount += x.ready ? 1 : 0;
            sum += x.percent;
            // The category list holds only categories that appear in some row's readiness; a
            // category never named gets an empty name.
            report->categories.insert(x.category, names.value(x.category));
        }
        // Integer mean, truncated: 90, 75 and 60 give 225 / 3 = 75, and 90 and 75 give 82.
        row.meanPercent = row.readiness.isEmpty() ? 0 : sum / int(row.readiness.size());
        report->rows.append(row);
    }
    // More ready categories first, then a higher mean, then login and edition ascending, so equal
    // figures still come out in a fixed order.
    std::sort(report->rows.begin(), report->rows.end(), [](const CandidateRow &a, const CandidateRow &b) {
        if (a.readyCount != b.readyCount)
            return a.readyCount > b.readyCount;
        if (a.meanPercent != b.meanPercent)
            return a.meanPercent > b.meanPercent;
        return std::tie(a.login, a.edition) < std::tie(b.login, b.edition);
    });
    // A QSet has no order, hence the sort.
    report->exams = exams.values();
    std::sort(report->exams.begin(), report->exams.end());
    return true;
}

} // namespace

bool buildReport(PgConnection &db, const QDateTime &now, ClassReport *report, QString *error)
{
    *report = {};
    // One snapshot for all the queries, so that an attempt arriving meanwhile
    // is in every figure or in none; room to sort in memory. Both end with
    // the transaction.
    if (!db.run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {}, error))
        return false;
    // The work_mem setting and readReport run only if the one before succeeded.
    const bool read = db.run(QStringLiteral("SET LOCAL work_mem = '64MB'"), {}, error) && readReport(db, now, report, error);
    // Its result is not checked; the outcome rests on `read`.
    db.exec(read ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    // A partly filled report is cleared, so the caller gets a full report or an empty one.
    if (!read)
        *report = {};
    return read;
}

// Category columns are numbered from 1, so category 0 is "C1" here and in the legend.
QString reportTable(const ClassReport &report)
{
    if (report.rows.isEmpty())
        return QStringLiteral("No attempt has reached the class server yet.\n");
    QStringList header{QStringLiteral("Login"), QStringLiteral("Name"), QStringLiteral("Edition"), QStringLiteral("Attempts")};
    for (int exam : report.exams)
        header << QStringLiteral("Exam %1 last/best").arg(exam);
    header << QStringLiteral("Ready");
    for (int category : report.categories.keys())
        header << QStringLiteral("C%1").arg(category + 1);
    header << QStringLiteral("Days idle");
    QList<QStringList> lines{header};
    for (const CandidateRow &row : report.rows) {
        // Names are cut to 24 characters to keep the table narrow.
        QStringList line{row.login, row.name.left(24), row.edition, QString::number(row.attempts)};
        for (int exam : report.exams)
            line << scoresText(row, exam);
        // Out of every category in the report, not just those this candidate has answers in.
        line << QStringLiteral("%1/%2").arg(row.readyCount).arg(report.categories.size());
        for (int category : report.categories.keys())
            line << readinessText(row, category);
        line << QString::number(row.idleDays);
        lines << line;
    }
    // The widest cell of each column over the header and all rows; each line has as many cells as
    // the header.
    QList<int> widths(header.size(), 0);
    for (const QStringList &line : lines)
        for (int c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], int(line[c].size()));
    QString out;
    for (const QStringList &line : lines) {
        QStringList cells;
        for (int c = 0; c < line.size(); ++c)
            cells << (c < 3 ? line[c].leftJustified(widths[c]) : line[c].rightJustified(widths[c]));
        out += cells.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
    }
    out += QStringLiteral("\nReadiness: percent right over the last %1 answered questions of a category in finished "
                          "exams (retakes and practice sessions left out) without Show Answer; * marks %2 % or more "
                          "(ready); in brackets, fewer than %3 answers: too few to judge. Scores are of finished exams, "
                          "retakes left out.\n")
               .arg(history::kReadinessWindow)
               .arg(history::kReadyPercent)
               .arg(history::kMinimumAnswers);
    // A QMap iterates by key, so the legend follows the column order.
    for (auto it = report.categories.cbegin(); it != report.categories.cend(); ++it)
        out += QStringLiteral("C%1  %2\n").arg(it.key() + 1).arg(it.value());
    return out;
}

bool writeReportCsv(const ClassReport &report, const QString &path, QString *error)
{
    QStringList header{QStringLiteral("Login"), QStringLiteral("Name"), QStringLiteral("Edition"), QStringLiteral("Attempts")};
    for (int exam : report.exams)
        header << QStringLiteral("Exam %1 last").arg(exam) << QStringLiteral("Exam %1 best").arg(exam);
    header << QStringLiteral("Ready categories");
    // The categories' values and keys() follow the same key order, so these header columns line up
    // with the fields written per row below.
    for (const QString &name : report.categories)
        header << QStringLiteral("%1 (%)").arg(name) << QStringLiteral("%1 answers").arg(name)
               << QStringLiteral("%1 verdict").arg(name);
    header << QStringLiteral("Last activity (UTC)") << QStringLiteral("Days idle");
    // A UTF-8 byte-order mark opens the file, as the header declares; the lines end in CRLF.
    QString text = QStringLiteral("\uFEFF");
    QStringList fields;
    for (const QString &h : header)
        fields << csvField(h);
    text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const CandidateRow &row : report.rows) {
        fields = {csvField(row.login), csvField(row.name), csvField(row.edition), QString::number(row.attempts)};
        for (int exam : report.exams) {
            const auto s = std::find_if(row.exams.cbegin(), row.exams.cend(), [exam](const ExamScores &x) { return x.exam == exam; });
            // An exam the row has no scores for gives two empty fields.
            fields << (s == row.exams.cend() ? QString() : QString::number(s->last))
                   << (s == row.exams.cend() ? QString() : QString::number(s->best));
        }
        fields << QString::number(row.readyCount);
        for (int category : report.categories.keys()) {
            const auto r = std::find_if(row.readiness.cbegin(), row.readiness.cend(),
                                        [category](const Readiness &x) { return x.category == category; });
            const bool none = r == row.readiness.cend();
            // A category with no figures for this row gives an empty percent, "0" answers and "too
            // few answers".
            fields << (none ? QString() : QString::number(r->percent))
                   << (none ? QStringLiteral("0") : QString::number(r->answered))
                   << (none || !r->judged ? QStringLiteral("too few answers")
                                          : r->ready ? QStringLiteral("ready") : QStringLiteral("not ready"));
        }
        fields << row.lastActivity.toUTC().toString(Qt::ISODate) << QString::number(row.idleDays);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("The report could not be written to %1: %2.")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace quizdesk::classroom
