#include "tools/moodle_xml_format.h"

#include "tools/html_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace quizdesk::bank {

namespace {

// Enough for any entity a bank needs, far too little for an entity bomb.
constexpr int kEntityExpansionLimit = 4096;

// One text of a question (<questiontext>, <answer>, <generalfeedback>): the
// plain text, and the pictures and media it holds.
struct ReadText {
    QString text;
    QStringList pictures;   // each <img>'s src
    QStringList pictureTexts;   // each <img>'s alt, the picture's description
    QStringList media;
    QHash<QString, QByteArray> files;   // the <file> elements beside the <text>, by name
};

// "@@PLUGINFILE@@/dir/net%20map.png" -> "net map.png"
QString pictureFileName(const QString &src)
{
    QString name = src;
    name.remove(QStringLiteral("@@PLUGINFILE@@"));
    name = name.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1);
    return QUrl::fromPercentEncoding(name.toUtf8());
}

// A name the exhibits folder can hold: a bare file name without a leading dot.
QString bareFileName(QString name)
{
    static const QRegularExpression unfit(QStringLiteral("[^A-Za-z0-9._-]"));
    name.replace(unfit, QStringLiteral("_"));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

// An alt text as an exhibit's description: its lines kept (a description
// may be a short list), the spaces within each line made single.
QString descriptionLines(const QString &alt)
{
    QStringList lines;
    for (const QString &line : alt.split(QLatin1Char('\n')))
        if (const QString simple = line.simplified(); !simple.isEmpty())
            lines << simple;
    return lines.join(QLatin1Char('\n'));
}

// Longer than any picture an exhibit box holds (base64 of 24 MB).
constexpr qsizetype kMaxPictureChars = 32 * 1024 * 1024;

// The text of the current element and of every element inside it, their tags left out.
// Past `limit` characters the reader stops with an error, so one huge element is never
// held, nor converted, whole. (Qt's readElementText(IncludeChildElements) calls itself once
// per level: a file nesting elements a few hundred thousand deep ran it out of stack.)
QString textWithin(QXmlStreamReader &xml, qsizetype limit = kMaxQuestionChars)
{
    const QString element = xml.name().toString();
    QString text;
    for (int depth = 1; depth > 0;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (text.size() + xml.text().size() > limit) {
                xml.raiseError(QStringLiteral("<%1> is longer than %2 characters; no question needs that").arg(element).arg(limit));
                return {};
            }
            text += xml.text();
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Invalid:
            return text;   // the reader holds the error
        default:
            break;
        }
    }
    return text;
}

QString percent(double fraction) { return QString::number(fraction, 'g', 6) + QLatin1Char('%'); }

class MoodleReader {
public:
    MoodleReader(QIODevice *device, const QString &file, int exam) : m_xml(device), m_collector(file, exam)
    {
        // Nothing is expanded past what the refused DTD could have asked for; this is a second guard.
        m_xml.setEntityExpansionLimit(kEntityExpansionLimit);
    }

    bool read(QString *reason)
    {
        // The prolog: a document type that declares entities is refused before any is used.
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
            if (m_xml.tokenType() == QXmlStreamReader::DTD
                && (!m_xml.entityDeclarations().isEmpty() || m_xml.text().contains(QLatin1String("<!ENTITY")))) {
                *reason = QStringLiteral("the document type declares entities; a question bank needs none");
                return false;
            }
        }
        if (m_xml.tokenType() != QXmlStreamReader::StartElement || m_xml.name() != QLatin1String("quiz")) {
            *reason = m_xml.hasError() ? m_xml.errorString() : QStringLiteral("not Moodle XML: the document is not a <quiz>");
            return false;
        }
        while (m_xml.readNextStartElement() && m_collector.fault().isEmpty()) {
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
    const QString &fault() const { return m_collector.fault(); }

private:
    // The <text> inside the current element as written, without reading HTML.
    QString readPlainChild()
    {
        QString text;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text"))
                text = textWithin(m_xml);
            else
                m_xml.skipCurrentElement();
        }
        return text.trimmed();
    }

