#include "results/progress_export.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace quizdesk::history {

namespace {

// RFC 4180: a field holding a comma, a quote or a line break is quoted, and
// its quotes doubled. A field that a spreadsheet would take for a formula
// (a name typed as "=HYPERLINK(...)", say) starts with an apostrophe, which
// makes it plain text there.
QString field(QString text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString line(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &text : fields)
        quoted << field(text);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString yesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }
QString utc(const QDateTime &time) { return time.toUTC().toString(Qt::ISODate); }
QString number(qint64 value) { return QString::number(value); }

bool writeFile(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("The file %1 could not be written: %2.").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace

QString attemptsCsv(const QList<AttemptRecord> &attempts)
{
    QString text = line({QStringLiteral("attempt"), QStringLiteral("started"), QStringLiteral("ended"), QStringLiteral("exam"),
                         QStringLiteral("retake"), QStringLiteral("name"), QStringLiteral("score"), QStringLiteral("result"),
                         QStringLiteral("seconds_used"), QStringLiteral("paused_seconds"), QStringLiteral("pauses"),
                         QStringLiteral("show_answer_questions"), QStringLiteral("assisted")});
    for (const AttemptRecord &a : attempts)
        text += line({number(a.id), utc(a.started), utc(a.ended), number(a.exam), yesNo(a.retake), a.candidate,
                      a.finished ? number(a.score) : QString(),
                      !a.finished ? QStringLiteral("not finished") : a.passed ? QStringLiteral("pass") : QStringLiteral("fail"),
                      number(a.secondsUsed),
                      number(a.pausedSeconds), number(a.pauses), number(a.showAnswerCount), yesNo(a.assisted())});
    return text;
}

QString questionsCsv(const QList<AttemptRecord> &attempts, const QHash<qint64, QList<AnswerRecord>> &answers)
{
    QString text = line({QStringLiteral("attempt"), QStringLiteral("position"), QStringLiteral("question_id"),
                         QStringLiteral("category"), QStringLiteral("marked"), QStringLiteral("right"),
                         QStringLiteral("show_answer")});
    for (const AttemptRecord &a : attempts) {
        for (const AnswerRecord &q : answers.value(a.id)) {
            QStringList marked;
            for (int choice : q.marked)
                marked << QString::number(choice);
            text += line({number(a.id), number(q.position), number(q.questionId), number(q.category),
                          marked.join(QLatin1Char(' ')), yesNo(q.right), yesNo(q.showAnswer)});
        }
    }
    return text;
}

QString questionsPathFor(const QString &attemptsPath)
{
    const QFileInfo info(attemptsPath);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-questions.") + suffix);
}

bool exportHistory(HistoryStore &store, const QString &edition, const QString &attemptsPath, QString *error)
{
    QString readError;
    const QList<AttemptRecord> attempts = store.attempts(edition, &readError);
    QHash<qint64, QList<AnswerRecord>> answers;
    for (const AttemptRecord &a : attempts)
        if (readError.isEmpty())
            answers.insert(a.id, store.answers(a.id, &readError));
    if (!readError.isEmpty()) {
        *error = readError;
        return false;
    }
    return writeFile(attemptsPath, attemptsCsv(attempts), error)
        && writeFile(questionsPathFor(attemptsPath), questionsCsv(attempts, answers), error);
}

} // namespace quizdesk::history
