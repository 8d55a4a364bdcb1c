#include "tools/moodle_xml_format.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace quizdesk::bank {

namespace {

// Enough for any entity a bank needs, far too little for an entity bomb.
constexpr int kEntityExpansionLimit = 4096;

// The plain text of a Moodle "html" text: paragraphs and breaks become line breaks.
QString plainFromHtml(QString html)
{
    html.replace(QRegularExpression(QStringLiteral("<br\\s*/?>|</p>\\s*<p[^>]*>"), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("\n"));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    const std::pair<const char *, const char *> entities[] = {
        {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto &[entity, text] : entities)
        html.replace(QLatin1String(entity), QLatin1String(text));
    return html.trimmed();
}

class MoodleReader {
public:
    MoodleReader(const QString &text, const QString &file, int exam) : m_xml(text), m_collector(file, exam)
    {
        m_xml.setEntityExpansionLimit(kEntityExpansionLimit);
    }

    bool read(QString *reason)
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("quiz")) {
            *reason = m_xml.hasError() ? m_xml.errorString() : QStringLiteral("not Moodle XML: the document is not a <quiz>");
            return false;
        }
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("question"))
                readQuestion();
            else
                m_xml.skipCurrentElement();
        }
        if (m_xml.hasError()) {
            *reason = m_xml.errorString();
            return false;
        }
        return true;
    }

    int line() const { return int(m_xml.lineNumber()); }
    ImportedBank result() { return m_collector.take(); }

private:
    // The <text> inside the current element, as plain text.
    QString readTextChild()
    {
        const bool html = m_xml.attributes().value(QStringLiteral("format")) == QLatin1String("html");
        QString text;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text"))
                text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                m_xml.skipCurrentElement();
        }
        return html ? plainFromHtml(text) : text.trimmed();
    }

    void readQuestion()
    {
        const QString type = m_xml.attributes().value(QStringLiteral("type")).toString();
        const int line = int(m_xml.lineNumber());
        if (type == QLatin1String("category"))
            return readCategory();
        if (type != QLatin1String("multichoice")) {
            m_xml.skipCurrentElement();
            return m_collector.skip(line, QStringLiteral("question of type '%1'").arg(type));
        }
        readMultichoice(line);
    }

    void readCategory()
    {
        QString path, key;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("category"))
                path = readTextChild();
            else if (m_xml.name() == QLatin1String("idnumber"))
                key = m_xml.readElementText().trimmed();
            else
                m_xml.skipCurrentElement();
        }
        if (!path.isEmpty())
            m_collector.setCategory(categoryNameFromPath(path), key);
    }

    struct Answer {
        double fraction = 0;
        QString text;
    };

    void readMultichoice(int line)
    {
        Question q;
        QString name, idnumber;
        bool single = true;
        std::vector<Answer> answers;
        while (m_xml.readNextStartElement()) {
            const auto element = m_xml.name();
            if (element == QLatin1String("name"))
                name = readTextChild();
            else if (element == QLatin1String("questiontext"))
                q.question = readTextChild();
            else if (element == QLatin1String("generalfeedback"))
                q.explanation = readTextChild();
            else if (element == QLatin1String("idnumber"))
                idnumber = m_xml.readElementText().trimmed();
            else if (element == QLatin1String("single"))
                single = QStringList{"true", "1"}.contains(m_xml.readElementText().trimmed().toLower());
            else if (element == QLatin1String("answer")) {
                const double fraction = m_xml.attributes().value(QStringLiteral("fraction")).toDouble();
                answers.push_back({fraction, readTextChild()});
            } else if (element == QLatin1String("tags"))
                readTags(&q);
            else
                m_xml.skipCurrentElement();
        }
        if (m_xml.hasError())
            return;
        if (answers.size() != 4)
            return m_collector.skip(line, QStringLiteral("%1 answers; a question here has four").arg(answers.size()));
        for (std::size_t i = 0; i < 4; ++i) {
            q.answers[i] = answers[i].text;
            q.correct[i] = single ? answers[i].fraction >= 100 : answers[i].fraction > 0;
        }
        q.type = single ? QStringLiteral("single_answer") : QStringLiteral("multiple_answer");
        const int marks = int(std::count(q.correct.begin(), q.correct.end(), true));
        if (marks == 0 || (single && marks > 1))
            return m_collector.skip(line, QStringLiteral("%1 correct answers").arg(marks));
        bool numeric = false;
        int id = idnumber.toInt(&numeric);
        if (!numeric)
            id = name.toInt(&numeric);
        m_collector.add(q, numeric ? id : 0);
    }

    void readTags(Question *q)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("tag")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const QString tag = readTextChild();
            if (tag.startsWith(QStringLiteral("objective:")))
                q->objective = tag.mid(10).trimmed();
            else if (tag.startsWith(QStringLiteral("exhibit:")))
                q->exhibit = tag.mid(8).trimmed();
        }
    }

    QXmlStreamReader m_xml;
    BankCollector m_collector;
};

