#pragma once

#include <QtCore/QObject>

class QAbstractButton;
class QAction;

// Keeps a push button in step with an action: enabled and checked states follow the action, a click
// triggers it, and the button's accessible name is the action's text (its tool tip too, when it has
// none of its own). A click that would uncheck the checked action of an exclusive group checks the button
// again instead. Neither the action nor the button is owned.
class ButtonActionConnector : public QObject
{
    Q_OBJECT

public:
    ButtonActionConnector(QAction* action, QAbstractButton* button, QObject* parent = nullptr);

public slots:
    void onButtonClicked(bool checked);
    void onActionChanged();

private:
    QAction* m_action;
    QAbstractButton* m_button;
};
