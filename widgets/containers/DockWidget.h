#pragma once

#include <QtWidgets/QDockWidget>

// A dock widget whose closing waits 200 ms, during which Escape cancels it.
class DockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit DockWidget(const QString& title, QWidget* parent = nullptr);

    // True while a close is pending.
    bool isClosing() const;

    // Shows the content whole where the window has room for it; in a window too small for it the dock
    // gives way, down to a least size, and the content scrolls. When the window's layout changes (another
    // mode, another panel) a dock that gave way takes back what room there is.
    void setContent(QWidget* content);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeBackRoom();

    bool m_roomAsked = false;
    // The window's size and its central widget's least size when the dock last asked for room: asking
    // again in the same layout gets nothing more.
    QSize m_askedIn;
    QSize m_askedWith;
};