void writeText(QXmlStreamWriter &out, const QString &element, const QString &text, bool withFormat = true)
{
    out.writeStartElement(element);
    if (withFormat)
        out.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
    out.writeTextElement(QStringLiteral("text"), text);
    out.writeEndElement();
}

void writeCategory(QXmlStreamWriter &out, const Category &c)
{
    out.writeStartElement(QStringLiteral("question"));
    out.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
    writeText(out, QStringLiteral("category"),
              QStringLiteral("$course$/top/") + QString(c.description).replace(QStringLiteral("/"), QStringLiteral("//")), false);
    out.writeTextElement(QStringLiteral("idnumber"), c.key);
    out.writeEndElement();
}

void writeQuestion(QXmlStreamWriter &out, const Question &q)
{
    out.writeStartElement(QStringLiteral("question"));
    out.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
    writeText(out, QStringLiteral("name"), QString::number(q.id), false);
    writeText(out, QStringLiteral("questiontext"), q.question);
    writeText(out, QStringLiteral("generalfeedback"), q.explanation);
    out.writeTextElement(QStringLiteral("idnumber"), QString::number(q.id));
    const bool single = q.type == QLatin1String("single_answer");
    out.writeTextElement(QStringLiteral("single"), single ? QStringLiteral("true") : QStringLiteral("false"));
    out.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("false"));
    out.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
    const int marks = int(std::count(q.correct.begin(), q.correct.end(), true));
    for (std::size_t i = 0; i < 4; ++i) {
        // Each correct choice earns its share; a wrong one of several costs the whole mark.
        const double fraction = q.correct[i] ? 100.0 / (single ? 1 : marks) : (single ? 0 : -100);
        out.writeStartElement(QStringLiteral("answer"));
        out.writeAttribute(QStringLiteral("fraction"), QString::number(fraction, 'g', 7));
        out.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
        out.writeTextElement(QStringLiteral("text"), q.answers[i]);
        out.writeEndElement();
    }
    QStringList tags;
    if (!q.objective.isEmpty())
        tags << QStringLiteral("objective:") + q.objective;
    if (!q.exhibit.isEmpty())
        tags << QStringLiteral("exhibit:") + q.exhibit;
    if (!tags.isEmpty()) {
        out.writeStartElement(QStringLiteral("tags"));
        for (const QString &tag : tags)
            writeText(out, QStringLiteral("tag"), tag, false);
        out.writeEndElement();
    }
    out.writeEndElement();
}

} // namespace

bool parseMoodleXml(const QString &text, const QString &file, int exam, ImportedBank *result, QString *error)
{
    MoodleReader reader(text, file, exam);
    QString reason;
    if (!reader.read(&reason)) {
        if (error)
            *error = QStringLiteral("%1:%2: XML error: %3").arg(file).arg(reader.line()).arg(reason);
        return false;
    }
    *result = reader.result();
    return true;
}

QString moodleXmlText(const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    QString text;
    QXmlStreamWriter out(&text);
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(2);
    out.writeStartDocument();
    if (!comment.isEmpty())
        out.writeComment(QLatin1Char(' ') + QString(comment).replace(QStringLiteral("--"), QStringLiteral("- -")) + QLatin1Char(' '));
    out.writeStartElement(QStringLiteral("quiz"));
    int category = -1;
    for (const Question &q : bank.questions) {
        if (q.category != category) {
            category = q.category;
            writeCategory(out, categories.at(std::size_t(category)));
        }
        writeQuestion(out, q);
    }
    out.writeEndElement();
    out.writeEndDocument();
    return text;
}

} // namespace quizdesk::bank
