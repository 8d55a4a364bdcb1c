// The printing module, loaded on the first print (platform/on_demand.h): a
// picture of a window on one page of the default printer.
#include "build_settings.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <cups/cups.h>

namespace {

// Why the print queue will not print a job now, in words; empty when it
// takes jobs. Qt hands a job to the queue and reports success whatever the
// queue then does with it, so the queue is asked first.
QString queueRefusal(const QString &printerName)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName.toLocal8Bit().constData(), nullptr);
    if (!dest)
        return {};
    const auto option = [dest](const char *name) {
        return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
    };
    QString refusal;
    if (option("printer-is-accepting-jobs") == QLatin1String("false"))
        refusal = QStringLiteral("The printer %1 is not accepting print jobs, so nothing was printed. "
                                 "Let it accept jobs again in the system's printer settings and try again.")
                      .arg(printerName);
    else if (option("printer-state").toInt() == IPP_PSTATE_STOPPED)
        refusal = QStringLiteral("The printer %1 is stopped, so nothing was printed. "
                                 "Resume it in the system's printer settings and try again.")
                      .arg(printerName);
    cupsFreeDests(1, dest);
    return refusal;
}

bool printImage(const QImage &image, const QString &jobName, QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        *error = QStringLiteral("No printer is installed. Add a printer in the system's printer settings and try again.");
        return false;
    }
    if (const QString refusal = queueRefusal(info.printerName()); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("The printer %1 could not be used.").arg(info.printerName());
        return false;
    }
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
    if (!painter.end()) {
        *error = QStringLiteral("Printing on %1 failed.").arg(info.printerName());
        return false;
    }
    return true;
}

} // namespace

extern "C" {

Q_DECL_EXPORT const char *quizdesk_module_version() { return QUIZDESK_VERSION; }

// Prints `image` scaled to the page, keeping its aspect ratio, without a
// dialog; false with `error` set when there is no printer or printing failed.
Q_DECL_EXPORT bool quizdesk_print_image(const QImage &image, const QString &jobName, QString *error)
{
    return printImage(image, jobName, error);
}

} // extern "C"
