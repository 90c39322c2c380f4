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

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
