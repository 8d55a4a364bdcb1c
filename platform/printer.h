#pragma once

#include <QImage>
#include <QString>

// Printing a picture of a window on the default printer, behind a seam.
namespace quizdesk::platform {

class Printer {
public:
    virtual ~Printer() = default;
    // Prints `image` on one page of the system's default printer, scaled to
    // the page keeping its aspect ratio, without a dialog. Returns false and
    // sets `error` when there is no printer or printing failed.
    virtual bool printImage(const QImage &image, const QString &jobName, QString *error) = 0;
};

Printer &printer();
void setPrinter(Printer *replacement);

} // namespace quizdesk::platform
