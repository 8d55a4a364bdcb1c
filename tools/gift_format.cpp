#include "tools/gift_format.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace quizdesk::bank {

namespace {

const QString kSpecial = QStringLiteral("~=#{}:\\");

// One character of a question after escapes: an escaped one never acts as syntax.
struct Symbol {
    QChar c;
    bool escaped;
};
using Symbols = std::vector<Symbol>;

Symbols symbolsOf(const QString &text)
{
    Symbols out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (kSpecial.contains(next) || next == QLatin1Char('n')) {
                out.push_back({next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next, true});
                ++i;
                continue;
            }
        }
        out.push_back({text[i], false});
    }
    return out;
}

class SyntaxError {
public:
    std::size_t position;
    QString reason;
};

// A question record (the text between blank lines, comments taken out) read by recursive descent:
//   question := [ "::" title "::" ] [ "[" format "]" ] stem "{" block "}" [ rest ]
//   block    := { ( "=" | "~" ) [ "%" weight "%" ] text [ "#" feedback ] } [ "####" explanation ]
class QuestionParser {
public:
    struct Answer {
        bool equals = false;
        std::optional<double> weight;
        QString text;
    };
    struct Parsed {
        QString title, stem, rest, explanation;
        bool hasBlock = false;
        QString blockText;   // the block as written, to tell its kind
        std::vector<Answer> answers;
    };

    explicit QuestionParser(Symbols s) : m_s(std::move(s)) {}

    Parsed parse()
    {
        Parsed p;
        skipSpace();
        if (isOp(m_i, ':') && isOp(m_i + 1, ':')) {
            m_i += 2;
            p.title = until([&](std::size_t i) { return isOp(i, ':') && isOp(i + 1, ':'); }, QStringLiteral("the title's '::' is not closed"));
            m_i += 2;
            skipSpace();
        }
        skipFormat();
        p.stem = until([&](std::size_t i) {
            if (isOp(i, '}'))
                throw SyntaxError{i, QStringLiteral("'}' without '{'")};
            return isOp(i, '{');
        }, {});
        if (m_i >= m_s.size())
            return p;
        p.hasBlock = true;
        const std::size_t open = m_i++;
        const std::size_t blockStart = m_i;
        until([&](std::size_t i) {
            if (isOp(i, '{'))
                throw SyntaxError{i, QStringLiteral("'{' inside an answer block")};
            return isOp(i, '}');
        }, QStringLiteral("'{' is not closed by '}'"), open);
        const std::size_t blockEnd = m_i++;
        p.blockText = text(blockStart, blockEnd).trimmed();
        parseBlock(blockStart, blockEnd, &p);
        p.rest = text(m_i, m_s.size()).trimmed();
        return p;
    }

    // Line of `position`, counting the record's own line breaks.
    int lineOf(std::size_t position) const
    {
        int lines = 0;
        for (std::size_t i = 0; i < position && i < m_s.size(); ++i)
            lines += !m_s[i].escaped && m_s[i].c == QLatin1Char('\n');
        return lines;
    }

private:
    bool isOp(std::size_t i, char c) const { return i < m_s.size() && !m_s[i].escaped && m_s[i].c == QLatin1Char(c); }
    void skipSpace()
    {
        while (m_i < m_s.size() && m_s[m_i].c.isSpace())
            ++m_i;
    }
    QString text(std::size_t from, std::size_t to) const
    {
        QString out;
        for (std::size_t i = from; i < to && i < m_s.size(); ++i)
            out += m_s[i].c;
        return out;
    }

    // Consumes up to the first position where `stop` holds; at the end of the
    // record that is a syntax error when `unclosed` says why (reported at `from`).
    template <typename Stop>
    QString until(Stop stop, const QString &unclosed, std::size_t from = 0)
    {
        const std::size_t start = m_i;
        while (m_i < m_s.size() && !stop(m_i))
            ++m_i;
        if (m_i >= m_s.size() && !unclosed.isEmpty())
            throw SyntaxError{from ? from : start, unclosed};
        return text(start, m_i);
    }

    void skipFormat()
    {
        static const QStringList formats{"[html]", "[moodle]", "[plain]", "[markdown]"};
        for (const QString &format : formats) {
            if (text(m_i, m_i + std::size_t(format.size())).toLower() == format) {
                m_i += std::size_t(format.size());
                return;
            }
        }
    }

