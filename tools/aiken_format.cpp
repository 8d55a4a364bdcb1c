#include "tools/aiken_format.h"

#include <QRegularExpression>

namespace quizdesk::bank {

namespace {

struct Pending {
    int line = 0;   // of the question's first line
    QStringList stem;
    QStringList choices;
    qsizetype chars = 0;
};

// Line grammar: choice := LETTER ("." | ")") blank* text;  answer := "ANSWER:" blank* LETTER
const QRegularExpression kChoice(QStringLiteral("^([A-Z])[.)]\\s*(.*)$"));
const QRegularExpression kAnswer(QStringLiteral("^ANSWER:\\s*([A-Z])\\s*$"));

class AikenReader {
public:
    AikenReader(const QString &file, int exam) : m_file(file), m_collector(file, exam) {}

    // Takes one line. A faulty line costs its question, which is listed as
    // skipped; reading goes on after the next blank line or ANSWER: line.
    void take(int number, const QString &raw)
    {
        const QString line = raw.trimmed();
        if (m_recovering) {
            m_recovering = !(line.isEmpty() || line.startsWith(QStringLiteral("ANSWER"), Qt::CaseInsensitive));
            return;
        }
        const QString reason = reasonToSkip(number, line);
        if (reason.isEmpty())
            return;
        m_collector.skip(number, reason);
        m_recovering = !line.startsWith(QStringLiteral("ANSWER"), Qt::CaseInsensitive);
        m_q = {};
    }

    void end()
    {
        if (!m_q.stem.isEmpty())
            m_collector.skip(m_q.line, QStringLiteral("the question has no ANSWER: line"));
        m_q = {};
    }

    ImportedBank result() { return m_collector.take(); }
    const QString &fault() const { return m_collector.fault(); }

private:
    // Returns a reason, empty when the line was taken.
    QString reasonToSkip(int number, const QString &line)
    {
        if (line.isEmpty())
            return {};
        if (const auto answer = kAnswer.match(line); answer.hasMatch())
            return finish(answer.captured(1).at(0));
        if (line.startsWith(QStringLiteral("ANSWER"), Qt::CaseInsensitive))
            return QStringLiteral("'%1' is not an answer line (ANSWER: and one letter)").arg(line);
        if (const auto choice = kChoice.match(line); choice.hasMatch() && !m_q.stem.isEmpty()) {
            const QChar expected = QChar(u'A' + char16_t(m_q.choices.size()));
            if (choice.captured(1).at(0) != expected) {
                if (m_q.choices.isEmpty()) {   // a stem line that happens to start like a choice
                    m_q.stem << line;
                    return {};
                }
                return QStringLiteral("choice %1 where %2 was expected").arg(choice.captured(1), QString(expected));
            }
            if (choice.captured(2).trimmed().isEmpty())
                return QStringLiteral("choice %1 is empty").arg(choice.captured(1));
            m_q.choices << choice.captured(2).trimmed();
            return {};
        }
        if (!m_q.choices.isEmpty())
            return QStringLiteral("text after the choices; an ANSWER: line was expected");
        if (m_q.stem.isEmpty())
            m_q.line = number;
        m_q.chars += line.size();
        if (m_q.chars > kMaxQuestionChars)
            return QStringLiteral("a question longer than %1 characters").arg(kMaxQuestionChars);
        m_q.stem << line;
        return {};
    }

    QString finish(QChar letter)
    {
        if (m_q.choices.isEmpty())
            return QStringLiteral("ANSWER: without choices before it");
        const int correct = letter.unicode() - u'A';
        if (correct >= m_q.choices.size())
            return QStringLiteral("ANSWER: %1 names no choice").arg(letter);
        if (m_q.choices.size() != 4) {
            m_collector.skip(m_q.line, QStringLiteral("%1 choices; a question here has four").arg(m_q.choices.size()));
        } else {
            Question q;
            q.type = QStringLiteral("single_answer");
            q.question = m_q.stem.join(QLatin1Char('\n'));
            for (std::size_t i = 0; i < 4; ++i)
                q.answers[i] = m_q.choices[qsizetype(i)];
            q.correct[std::size_t(correct)] = true;
            m_collector.add(q, 0, m_q.line);
        }
        m_q = {};
        return {};
    }

    QString m_file;
    BankCollector m_collector;
    Pending m_q;
    bool m_recovering = false;
};

} // namespace

bool parseAiken(ImportSource &source, int exam, ImportedBank *result, QString *error)
{
    AikenReader reader(source.name(), exam);
    QString line;
    while (source.readLine(&line)) {
        reader.take(source.lineNumber(), line);
        if (!reader.fault().isEmpty()) {
            if (error)
                *error = reader.fault();
            return false;
        }
    }
    if (!source.error().isEmpty()) {
        if (error)
            *error = source.error();
        return false;
    }
    reader.end();
    *result = reader.result();
    return true;
}

bool parseAiken(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error)
{
    ImportSource source(text.toUtf8(), file);
    return source.open(error) && parseAiken(source, exam, result, error);
}

} // namespace quizdesk::bank
