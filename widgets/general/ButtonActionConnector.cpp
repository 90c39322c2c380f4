#include "widgets/general/ButtonActionConnector.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAction>
#include <QtWidgets/QActionGroup>

ButtonActionConnector::ButtonActionConnector(QAction* action, QAbstractButton* button, QObject* parent)
    : QObject(parent)
    , m_action(action)
    , m_button(button)
{
    connect(action, &QAction::changed, this, &ButtonActionConnector::onActionChanged);
    connect(button, &QAbstractButton::clicked, this, &ButtonActionConnector::onButtonClicked);
    onActionChanged();
}

void ButtonActionConnector::onActionChanged()
{
    // A screen reader calls the button by the command it stands for; a button without a tool tip of its
    // own shows the command too.
    const QString command = m_action->text().remove(QLatin1Char('&'));
    if (m_button->accessibleName() != command)
        m_button->setAccessibleName(command);
    if (m_button->toolTip().isEmpty())
        m_button->setToolTip(command);
    m_button->setEnabled(m_action->isEnabled());
    if (m_button->isCheckable())
        m_button->setChecked(m_action->isChecked());
}

void ButtonActionConnector::onButtonClicked(bool checked)
{
    const QActionGroup* group = m_action->actionGroup();
    if (!group || !group->isExclusive() || checked) {
        m_action->activate(QAction::Trigger);
        return;
    }
    m_button->setChecked(true);
}
