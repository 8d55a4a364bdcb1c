#include "tools/gift_format.h"

#include "tools/html_text.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace quizdesk::bank {

namespace {

const QString kSpecial = QStringLiteral("~=#{}:\\");
const QStringList kFormats{"[html]", "[moodle]", "[plain]", "[markdown]"};
// A weight opens a '~' answer: "%50%", "%-100%", "%33.33333%".
const QRegularExpression kWeight(QStringLiteral("^%(-?[0-9]+(?:\\.[0-9]*)?)%"));
// The comments the export writes for the fields GIFT has no place for; an ordinary comment never looks like these.
const QString kMarker = QStringLiteral("quizdesk-");
const QStringList kMarkedFields{"category", "objective", "exhibit"};

// One character of a question after escapes: an escaped one never acts as syntax.
struct Symbol {
    QChar c;
    bool escaped;
};
using Symbols = std::vector<Symbol>;

Symbols symbolsOf(const QString &text)
{
    Symbols out;
    out.reserve(std::size_t(text.size()));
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
        QString format;      // of the question text, "" when none is given
        bool hasBlock = false;
        bool secondBlock = false;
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
        p.format = readFormat();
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
        for (std::size_t i = m_i; i < m_s.size(); ++i)
            p.secondBlock = p.secondBlock || isOp(i, '{');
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
        to = std::min(to, m_s.size());
        if (from >= to)
            return out;
        out.resize(qsizetype(to - from));
        QChar *data = out.data();
        for (std::size_t i = from; i < to; ++i)
            *data++ = m_s[i].c;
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

    QString readFormat()
    {
        for (const QString &format : kFormats) {
            if (text(m_i, m_i + std::size_t(format.size())).toLower() == format) {
                m_i += std::size_t(format.size());
                return format;
            }
        }
        return {};
    }

    bool isGeneralFeedback(std::size_t i) const { return isOp(i, '#') && isOp(i + 1, '#') && isOp(i + 2, '#') && isOp(i + 3, '#'); }

    void parseBlock(std::size_t from, std::size_t to, Parsed *p)
    {
        // An answer's text runs from its '=' or '~' to the next answer, its own
        // feedback ('#', which has no place in a bank) or the explanation.
        std::size_t textStart = 0;
        bool inText = false;
        auto endText = [&](std::size_t i) {
            if (inText)
                p->answers.back().text = text(textStart, i);
            inText = false;
        };
        for (std::size_t i = from; i < to; ++i) {
            if (isGeneralFeedback(i)) {
                endText(i);
                p->explanation = text(i + 4, to).trimmed();
                break;
            }
            if (isOp(i, '=') || isOp(i, '~')) {
                endText(i);
                p->answers.push_back({isOp(i, '='), std::nullopt, {}});
                inText = true;
                textStart = i + 1;
            } else if (isOp(i, '#')) {
                endText(i);
            } else if (p->answers.empty() && !m_s[i].c.isSpace()) {
                return;   // not a choice block (true/false, numerical, ...): the caller tells the kind
            }
        }
        endText(to);
        // Only a '~' answer has a weight, and only one written as a number between % signs:
        // "=%SystemRoot%" is an answer text.
        for (Answer &answer : p->answers) {
            answer.text = answer.text.trimmed();
            if (answer.equals)
                continue;
            if (!answer.text.startsWith(QLatin1Char('%')))
                continue;
            const QRegularExpressionMatch weight = kWeight.match(answer.text);
            if (!weight.hasMatch())
                continue;
            answer.weight = weight.captured(1).toDouble();
            answer.text = answer.text.mid(weight.capturedLength()).trimmed();
        }
    }

    Symbols m_s;
    std::size_t m_i = 0;
};

// A true/false block: T, F, TRUE or FALSE in any case, then only its feedback ('#').
bool isTrueFalse(const QString &block)
{
    qsizetype word = 0;
    while (word < block.size() && block[word].isLetter())
        ++word;
    const QStringView first = QStringView(block).left(word);
    if (!(first.compare(u"T", Qt::CaseInsensitive) == 0 || first.compare(u"F", Qt::CaseInsensitive) == 0
          || first.compare(u"TRUE", Qt::CaseInsensitive) == 0 || first.compare(u"FALSE", Qt::CaseInsensitive) == 0))
        return false;
    const QStringView rest = QStringView(block).mid(word).trimmed();
    return rest.isEmpty() || rest.front() == QLatin1Char('#');
}

// Why a parsed question is not a four-answer choice question; empty when it is one.
QString kindProblem(const QuestionParser::Parsed &p)
{
    const QString &block = p.blockText;
    if (!p.hasBlock)
        return QStringLiteral("no answer block: a description, not a question");
    if (p.secondBlock)
        return QStringLiteral("more than one answer block");
    if (block.isEmpty())
        return QStringLiteral("essay question (empty answer block)");
    if (isTrueFalse(block))
        return QStringLiteral("true/false question");
    if (block.startsWith(QLatin1Char('#')) && !block.startsWith(QStringLiteral("####")))
        return QStringLiteral("numerical question");
    if (p.answers.empty())
        return QStringLiteral("answer block without '=' or '~' answers");
    int equals = 0, tildes = 0;
    for (const auto &answer : p.answers)
        (answer.equals ? equals : tildes)++;
    if (tildes == 0) {
        const bool arrows = std::any_of(p.answers.begin(), p.answers.end(),
                                        [](const auto &answer) { return answer.text.contains(QStringLiteral("->")); });
        return arrows ? QStringLiteral("matching question") : QStringLiteral("short-answer question (only '=' answers)");
    }
    if (equals > 1)
        return QStringLiteral("more than one '=' answer");
    if (p.answers.size() != 4)
        return QStringLiteral("%1 answers; a question here has four").arg(p.answers.size());
    return {};
}

// A text in its format: "[html]" text becomes plain text, its pictures and media collected.
struct Converted {
    QString text;
    QStringList pictures, media;
};

// `mayHaveMarker`: an answer or explanation may start with a format marker of its own; the
// question's marker was read before its text.
Converted inFormat(QString text, const QString &defaultFormat, bool mayHaveMarker = true)
{
    text = text.trimmed();
    QString format = defaultFormat;
    for (const QString &f : mayHaveMarker ? kFormats : QStringList()) {
        if (text.startsWith(f, Qt::CaseInsensitive)) {
            format = f;
            text = text.mid(f.size()).trimmed();
            break;
        }
    }
    if (format != QLatin1String("[html]"))
        return {text, {}, {}};
    const HtmlText html = htmlToText(text);
    return {html.text, html.pictures, html.media};
}

QString percent(double weight) { return QString::number(weight, 'g', 6) + QLatin1Char('%'); }

// The question, or a reason to skip it in `problem`; `notes` says what of it did not come in.
Question questionFrom(const QuestionParser::Parsed &p, const QHash<QString, QString> &meta, QString *problem, QStringList *notes)
{
    Question q;
    QStringList pictures, media;
    auto take = [&](const QString &text, bool mayHaveMarker = true) {
        Converted c = inFormat(text, p.format, mayHaveMarker);
        pictures << c.pictures;
        media << c.media;
        return c.text;
    };
    // A missing-word question: the answers fill the blank.
    if (!p.rest.isEmpty()) {
        const bool punctuation = QStringLiteral(".,;:!?)").contains(p.rest.front());
        q.question = take(p.stem.trimmed() + QStringLiteral(" _____") + (punctuation ? QString() : QStringLiteral(" ")) + p.rest, false);
    } else {
        q.question = take(p.stem, false);
    }
    if (q.question.isEmpty()) {
        *problem = pictures.isEmpty() && media.isEmpty() ? QStringLiteral("no question text")
                                                         : QStringLiteral("the question text is only a picture or media, which GIFT does not carry");
        return q;
    }
    q.explanation = take(p.explanation);
    q.objective = meta.value(QStringLiteral("objective"));
    q.exhibit = meta.value(QStringLiteral("exhibit"));
    int key = -1;
    for (std::size_t i = 0; i < 4; ++i) {
        const qsizetype before = pictures.size() + media.size();
        q.answers[i] = take(p.answers[i].text);
        if (q.answers[i].isEmpty()) {
            *problem = pictures.size() + media.size() > before ? QStringLiteral("answer %1 is only a picture or media").arg(i + 1)
                                                               : QStringLiteral("answer %1 is empty").arg(i + 1);
            return q;
        }
        if (p.answers[i].equals)
            key = int(i);
    }
    QStringList partial;
    if (key >= 0) {
        // One full-credit answer: the key. Partial credit on the others has no place in a bank.
        q.type = QStringLiteral("single_answer");
        q.correct[std::size_t(key)] = true;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto &weight = p.answers[i].weight;
            if (!weight || *weight <= 0)
                continue;
            if (*weight >= 100) {
                *problem = QStringLiteral("more than one full-credit answer");
                return q;
            }
            partial << QStringLiteral("'%1' (%2)").arg(q.answers[i], percent(*weight));
        }
        if (!partial.isEmpty())
            *notes << QStringLiteral("partial credit dropped: %1 now counted wrong").arg(partial.join(QStringLiteral(", ")));
    } else {
        // Each answer with a positive weight is a right choice; the mark needs them all.
        q.type = QStringLiteral("multiple_answer");
        QList<double> weights;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto &weight = p.answers[i].weight;
            q.correct[i] = weight && *weight > 0;
            if (q.correct[i]) {
                weights << *weight;
                partial << QStringLiteral("'%1' (%2)").arg(q.answers[i], percent(*weight));
            }
        }
        if (weights.isEmpty()) {
            *problem = QStringLiteral("no correct answer (no '=' and no positive weight)");
            return q;
        }
        if (std::any_of(weights.begin(), weights.end(), [&](double w) { return qAbs(w - weights.front()) > 0.01; }))
            *notes << QStringLiteral("unequal partial credit dropped: %1 are all needed for the mark").arg(partial.join(QStringLiteral(", ")));
    }
    for (const QString &picture : std::as_const(pictures))
        *notes << QStringLiteral("picture '%1' left out: a GIFT file does not carry pictures").arg(picture);
    for (const QString &item : std::as_const(media))
        *notes << QStringLiteral("media '%1' left out: a GIFT file does not carry it").arg(item);
    return q;
}

