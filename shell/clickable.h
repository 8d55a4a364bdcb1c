#pragma once

#include <QFrame>
#include <QLabel>

// A picture and a frame that report clicks, as the windows' picture buttons
// and the test information frame need.
namespace quizdesk::ui {

class PictureBox : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Lets the keyboard reach and press it as it would a button: Tab stops
    // on it, Space or Return click it, and it shows when it has the focus.
    void pressableByKeyboard();
    bool isPressable() const { return m_pressable; }
    // A click from the keyboard or an assistive tool.
    void press();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressable = false;
};

class ClickFrame : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
signals:
    // A click on the frame itself, not on a control inside it.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A straight line between two points of its parent.
class LineControl : public QWidget {
    Q_OBJECT
public:
    LineControl(QWidget *parent, QPoint from, QPoint to, QColor colour, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from, m_to;
    QColor m_colour;
    int m_width;
};

} // namespace quizdesk::ui