    bool isGeneralFeedback(std::size_t i) const { return isOp(i, '#') && isOp(i + 1, '#') && isOp(i + 2, '#') && isOp(i + 3, '#'); }

    void parseBlock(std::size_t from, std::size_t to, Parsed *p)
    {
        Answer *current = nullptr;
        bool inFeedback = false;
        for (std::size_t i = from; i < to; ++i) {
            if (isGeneralFeedback(i)) {
                p->explanation = text(i + 4, to).trimmed();
                break;
            }
            if (isOp(i, '=') || isOp(i, '~')) {
                p->answers.push_back({isOp(i, '='), std::nullopt, {}});
                current = &p->answers.back();
                inFeedback = false;
            } else if (isOp(i, '#')) {
                inFeedback = true;   // an answer's own feedback has no place in a bank
            } else if (!current) {
                if (!m_s[i].c.isSpace())
                    return;   // not a choice block (true/false, numerical, ...): the caller tells the kind
            } else if (!inFeedback) {
                current->text += m_s[i].c;
            }
        }
        for (Answer &answer : p->answers) {
            answer.text = answer.text.trimmed();
            if (!answer.text.startsWith(QLatin1Char('%')))
                continue;
            const qsizetype close = answer.text.indexOf(QLatin1Char('%'), 1);
            bool number = false;
            const double weight = close > 0 ? answer.text.mid(1, close - 1).toDouble(&number) : 0;
            if (!number)
                throw SyntaxError{from, QStringLiteral("answer weight in '%1' is not a number between % signs").arg(answer.text)};
            answer.weight = weight;
            answer.text = answer.text.mid(close + 1).trimmed();
        }
    }

    Symbols m_s;
    std::size_t m_i = 0;
};

// Why a parsed question is not a four-answer choice question; empty when it is one.
QString kindProblem(const QuestionParser::Parsed &p)
{
    const QString block = p.blockText.toUpper();
    if (!p.hasBlock)
        return QStringLiteral("no answer block: a description, not a question");
    if (!p.rest.isEmpty())
        return QStringLiteral("missing-word question (text after the answers)");
    if (block.isEmpty())
        return QStringLiteral("essay question (empty answer block)");
    if (QRegularExpression(QStringLiteral("^(T|F|TRUE|FALSE)\\s*(#|$)")).match(block).hasMatch())
        return QStringLiteral("true/false question");
    if (block.startsWith(QLatin1Char('#')) && !block.startsWith(QStringLiteral("####")))
        return QStringLiteral("numerical question");
    if (p.answers.empty())
        return QStringLiteral("answer block without '=' or '~' answers");
    int equals = 0, tildes = 0;
    bool arrows = false;
    for (const auto &answer : p.answers) {
        (answer.equals ? equals : tildes)++;
        arrows = arrows || answer.text.contains(QStringLiteral("->"));
        if (answer.text.isEmpty())
            return QStringLiteral("an answer is empty");
    }
    if (tildes == 0)
        return arrows ? QStringLiteral("matching question") : QStringLiteral("short-answer question (only '=' answers)");
    if (equals > 1)
        return QStringLiteral("more than one '=' answer");
    if (p.answers.size() != 4)
        return QStringLiteral("%1 answers; a question here has four").arg(p.answers.size());
    if (p.stem.trimmed().isEmpty())
        return QStringLiteral("no question text");
    return {};
}

Question questionFrom(const QuestionParser::Parsed &p, const QHash<QString, QString> &meta, QString *problem)
{
    Question q;
    q.question = p.stem.trimmed();
    q.explanation = p.explanation;
    q.objective = meta.value(QStringLiteral("objective"));
    q.exhibit = meta.value(QStringLiteral("exhibit"));
    bool single = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto &answer = p.answers[i];
        q.answers[i] = answer.text;
        single = single || answer.equals;
        q.correct[i] = answer.equals || (!single && answer.weight && *answer.weight > 0);
    }
    if (single)
        for (std::size_t i = 0; i < 4; ++i)
            q.correct[i] = p.answers[i].equals;
    q.type = single ? QStringLiteral("single_answer") : QStringLiteral("multiple_answer");
    if (std::find(q.correct.begin(), q.correct.end(), true) == q.correct.end())
        *problem = QStringLiteral("no correct answer (no '=' and no positive weight)");
    return q;
}

struct Line {
    int number;
    QString text;
};

