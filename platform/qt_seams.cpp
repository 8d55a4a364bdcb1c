#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/on_demand.h"
#include "platform/printer.h"

#include "build_settings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>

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

// Printing is a module loaded on the first print (platform/print_module.cpp):
// the start does without Qt Print Support and CUPS.
class QtPrinter final : public Printer {
public:
    bool printImage(const QImage &image, const QString &jobName, QString *error) override
    {
        using PrintImage = bool (*)(const QImage &, const QString &, QString *);
        QString failure;
        const auto print = reinterpret_cast<PrintImage>(onDemandEntry(OnDemand::Printing, "quizdesk_print_image", &failure));
        if (!print) {
            *error = QStringLiteral("Nothing was printed. %1").arg(failure);
            return false;
        }
        return print(image, jobName, error);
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