    // A text in its format: "html" (also when no format is given) becomes plain text.
    ReadText readTextChild()
    {
        const QString format = m_xml.attributes().value(QStringLiteral("format")).toString();
        const bool html = format.isEmpty() || format == QLatin1String("html");
        ReadText out;
        QString text;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text")) {
                text = textWithin(m_xml);
            } else if (m_xml.name() == QLatin1String("file")) {
                const QString name = m_xml.attributes().value(QStringLiteral("name")).toString();
                const bool base64 = m_xml.attributes().value(QStringLiteral("encoding")) == QLatin1String("base64");
                const QString data = textWithin(m_xml, kMaxPictureChars);
                if (base64)
                    out.files.insert(name, QByteArray::fromBase64(data.toLatin1()));
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (!html) {
            out.text = text.trimmed();
            return out;
        }
        HtmlText converted = htmlToText(text);
        out.text = converted.text;
        out.pictures = converted.pictures;
        out.pictureTexts = converted.pictureTexts;
        out.media = converted.media;
        return out;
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
                path = readPlainChild();
            else if (m_xml.name() == QLatin1String("idnumber"))
                key = textWithin(m_xml).trimmed();
            else
                m_xml.skipCurrentElement();
        }
        if (!path.isEmpty())
            m_collector.setCategory(categoryNameFromPath(path), key);
    }

    struct Answer {
        double fraction = 0;
        ReadText text;
    };

    // The question's one picture becomes its exhibit; every other picture and media is told.
    // A picture not written before is put in `fresh`, to be kept once the question is.
    void takePictures(const ReadText &question, const QString &image, const QByteArray &imageBase64, Question *q,
                      QStringList *notes, ImportedPicture *fresh)
    {
        QString source;
        QByteArray bytes;
        if (question.pictures.size() == 1) {
            source = pictureFileName(question.pictures.front());
            bytes = question.files.value(source);
            if (bytes.isEmpty() && question.files.size() == 1 && !question.pictures.front().contains(QLatin1String("://")))
                bytes = question.files.begin().value();
            if (bytes.isEmpty()) {
                *notes << QStringLiteral("picture '%1' left out: its file is not in the XML").arg(question.pictures.front());
                source.clear();
            }
        } else if (question.pictures.size() > 1) {
            *notes << QStringLiteral("%1 pictures left out: an exhibit is one picture").arg(question.pictures.size());
        } else if (!imageBase64.isEmpty()) {
            source = pictureFileName(image);
            bytes = QByteArray::fromBase64(imageBase64.trimmed());
        }
        for (const QString &item : question.media)
            *notes << QStringLiteral("media '%1' left out: an exhibit is a picture").arg(item);
        if (source.isEmpty() && bytes.isEmpty())
            return;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // A broken picture is told in the note below, not in the image library's own words.
        const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        const QString format = QString::fromLatin1(reader.format());
        const bool readable = !format.isEmpty() && !reader.read().isNull();
        qInstallMessageHandler(before);
        if (!readable) {
            *notes << QStringLiteral("picture '%1' left out: it cannot be read as a picture").arg(source);
            return;
        }
        QString name = bareFileName(source);
        if (name.isEmpty())
            name = QStringLiteral("exhibit.%1").arg(format);
        // Two different pictures of one name each keep theirs.
        const QString stem = QFileInfo(name).completeBaseName(), suffix = QFileInfo(name).suffix();
        for (int n = 2;; ++n) {
            const auto known = m_pictures.constFind(name);
            if (known == m_pictures.constEnd()) {
                *fresh = {name, bytes};
                break;
            }
            if (known.value() == bytes)
                break;
            name = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        }
        q->exhibit = name;
        // The picture's alt text is its description for a listener; the
        // builder wants one.
        if (question.pictures.size() == 1)
            q->exhibitText = descriptionLines(question.pictureTexts.value(0));
        if (q->exhibitText.isEmpty())
            *notes << QStringLiteral("picture '%1' has no alt text: write its exhibit_text before the bank is built").arg(name);
    }

    void readMultichoice(int line)
    {
        Question q;
        QString name, idnumber, image;
        QByteArray imageBase64;
        ReadText questionText, explanation;
        bool single = true;
        std::vector<Answer> answers;
        while (m_xml.readNextStartElement()) {
            const auto element = m_xml.name();
            if (element == QLatin1String("name"))
                name = readPlainChild();
            else if (element == QLatin1String("questiontext"))
                questionText = readTextChild();
            else if (element == QLatin1String("generalfeedback"))
                explanation = readTextChild();
            else if (element == QLatin1String("idnumber"))
                idnumber = textWithin(m_xml).trimmed();
            else if (element == QLatin1String("single"))
                single = QStringList{"true", "1"}.contains(textWithin(m_xml).trimmed().toLower());
            else if (element == QLatin1String("image"))
                image = textWithin(m_xml).trimmed();
            else if (element == QLatin1String("image_base64"))
                imageBase64 = textWithin(m_xml, kMaxPictureChars).toLatin1();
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
        q.question = questionText.text;
        if (q.question.isEmpty())
            return m_collector.skip(line, questionText.pictures.isEmpty() && questionText.media.isEmpty()
                                              ? QStringLiteral("no question text")
                                              : QStringLiteral("the question text is only a picture or media"));
        q.explanation = explanation.text;
        QStringList notes;
        for (std::size_t i = 0; i < 4; ++i) {
            const ReadText &answer = answers[i].text;
            q.answers[i] = answer.text;
            if (q.answers[i].isEmpty())
                return m_collector.skip(line, answer.pictures.isEmpty() && answer.media.isEmpty()
                                                  ? QStringLiteral("answer %1 is empty").arg(i + 1)
                                                  : QStringLiteral("answer %1 is only a picture or media").arg(i + 1));
            if (!answer.pictures.isEmpty() || !answer.media.isEmpty())
                notes << QStringLiteral("picture or media of answer %1 left out").arg(i + 1);
        }
        if (!explanation.pictures.isEmpty() || !explanation.media.isEmpty())
            notes << QStringLiteral("picture or media of the general feedback left out");

        QStringList partial;
        QList<double> shares;
        for (std::size_t i = 0; i < 4; ++i) {
            const double fraction = answers[i].fraction;
            q.correct[i] = single ? fraction >= 100 : fraction > 0;
            if (fraction > 0 && (!single || fraction < 100)) {
                partial << QStringLiteral("'%1' (%2)").arg(q.answers[i], percent(fraction));
                shares << fraction;
            }
        }
        q.type = single ? QStringLiteral("single_answer") : QStringLiteral("multiple_answer");
        const int marks = int(std::count(q.correct.begin(), q.correct.end(), true));
        if (marks == 0)
            return m_collector.skip(line, single ? QStringLiteral("no answer gives full credit") : QStringLiteral("no answer gives credit"));
        if (single && marks > 1)
            return m_collector.skip(line, QStringLiteral("more than one full-credit answer"));
        if (single && !partial.isEmpty())
            notes << QStringLiteral("partial credit dropped: %1 now counted wrong").arg(partial.join(QStringLiteral(", ")));
        if (!single && std::any_of(shares.begin(), shares.end(), [&](double f) { return qAbs(f - shares.front()) > 0.01; }))
            notes << QStringLiteral("unequal partial credit dropped: %1 are all needed for the mark").arg(partial.join(QStringLiteral(", ")));
        ImportedPicture fresh;
        takePictures(questionText, image, imageBase64, &q, &notes, &fresh);

        bool numeric = false;
        int id = idnumber.toInt(&numeric);
        if (!numeric)
            id = name.toInt(&numeric);
        if (!m_collector.add(q, numeric && id > 0 ? id : 0, line))
            return;
        if (!fresh.name.isEmpty()) {
            m_pictures.insert(fresh.name, fresh.bytes);
            m_collector.addPicture(std::move(fresh));
        }
        for (const QString &note : std::as_const(notes))
            m_collector.note(line, note);
    }

    void readTags(Question *q)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("tag")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const QString tag = readPlainChild();
            if (tag.startsWith(QStringLiteral("objective:")))
                q->objective = tag.mid(10).trimmed();
            else if (tag.startsWith(QStringLiteral("exhibit:")))
                q->exhibit = tag.mid(8).trimmed();
        }
    }

    QXmlStreamReader m_xml;
    BankCollector m_collector;
    QHash<QString, QByteArray> m_pictures;   // written so far, by exhibit name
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

