#pragma once

#include <QtWidgets/QTabWidget>

class QFrame;

// A tab widget with a message area to the right of its tabs (a warning icon and a line of text),
// signals for a double click and a right click on a tab, and close buttons on single tabs.
class CustomTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit CustomTabWidget(QWidget* parent = nullptr);
    ~CustomTabWidget() override;

    // Gives tab index a close button, keeping the buttons other tabs have; or takes its button away.
    void setTabClosable(int index, bool closable);

    // The frame of the message area, for those who place or look at it.
    QFrame* cornerFrame() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setMessage(const QString& message);
    // What the message says in full, where its line has no room for it; none by default.
    void setMessageToolTip(const QString& toolTip);
    void showIcon(bool show);

signals:
    // A tab was double-clicked.
    void tabActivated(int index);
    // The right button was released over a tab; pt is the pointer's global position.
    void tabContextMenu(QPoint pt, int index);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class CustomTabWidgetPrivate;
    CustomTabWidgetPrivate* d; // a child QObject
};
