#pragma once

#include <QtWidgets/QAccessibleWidget>

class QAbstractButton;

// The close button that a tab bar puts on a tab, as assistive technologies read it: Qt gives it no name,
// so this one says which tab it closes ("Close demo-clip-01"), read from its tab when asked, so that it
// follows the tab's text and place.
class TabCloseButtonAccessible : public QAccessibleWidget
{
public:
    explicit TabCloseButtonAccessible(QAbstractButton* button);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // Installs the factory that gives tab close buttons this interface; once per process.
    static void install();
};