struct Line {
    int number;
    QString text;
};

// The field of a "// quizdesk-FIELD: value" comment, or an empty name.
std::pair<QString, QString> markerOf(const QString &comment)
{
    if (!comment.startsWith(kMarker, Qt::CaseInsensitive))
        return {};
    const qsizetype colon = comment.indexOf(QLatin1Char(':'));
    const QString name = comment.mid(kMarker.size(), colon - kMarker.size()).trimmed().toLower();
    if (colon < 0 || !kMarkedFields.contains(name))
        return {};
    return {name, comment.mid(colon + 1).trimmed()};
}

void parseRecord(const std::vector<Line> &record, BankCollector &collector, const QString &file)
{
    QHash<QString, QString> meta;
    std::vector<Line> body;
    QString category;
    for (const Line &line : record) {
        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith(QStringLiteral("//"))) {
            const auto [name, value] = markerOf(trimmed.mid(2).trimmed());
            if (!name.isEmpty())
                meta.insert(name, value);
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
        QStringList notes;
        if (problem.isEmpty())
            q = questionFrom(parsed, meta, &problem, &notes);
        const int line = body.front().number;
        if (!problem.isEmpty())
            return collector.skip(line, problem);
        bool numeric = false;
        const int id = parsed.title.trimmed().toInt(&numeric);
        if (!collector.add(q, numeric && id > 0 ? id : 0, line))
            return;
        for (const QString &note : std::as_const(notes))
            collector.note(line, note);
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

// A text written so that it reads back as itself: one that starts like a format marker gets "[plain]" before it.
QString written(const QString &text)
{
    for (const QString &format : kFormats)
        if (text.startsWith(format, Qt::CaseInsensitive))
            return QStringLiteral("[plain]") + escaped(text);
    return escaped(text);
}

} // namespace

bool parseGift(ImportSource &source, int exam, ImportedBank *result, QString *error)
{
    BankCollector collector(source.name(), exam);
    std::vector<Line> record;
    qsizetype recordChars = 0;
    QString line;
    try {
        for (;;) {
            const bool more = source.readLine(&line);
            if (!more && !source.error().isEmpty()) {
                if (error)
                    *error = source.error();
                return false;
            }
            if (!more || line.trimmed().isEmpty()) {
                parseRecord(record, collector, source.name());
                if (!collector.fault().isEmpty()) {
                    if (error)
                        *error = collector.fault();
                    return false;
                }
                record.clear();
                recordChars = 0;
                if (!more)
                    break;
            } else {
                recordChars += line.size();
                if (recordChars > kMaxQuestionChars) {
                    if (error)
                        *error = QStringLiteral("%1:%2: a question longer than %3 characters; put a blank line between questions")
                                     .arg(source.name()).arg(record.front().number).arg(kMaxQuestionChars);
                    return false;
                }
                record.push_back({source.lineNumber(), line});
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

bool parseGift(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error)
{
    ImportSource source(text.toUtf8(), file);
    return source.open(error) && parseGift(source, exam, result, error);
}

bool writeGift(QIODevice *device, const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    QString out;
    // Written a piece at a time: a large bank is never held twice.
    auto flush = [&]() {
        const QByteArray bytes = out.toUtf8();
        out.clear();
        return device->write(bytes) == bytes.size();
    };
    for (const QString &line : comment.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out += QStringLiteral("// ") + line + QLatin1Char('\n');
    int category = -1;
    for (const Question &q : bank.questions) {
        if (q.category != category) {
            category = q.category;
            const Category &c = categories.at(std::size_t(category));
            out += QStringLiteral("\n$CATEGORY: %1\n// %2category: %3\n")
                       .arg(QString(c.description).replace(QStringLiteral("/"), QStringLiteral("//")), kMarker, c.key);
        }
        out += QLatin1Char('\n');
        if (!q.objective.isEmpty())
            out += QStringLiteral("// %1objective: %2\n").arg(kMarker, q.objective);
        if (!q.exhibit.isEmpty())
            out += QStringLiteral("// %1exhibit: %2\n").arg(kMarker, q.exhibit);
        out += QStringLiteral("::%1::%2{\n").arg(q.id).arg(written(q.question));
        const bool single = q.type == QLatin1String("single_answer");
        const int marks = int(std::count(q.correct.begin(), q.correct.end(), true));
        for (std::size_t i = 0; i < 4; ++i) {
            QString mark;
            if (single)   // a wrong answer that starts like a weight gets one of its own, or it would be read as one
                mark = q.correct[i] ? QStringLiteral("=")
                                    : QStringLiteral("~") + (q.answers[i].startsWith(QLatin1Char('%')) && kWeight.match(q.answers[i]).hasMatch() ? QStringLiteral("%0%") : QString());
            else   // each correct choice earns its share; a wrong one costs the whole mark
                mark = q.correct[i] ? QStringLiteral("~%%1%").arg(QString::number(100.0 / marks, 'g', 7)) : QStringLiteral("~%-100%");
            out += QStringLiteral("\t%1%2\n").arg(mark, written(q.answers[i]));
        }
        out += QStringLiteral("\t####%1\n}\n").arg(written(q.explanation));
        if (out.size() > 64 * 1024 && !flush())
            return false;
    }
    return flush();
}

QString giftText(const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeGift(&buffer, bank, categories, comment);
    return QString::fromUtf8(bytes);
}

} // namespace quizdesk::bank
