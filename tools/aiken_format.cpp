#include "tools/aiken_format.h"

#include <QRegularExpression>

namespace quizdesk::bank {

namespace {

struct Pending {
    int line = 0;   // of the question's first line
    QStringList stem;
    QStringList choices;
};

// Line grammar: choice := LETTER ("." | ")") blank text;  answer := "ANSWER:" blank* LETTER
const QRegularExpression kChoice(QStringLiteral("^([A-Z])[.)]\\s+(.*)$"));
const QRegularExpression kAnswer(QStringLiteral("^ANSWER:\\s*([A-Z])\\s*$"));

class AikenReader {
public:
    AikenReader(const QString &file, int exam) : m_file(file), m_collector(file, exam) {}

    // Returns a reason, empty when the line was taken.
    QString take(int number, const QString &raw)
    {
        const QString line = raw.trimmed();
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
            m_q.choices << choice.captured(2).trimmed();
            return {};
        }
        if (!m_q.choices.isEmpty())
            return QStringLiteral("text after the choices; an ANSWER: line was expected");
        if (m_q.stem.isEmpty())
            m_q.line = number;
        m_q.stem << line;
        return {};
    }

    QString end() const { return m_q.stem.isEmpty() ? QString() : QStringLiteral("the last question has no ANSWER: line"); }
    int pendingLine() const { return m_q.line; }
    ImportedBank result() { return m_collector.take(); }

private:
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
            m_collector.add(q, 0);
        }
        m_q = {};
        return {};
    }

    QString m_file;
    BankCollector m_collector;
    Pending m_q;
};

} // namespace

bool parseAiken(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error)
{
    AikenReader reader(file, exam);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString reason = reader.take(int(i) + 1, lines[i]);
        if (!reason.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1:%2: Aiken syntax error: %3").arg(file).arg(i + 1).arg(reason);
            return false;
        }
    }
    const QString reason = reader.end();
    if (!reason.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1:%2: Aiken syntax error: %3").arg(file).arg(reader.pendingLine()).arg(reason);
        return false;
    }
    *result = reader.result();
    return true;
}

} // namespace quizdesk::bank
