#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/printer.h"

#include "build_settings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

#include <cups/cups.h>

namespace quizdesk::platform {

namespace {

class QtDialogs final : public Dialogs {
public:
    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title, Answer defaultAnswer) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? QStringLiteral(QUIZDESK_TITLE) : title);
        box.setTextFormat(Qt::PlainText); // messages quote names and texts as typed
        box.setText(text);
        box.setIcon(icon == Icon::Information ? QMessageBox::Information
                    : icon == Icon::Warning   ? QMessageBox::Warning
                    : icon == Icon::Critical  ? QMessageBox::Critical
                    : icon == Icon::Question  ? QMessageBox::Question
                                              : QMessageBox::NoIcon);
        switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(defaultAnswer == Answer::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
        }
    }

    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
        return ok ? text : QString();
    }

    QString saveFileName(const QString &title, const QString &suggestedPath, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedPath, filter);
    }
};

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

class QtPrinter final : public Printer {
public:
    bool printImage(const QImage &image, const QString &jobName, QString *error) override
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
};

class QtDesktop final : public Desktop {
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool startProgram(const QString &path) override { return QProcess::startDetached(path, {}); }
    bool fileExists(const QString &path) override { return QFileInfo(path).isFile(); }
};

QtDialogs g_qtDialogs;
QtPrinter g_qtPrinter;
QtDesktop g_qtDesktop;
Dialogs *g_dialogs = nullptr;
Printer *g_printer = nullptr;
Desktop *g_desktop = nullptr;

} // namespace

Dialogs &dialogs() { return g_dialogs ? *g_dialogs : g_qtDialogs; }
void setDialogs(Dialogs *replacement) { g_dialogs = replacement; }
Printer &printer() { return g_printer ? *g_printer : g_qtPrinter; }
void setPrinter(Printer *replacement) { g_printer = replacement; }
Desktop &desktop() { return g_desktop ? *g_desktop : g_qtDesktop; }
void setDesktop(Desktop *replacement) { g_desktop = replacement; }

} // namespace quizdesk::platform
