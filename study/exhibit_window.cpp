#include "study/exhibit_window.h"

#include "editions/edition.h"
#include "exam/exam_state.h"
#include "platform/data_location.h"
#include "shell/accessible_text.h"
#include "shell/installed_files_notice.h"
#include "shell/window_registry.h"
#include "study/study_rules.h"
#include "study/window_return.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace quizdesk;
using namespace quizdesk::ui;

namespace {

// The picture box takes no clicks or keys: a label has no focus and its
// clicks are connected to nothing. It is not disabled, since a disabled label
// draws its picture greyed.
// txtExhibitText, below the Return button, holds the picture's description
// for a listener; it comes first in the Tab order.
constexpr unsigned kTextBox = MultiLine | VScroll | Locked;

const ControlSpec kFullControls[] = {
    {"Picture1", Kind::PictureBox, "", {480, 120, 10935, 7095}, {}, kNoColour, 0x80000014},
    {"txtExhibitText", Kind::TextBox, "", {480, 7920, 10935, 1215}, {"MS Sans Serif", 9.75}, kNoColour, kNoColour, kTextBox},
    {"Command1", Kind::Button, "&Return", {9480, 7320, 1935, 495}},
};

const ControlSpec kDemoControls[] = {
    {"Picture1", Kind::PictureBox, "", {480, 480, 8175, 6015}, {}, kNoColour, 0x00C0C0C0},
    {"txtExhibitText", Kind::TextBox, "", {480, 7440, 8175, 1215}, {"MS Sans Serif", 9.75}, kNoColour, kNoColour, kTextBox},
    {"Command1", Kind::Button, "&Return", {6720, 6840, 1935, 495}},
};

// How the demo's exhibit window differs, chosen in this one place.
struct EditionDifferences {
    std::span<const ControlSpec> controls;
    // The demo's exhibit opens over its caller: Return shows no window and
    // discards this one, so the next opening creates it afresh.
    bool overCaller;
};

EditionDifferences editionDifferences()
{
    return currentEdition().demo ? EditionDifferences{kDemoControls, true} : EditionDifferences{kFullControls, false};
}

// `name` is the question's exhibit name, `path` where the program looked for it.
QString unreadableText(const QString &name, const QString &path, const QImageReader &reader)
{
    if (name.isEmpty())
        return QStringLiteral("This question names no exhibit picture.");
    // After an upgrade under the running program the questions on screen
    // may name a picture the new version does not have: reinstalling would
    // not bring it back.
    const QString advice = ui::installedFilesChanged()
                               ? QStringLiteral("The program was updated while it was running, and the pictures "
                                                "installed now are the new version's. This exam goes on with the "
                                                "questions it was drawn from; exams started after the program is "
                                                "started again use the new questions and their pictures.")
                               : QStringLiteral("Reinstall the program's pictures, then open the exhibit again.");
    if (!QFileInfo(path).isFile())
        return QStringLiteral("The exhibit picture \"%1\" was not found in the folder %2.\n\n%3")
            .arg(name, QDir::toNativeSeparators(QFileInfo(path).absolutePath()), advice);
    return QStringLiteral("The exhibit picture \"%1\" could not be read (%2).\n\n%3").arg(name, reader.errorString(), advice);
}

} // namespace

Form2C::Form2C() : FormBase(QStringLiteral("Form2C"), Placement::Maximized)
{
    setupControls();
    setupHandlers();
}

void Form2C::setupControls()
{
    setWindowTitle(QString::fromUtf8(currentEdition().exhibitCaption));
    buildFrom(editionDifferences().controls);
    m_controls.label(QStringLiteral("Picture1"))->setFocusPolicy(Qt::NoFocus);
    m_controls.widget(QStringLiteral("Picture1"))->setAccessibleName(QStringLiteral("Exhibit"));
    m_controls.widget(QStringLiteral("txtExhibitText"))->setAccessibleName(QStringLiteral("Exhibit description"));
}

void Form2C::setupHandlers()
{
    connect(m_controls.button(QStringLiteral("Command1")), &QPushButton::clicked, this, &Form2C::Command1_Click);
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { Command1_Click(); });
}

void Form2C::onLoad()
{
    loadPicture();
    showDescription();
    watchCallers();
}

// The facts of the picture in words, in the box below it and as the
// picture's description; the box has the focus, so a screen reader reads
// it as the window opens.
void Form2C::showDescription()
{
    const QString name = examState().hasExhibit() ? examState().ExhibitName.toString() : QString();
    const QString text = study::exhibitText(platform::databasePath(), name);
    auto *box = m_controls.textBox(QStringLiteral("txtExhibitText"));
    box->setPlainText(text.isEmpty() ? QStringLiteral("This exhibit has no description.") : text);
    m_controls.widget(QStringLiteral("Picture1"))->setAccessibleDescription(text);
    box->setFocus();
}

void Form2C::onUnload()
{
    for (const QPointer<FormBase> &caller : std::as_const(m_callers))
        if (caller)
            disconnect(caller, &FormBase::unloaded, this, &Form2C::leave);
    m_callers.clear();
    m_controls.label(QStringLiteral("Picture1"))->clear();
}

void Form2C::loadPicture()
{
    QLabel *box = m_controls.label(QStringLiteral("Picture1"));
    // The name is taken as stored, without an extension added, and found in
    // the program's picture folder.
    const QString name = examState().hasExhibit() ? examState().ExhibitName.toString() : QString();
    const QString path = platform::exhibitPath(name);
    QImageReader reader(path);
    // Only a regular file is read: opening a pipe or a device would wait for
    // ever, and with it the exam's clock.
    const QImage image = QFileInfo(path).isFile() ? reader.read() : QImage();
    if (image.isNull()) {
        box->setWordWrap(true);
        box->setAlignment(Qt::AlignCenter);
        box->setText(unreadableText(name, path, reader));
        return;
    }
    // Unscaled at the top left; the label clips what lies beyond its edges.
    box->setWordWrap(false);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setPixmap(QPixmap::fromImage(image));
}

void Form2C::watchCallers()
{
    const QStringList names = study::exhibitReturnWindows(examState().SelectedExam, examState().ReviewedExam);
    for (const QString &name : names) {
        QPointer<FormBase> caller = windows().find(name);
        if (!caller)
            continue;
        connect(caller, &FormBase::unloaded, this, &Form2C::leave);
        m_callers.append(caller);
    }
}

void Form2C::leave()
{
    if (editionDifferences().overCaller)
        windows().discard(objectName());
    else
        windows().unload(objectName());
}

void Form2C::Command1_Click()
{
    if (editionDifferences().overCaller) {
        leave();
        return;
    }
    const QStringList names = study::exhibitReturnWindows(examState().SelectedExam, examState().ReviewedExam);
    bool shown = false;
    for (const QString &name : names)
        shown = showIfOpen(name) || shown;
    if (!shown)
        showMainIfNothingElse(this);
    hide();
    leave();
}
