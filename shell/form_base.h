#pragma once

#include "shell/control_table.h"

#include <QWidget>

// What every window of the program shares: built from its control table,
// loaded when first shown (and again after an unload), printable as an image
// of its client area, and told when the frame's close box is used.
namespace quizdesk::ui {

class FormBase : public QWidget {
    Q_OBJECT
public:
    enum class Placement { Maximized, Normal };

    FormBase(const QString &name, Placement placement, QWidget *parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    Placement placement() const { return m_placement; }
    const Controls &controls() const { return m_controls; }

    // Runs the load steps if the window is not loaded. The registry calls it
    // before the window is first shown.
    void load();
    // Runs the unload steps: bound views store and close, timers stop. The
    // object lives on; the next showing loads it again.
    void unload();

    // Shows the window maximised or at its normal place. Before its first
    // showing a maximised window gets a normal geometry that holds all its
    // controls, for when it is restored or the desktop does not maximise.
    void showPlaced();

    // Prints an image of the client area as displayed; a failure is told in
    // a message box.
    void printWindow();

signals:
    // Emitted after the unload steps ran (also when the window is discarded),
    // so that a window standing in for this one can close with it.
    void unloaded();

protected:
    virtual void onLoad() {}
    virtual void onUnload() {}
    // The frame's close box. The default hides the window.
    virtual void onCloseBox() { hide(); }

    void buildFrom(std::span<const ControlSpec> specs);
    void setBackground(quint32 colour);
    void closeEvent(QCloseEvent *event) override;

    Controls m_controls;

private:
    Placement m_placement;
    bool m_loaded = false;
    bool m_normalGeometrySet = false;
};

} // namespace quizdesk::ui
