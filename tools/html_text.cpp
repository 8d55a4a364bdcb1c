#include "tools/html_text.h"

#include <QRegularExpression>

#include <libxml/HTMLparser.h>

#include <memory>
#include <vector>

namespace quizdesk::bank {

namespace {

QString text(const xmlChar *s) { return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString(); }

QString attribute(xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    const QString out = text(value);
    xmlFree(value);
    return out;
}

// Builds the text line by line: runs of white space become one space, and
// breaks between blocks never stack up into blank lines.
class TextBuilder {
public:
    void append(const QString &s, bool preformatted)
    {
        for (QChar c : s) {
            if (c == QChar(0xA0)) {
                // A no-break space is a space that never merges with its neighbours.
                if (m_space && !m_line.isEmpty())
                    m_line += QLatin1Char(' ');
                m_space = false;
                m_line += QLatin1Char(' ');
                continue;
            }
            if (preformatted && c == QLatin1Char('\n')) {
                lineBreak();
            } else if (!preformatted && c.isSpace()) {
                m_space = true;
            } else {
                if (m_space && !m_line.isEmpty())
                    m_line += QLatin1Char(' ');
                m_space = false;
                m_line += c;
            }
        }
    }
    // Ends the current line, if it holds anything.
    void blockBreak()
    {
        if (!m_line.isEmpty())
            lineBreak();
        m_space = false;
    }
    // Ends the current line even when empty (<br>).
    void lineBreak()
    {
        m_lines << m_line;
        m_line.clear();
        m_space = false;
    }
    QString result()
    {
        blockBreak();
        QStringList kept;
        for (QString &line : m_lines) {
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            if (line.isEmpty() && (kept.isEmpty() || kept.back().isEmpty()))
                continue;
            kept << line;
        }
        while (!kept.isEmpty() && kept.back().isEmpty())
            kept.removeLast();
        return kept.join(QLatin1Char('\n'));
    }

private:
    QStringList m_lines;
    QString m_line;
    bool m_space = false;
};

const QStringList kBlocks{"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre", "table", "tr",
                          "ul", "ol", "dl", "dt", "dd", "hr", "section", "article", "header", "footer",
                          "address", "figure", "figcaption", "caption", "center", "form", "fieldset", "details", "summary"};
const QStringList kMedia{"audio", "video", "object", "embed", "iframe", "source", "track", "applet"};
const QStringList kHidden{"script", "style", "head", "title", "template", "noscript"};

class Walker {
public:
    HtmlText out;

    void walk(xmlNode *node, bool preformatted)
    {
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                m_text.append(text(node->content), preformatted);
                continue;
            }
            if (node->type != XML_ELEMENT_NODE)
                continue;
            const QString name = text(node->name).toLower();
            if (kHidden.contains(name))
                continue;
            if (name == QLatin1String("br")) {
                m_text.lineBreak();
            } else if (name == QLatin1String("img")) {
                out.pictures << attribute(node, "src");
                out.pictureTexts << attribute(node, "alt");
            } else if (kMedia.contains(name)) {
                QString source = attribute(node, "src");
                if (source.isEmpty())
                    source = attribute(node, "data");
                for (xmlNode *child = node->children; source.isEmpty() && child; child = child->next)
                    if (child->type == XML_ELEMENT_NODE)
                        source = attribute(child, "src");
                out.media << (source.isEmpty() ? QStringLiteral("<%1>").arg(name) : source);
            } else if (name == QLatin1String("li")) {
                m_text.blockBreak();
                if (!m_lists.empty() && m_lists.back() > 0)
                    m_text.append(QStringLiteral("%1. ").arg(m_lists.back()++), false);
                else
                    m_text.append(QStringLiteral("• "), false);
                walk(node->children, preformatted);
                m_text.blockBreak();
            } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
                m_text.blockBreak();
                m_lists.push_back(name == QLatin1String("ol") ? 1 : 0);
                walk(node->children, preformatted);
                m_lists.pop_back();
                m_text.blockBreak();
            } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
                m_text.append(QStringLiteral(" "), false);
                walk(node->children, preformatted);
                m_text.append(QStringLiteral(" "), false);
            } else if (kBlocks.contains(name)) {
                m_text.blockBreak();
                walk(node->children, preformatted || name == QLatin1String("pre"));
                m_text.blockBreak();
            } else {
                walk(node->children, preformatted);
            }
        }
    }

    QString result() { return m_text.result(); }

private:
    TextBuilder m_text;
    std::vector<int> m_lists;   // per open list: the next number, 0 for bullets
};

// As an HTML5 parser reads it, a "<" not followed by a letter, "/", "!" or "?" is text.
QString escapeStrayLessThan(const QString &html)
{
    static const QRegularExpression stray(QStringLiteral("<(?![A-Za-z/!?])"));
    return QString(html).replace(stray, QStringLiteral("&lt;"));
}

} // namespace

HtmlText htmlToText(const QString &html)
{
    const QByteArray bytes = escapeStrayLessThan(html).toUtf8();
    if (bytes.trimmed().isEmpty())
        return {};
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    Walker walker;
    if (doc)
        walker.walk(xmlDocGetRootElement(doc.get()), false);
    walker.out.text = walker.result();
    return walker.out;
}

} // namespace quizdesk::bank
