#pragma once

#include <QString>
#include <QStringList>

// The plain text of an HTML fragment, as the quiz formats' editors write them
// (Moodle's "html" texts): parsed by libxml2's HTML parser, so every named and
// numbered entity is decoded and a stray "<" stays text.
namespace quizdesk::bank {

struct HtmlText {
    QString text;          // paragraphs, list items, table rows and <br> as line breaks; other white space collapsed
    QStringList pictures;  // the src of each <img>, in order
    QStringList pictureTexts;  // the alt of each <img>, in the same order (empty where it has none)
    QStringList media;     // the src of other embedded media (audio, video, object, embed, iframe)
};

HtmlText htmlToText(const QString &html);

} // namespace quizdesk::bank
