#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QMessageBox;
class QWidget;

// A warning icon over any widget while a warning text is set: painted over the widget at the chosen
// corner or edge, its text a tool tip on hover, a warning box on a click and the widget's accessible
// description meanwhile. An empty text hides it and gives the widget its own description back.
// A child of the watched widget, working through an event filter.
class WarningIcon : public QObject
{
    Q_OBJECT

public:
    explicit WarningIcon(QWidget* watched);
    ~WarningIcon() override;

    void setText(const QString& text);
    QString text() const;
    void setAlignment(Qt::Alignment alignment);
    // Where the icon sits on the watched widget.
    QRect iconRect() const;
    // The warning box last opened by a click, while it is open.
    QMessageBox* messageBox() const;

private:
    class WarningIconImpl;
    WarningIconImpl* d; // a child QObject
};
