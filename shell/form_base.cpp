#include "shell/form_base.h"

#include "platform/message_box.h"
#include "platform/printer.h"
#include "shell/screen_placement.h"

#include <QCloseEvent>

namespace quizdesk::ui {

FormBase::FormBase(const QString &name, Placement placement, QWidget *parent) : QWidget(parent), m_placement(placement)
{
    setObjectName(name);
    // The font every control has unless its table names another.
    setFont(fontFromTable({"MS Sans Serif", 8.25, false}, font()));
}

void FormBase::buildFrom(std::span<const ControlSpec> specs) { m_controls = buildControls(this, specs); }

void FormBase::setBackground(quint32 colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colourFromTable(colour));
    setPalette(palette);
    setAutoFillBackground(true);
}

void FormBase::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    onLoad();
}

void FormBase::unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    onUnload();
    hide();
    emit unloaded();
}

void FormBase::showPlaced()
{
    if (m_placement == Placement::Normal) {
        show();
        return;
    }
    if (!m_normalGeometrySet && !isVisible()) {
        m_normalGeometrySet = true;
        setGeometry(normalGeometryFor(this));
    }
    showMaximized();
}

void FormBase::printWindow()
{
    const QImage image = grab().toImage();
    QString error;
    if (!platform::printer().printImage(image, windowTitle(), &error))
        platform::dialogs().message(error, platform::Buttons::Ok, platform::Icon::Warning);
}

void FormBase::closeEvent(QCloseEvent *event)
{
    // The close box acts as the window's own way out; Qt must not destroy or
    // hide the window behind the program's back.
    event->ignore();
    onCloseBox();
}

} // namespace quizdesk::ui
