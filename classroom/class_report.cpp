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

struct Key {
    QString login, edition;
    bool operator==(const Key &) const = default;
};
size_t qHash(const Key &k, size_t seed = 0) { return ::qHash(k.login, seed) ^ ::qHash(k.edition, seed + 1); }

QString scoresText(const CandidateRow &row, int exam)
{
    for (const ExamScores &s : row.exams)
        if (s.exam == exam)
            return QStringLiteral("%1/%2").arg(s.last).arg(s.best);
    return QStringLiteral("-");
}

QString readinessText(const CandidateRow &row, int category)
{
    for (const Readiness &r : row.readiness)
        if (r.category == category)
            return QStringLiteral("%1%2").arg(r.percent).arg(r.ready ? QStringLiteral("*") : QString());
    return QStringLiteral("-");
}

// Spreadsheets run a field that starts like a formula.
QString csvField(QString text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && QStringLiteral("=+-@\uFF1D\uFF0B\uFF0D\uFF20").contains(trimmed.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

} // namespace

bool buildReport(PgConnection &db, const QDateTime &now, ClassReport *report, QString *error)
{
    *report = {};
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
        row.lastActivity = QDateTime::fromSecsSinceEpoch(r.text(i, 3).toLongLong(), Qt::UTC);
        row.name = r.text(i, 4);
        row.idleDays = row.lastActivity.isValid() ? std::max<qint64>(0, row.lastActivity.secsTo(now) / 86400) : 0;
    }
    // Last and best score of each exam, over finished exams that were not retakes.
    if (!db.run(QStringLiteral("SELECT owner, edition, exam, (array_agg(score ORDER BY ended DESC))[1], max(score) "
                               "FROM quillmark.attempts WHERE finished AND NOT retake "
                               "GROUP BY owner, edition, exam ORDER BY exam"),
                {}, error, &r))
        return false;
    QSet<int> exams;
    for (int i = 0; i < r.rows(); ++i) {
        rows[{r.text(i, 0), r.text(i, 1)}].exams.append({r.toInt(i, 2), r.toInt(i, 3), r.toInt(i, 4)});
        exams.insert(r.toInt(i, 2));
    }
    // Category names as the latest attempt recorded them.
    if (!db.run(QStringLiteral("SELECT DISTINCT ON (c.category) c.category, c.description "
                               "FROM quillmark.category_results c JOIN quillmark.attempts t ON t.uuid = c.attempt "
                               "ORDER BY c.category, t.ended DESC"),
                {}, error, &r))
        return false;
    QHash<int, QString> names;
    for (int i = 0; i < r.rows(); ++i) {
        names.insert(r.toInt(i, 0), r.text(i, 1));
        report->categories.insert(r.toInt(i, 0), r.text(i, 1));
    }
    // The answers that count, grouped per attempt and category (the last
    // question first) and the attempts newest first; readinessFrom() then
    // takes each category's newest kReadinessWindow.
    // Room to sort in memory; the setting ends with the transaction.
    if (!db.run(QStringLiteral("BEGIN"), {}, error) || !db.run(QStringLiteral("SET LOCAL work_mem = '64MB'"), {}, error))
        return false;
    const bool read = db.run(QStringLiteral("SELECT t.owner, t.edition, g.category, g.rights FROM ("
                               " SELECT a.attempt, a.category, string_agg(CASE WHEN a.is_right THEN '1' ELSE '0' END, '' "
                               "  ORDER BY a.position DESC) AS rights "
                               " FROM quillmark.answers a JOIN quillmark.attempts t ON t.uuid = a.attempt WHERE %1 "
                               " GROUP BY a.attempt, a.category) g JOIN quillmark.attempts t ON t.uuid = g.attempt "
                               "ORDER BY t.owner, t.edition, t.ended DESC, t.uuid")
                    .arg(QLatin1String(history::kCountsTowardReadinessSql)),
                {}, error, &r);
    db.exec(QStringLiteral("COMMIT"));
    if (!read)
        return false;
    QHash<Key, QList<WeighedAnswer>> answers;
    for (int i = 0; i < r.rows(); ++i) {
        QList<WeighedAnswer> &list = answers[{r.text(i, 0), r.text(i, 1)}];
        const int category = r.toInt(i, 2);
        for (const QChar right : r.text(i, 3))
            list.append({category, right == QLatin1Char('1')});
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        CandidateRow &row = it.value();
        row.readiness = history::readinessFrom(answers.value(it.key()), names);
        int sum = 0;
        for (const Readiness &x : row.readiness) {
            row.readyCount += x.ready ? 1 : 0;
            sum += x.percent;
            report->categories.insert(x.category, names.value(x.category));
        }
        row.meanPercent = row.readiness.isEmpty() ? 0 : sum / int(row.readiness.size());
        report->rows.append(row);
    }
    std::sort(report->rows.begin(), report->rows.end(), [](const CandidateRow &a, const CandidateRow &b) {
        if (a.readyCount != b.readyCount)
            return a.readyCount > b.readyCount;
        if (a.meanPercent != b.meanPercent)
            return a.meanPercent > b.meanPercent;
        return std::tie(a.login, a.edition) < std::tie(b.login, b.edition);
    });
    report->exams = exams.values();
    std::sort(report->exams.begin(), report->exams.end());
    return true;
}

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
        QStringList line{row.login, row.name.left(24), row.edition, QString::number(row.attempts)};
        for (int exam : report.exams)
            line << scoresText(row, exam);
        line << QStringLiteral("%1/%2").arg(row.readyCount).arg(report.categories.size());
        for (int category : report.categories.keys())
            line << readinessText(row, category);
        line << QString::number(row.idleDays);
        lines << line;
    }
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
    out += QStringLiteral("\nReadiness: percent right over the last %1 answers of a category given in finished exams "
                          "without Show Answer; * marks %2 % or more (ready). Scores are of finished exams, "
                          "retakes left out.\n")
               .arg(history::kReadinessWindow)
               .arg(history::kReadyPercent);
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
    for (const QString &name : report.categories)
        header << QStringLiteral("%1 (%)").arg(name) << QStringLiteral("%1 answers").arg(name);
    header << QStringLiteral("Last activity (UTC)") << QStringLiteral("Days idle");
    QString text = QStringLiteral("\uFEFF");
    QStringList fields;
    for (const QString &h : header)
        fields << csvField(h);
    text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const CandidateRow &row : report.rows) {
        fields = {csvField(row.login), csvField(row.name), csvField(row.edition), QString::number(row.attempts)};
        for (int exam : report.exams) {
            const auto s = std::find_if(row.exams.cbegin(), row.exams.cend(), [exam](const ExamScores &x) { return x.exam == exam; });
            fields << (s == row.exams.cend() ? QString() : QString::number(s->last))
                   << (s == row.exams.cend() ? QString() : QString::number(s->best));
        }
        fields << QString::number(row.readyCount);
        for (int category : report.categories.keys()) {
            const auto r = std::find_if(row.readiness.cbegin(), row.readiness.cend(),
                                        [category](const Readiness &x) { return x.category == category; });
            fields << (r == row.readiness.cend() ? QString() : QString::number(r->percent))
                   << (r == row.readiness.cend() ? QStringLiteral("0") : QString::number(r->answered));
        }
        fields << row.lastActivity.toUTC().toString(Qt::ISODate) << QString::number(row.idleDays);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("The report could not be written to %1: %2.")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace quizdesk::classroom