void parseRecord(const std::vector<Line> &record, BankCollector &collector, const QString &file)
{
    QHash<QString, QString> meta;
    std::vector<Line> body;
    QString category;
    for (const Line &line : record) {
        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith(QStringLiteral("//"))) {
            const QString comment = trimmed.mid(2).trimmed();
            const qsizetype colon = comment.indexOf(QLatin1Char(':'));
            if (colon > 0)
                meta.insert(comment.left(colon).trimmed().toLower(), comment.mid(colon + 1).trimmed());
        } else if (trimmed.startsWith(QStringLiteral("$CATEGORY:"), Qt::CaseInsensitive)) {
            category = categoryNameFromPath(trimmed.mid(10));
        } else {
            body.push_back(line);
        }
    }
    if (!category.isEmpty())
        collector.setCategory(category, meta.value(QStringLiteral("category")));
    if (body.empty())
        return;
    QString text;
    for (const Line &line : body)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line.text;
    QuestionParser parser(symbolsOf(text));
    try {
        const QuestionParser::Parsed parsed = parser.parse();
        QString problem = kindProblem(parsed);
        Question q;
        if (problem.isEmpty())
            q = questionFrom(parsed, meta, &problem);
        if (!problem.isEmpty())
            return collector.skip(body.front().number, problem);
        bool numeric = false;
        const int id = parsed.title.trimmed().toInt(&numeric);
        collector.add(q, numeric ? id : 0);
    } catch (const SyntaxError &e) {
        throw SyntaxError{std::size_t(body.front().number + parser.lineOf(e.position)),
                          QStringLiteral("%1:%2: GIFT syntax error: %3").arg(file).arg(body.front().number + parser.lineOf(e.position)).arg(e.reason)};
    }
}

QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (kSpecial.contains(c))
            out += QLatin1Char('\\') + QString(c);
        else
            out += c;
    }
    return out;
}

} // namespace

bool parseGift(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error)
{
    BankCollector collector(file, exam);
    std::vector<Line> record;
    const QStringList lines = text.split(QLatin1Char('\n'));
    try {
        for (qsizetype i = 0; i <= lines.size(); ++i) {
            if (i == lines.size() || lines[i].trimmed().isEmpty()) {
                parseRecord(record, collector, file);
                record.clear();
            } else {
                record.push_back({int(i) + 1, lines[i]});
            }
        }
    } catch (const SyntaxError &e) {
        if (error)
            *error = e.reason;
        return false;
    }
    *result = collector.take();
    return true;
}

QString giftText(const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    QString out;
    for (const QString &line : comment.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out += QStringLiteral("// ") + line + QLatin1Char('\n');
    int category = -1;
    for (const Question &q : bank.questions) {
        if (q.category != category) {
            category = q.category;
            const Category &c = categories.at(std::size_t(category));
            out += QStringLiteral("\n$CATEGORY: %1\n// category: %2\n")
                       .arg(QString(c.description).replace(QStringLiteral("/"), QStringLiteral("//")), c.key);
        }
        out += QLatin1Char('\n');
        if (!q.objective.isEmpty())
            out += QStringLiteral("// objective: %1\n").arg(q.objective);
        if (!q.exhibit.isEmpty())
            out += QStringLiteral("// exhibit: %1\n").arg(q.exhibit);
        out += QStringLiteral("::%1::%2{\n").arg(q.id).arg(escaped(q.question));
        const bool single = q.type == QLatin1String("single_answer");
        const int marks = int(std::count(q.correct.begin(), q.correct.end(), true));
        for (std::size_t i = 0; i < 4; ++i) {
            QString mark;
            if (single)   // an answer that starts with '%' needs its weight written, or it would be read as one
                mark = (q.correct[i] ? QStringLiteral("=") : QStringLiteral("~"))
                       + (q.answers[i].startsWith(QLatin1Char('%')) ? (q.correct[i] ? QStringLiteral("%100%") : QStringLiteral("%0%")) : QString());
            else   // each correct choice earns its share; a wrong one costs the whole mark
                mark = q.correct[i] ? QStringLiteral("~%%1%").arg(QString::number(100.0 / marks, 'g', 7)) : QStringLiteral("~%-100%");
            out += QStringLiteral("\t%1%2\n").arg(mark, escaped(q.answers[i]));
        }
        out += QStringLiteral("\t####%1\n}\n").arg(escaped(q.explanation));
    }
    return out;
}

} // namespace quizdesk::bank