// Plain text as HTML that reads back as the same text: line breaks become
// <br>, and a space after a space or at the start of a line a no-break
// space, which HTML does not merge away.
QString plainTextAsHtml(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString html;
        QChar before = QLatin1Char('\n');
        for (const QChar c : line) {
            html += c == QLatin1Char(' ') && (before == QLatin1Char(' ') || before == QLatin1Char('\n'))
                        ? QStringLiteral("&#160;")
                        : QString(c).toHtmlEscaped();
            before = c;
        }
        lines << html;
    }
    return lines.join(QStringLiteral("<br>\n"));
}

// A question with an exhibit shows its picture below the text, embedded as
// Moodle embeds pictures, with its description as the alt text; the picture
// is read from the folder the bank was read with. Without it (a bank made in
// memory, a file that cannot be read) the text stays plain and only the
// exhibit's name goes out, as a tag.
void writeQuestionText(QXmlStreamWriter &out, const Question &q, const QString &exhibitDir)
{
    QFile picture(exhibitDir.isEmpty() || q.exhibit.isEmpty() ? QString() : QDir(exhibitDir).filePath(q.exhibit));
    const QByteArray bytes = picture.fileName().isEmpty() || !picture.open(QIODevice::ReadOnly) ? QByteArray() : picture.readAll();
    if (bytes.isEmpty()) {
        writeText(out, QStringLiteral("questiontext"), q.question);
        return;
    }
    const QString src = QStringLiteral("@@PLUGINFILE@@/") + QString::fromLatin1(QUrl::toPercentEncoding(q.exhibit));
    out.writeStartElement(QStringLiteral("questiontext"));
    out.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    out.writeTextElement(QStringLiteral("text"),
                         QStringLiteral("<p>%1</p>\n<p><img src=\"%2\" alt=\"%3\"></p>")
                             .arg(plainTextAsHtml(q.question), src,
                                  q.exhibitText.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("&#10;"))));
    out.writeStartElement(QStringLiteral("file"));
    out.writeAttribute(QStringLiteral("name"), q.exhibit);
    out.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
    out.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
    out.writeCharacters(QString::fromLatin1(bytes.toBase64()));
    out.writeEndElement();
    out.writeEndElement();
}

