#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

class QMessageBox;
class QWidget;

// A warning over the window that leaves the keyboard where it is: one box, whose text each new warning
// replaces. The text is shown as it came (a server's words too), never read as markup.
class PassiveWarningBox
{
public:
    // title is the box's and its accessible name; toolTip says what the box tells.
    PassiveWarningBox(const QString& title, const QString& toolTip);

    void show(QWidget* window, const QString& text);

private:
    QString m_title;
    QString m_toolTip;
    QPointer<QMessageBox> m_box;
};