void writeQuestion(QXmlStreamWriter &out, const Question &q, const QString &exhibitDir)
{
    out.writeStartElement(QStringLiteral("question"));
    out.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
    writeText(out, QStringLiteral("name"), QString::number(q.id), false);
    writeQuestionText(out, q, exhibitDir);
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

bool parseMoodleXml(ImportSource &source, int exam, ImportedBank *result, QString *error)
{
    MoodleReader reader(source.device(), source.name(), exam);
    QString reason;
    const bool read = reader.read(&reason);
    if (!reader.fault().isEmpty()) {
        if (error)
            *error = reader.fault();
        return false;
    }
    if (!read) {
        if (error)
            *error = source.tooLarge() ? source.tooLargeMessage()
                                       : QStringLiteral("%1:%2: XML error: %3").arg(source.name()).arg(reader.line()).arg(reason);
        return false;
    }
    *result = reader.result();
    return true;
}

bool parseMoodleXml(const QByteArray &bytes, const QString &file, int exam, ImportedBank *result, QString *error)
{
    ImportSource source(bytes, file);
    return source.open(error) && parseMoodleXml(source, exam, result, error);
}

bool writeMoodleXml(QIODevice *device, const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    // To the device in pieces of some kilobytes: a large bank is never held
    // twice, and the device is not called for every tag.
    QByteArray piece;
    QBuffer buffer(&piece);
    buffer.open(QIODevice::WriteOnly);
    bool written = true;
    auto flush = [&]() {
        written = written && device->write(piece) == piece.size();
        buffer.buffer().clear();
        buffer.seek(0);
    };
    QXmlStreamWriter out(&buffer);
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
        writeQuestion(out, q, bank.exhibitDir);
        if (piece.size() > 64 * 1024)
            flush();
    }
    out.writeEndElement();
    out.writeEndDocument();
    flush();
    return written && !out.hasError();
}

QString moodleXmlText(const Bank &bank, const std::vector<Category> &categories, const QString &comment)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeMoodleXml(&buffer, bank, categories, comment);
    return QString::fromUtf8(bytes);
}

} // namespace quizdesk::bank
