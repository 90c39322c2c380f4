/*
 * Supplies Qt's accessibility layer with an interface for tab close buttons through a factory. The
 * name is found by searching the tab bar for the button, and pressing is passed on as a click.
 */
#include "widgets/containers/TabCloseButtonAccessible.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QTabBar>

namespace {

// Qt's own class of the buttons that QTabBar makes for closable tabs.
QAccessibleInterface* tabCloseButtonFactory(const QString& className, QObject* object)
{
    // The parent check also guards text(), which casts the parent to a tab bar unchecked.
    // Returning null for other objects leaves them to the other factories.
    if (className == QLatin1String("CloseButton") && qobject_cast<QAbstractButton*>(object)
        && qobject_cast<QTabBar*>(object->parent()))
        return new TabCloseButtonAccessible(static_cast<QAbstractButton*>(object));
    return nullptr;
}

} // namespace

TabCloseButtonAccessible::TabCloseButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{}

QString TabCloseButtonAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    const auto* bar = static_cast<const QTabBar*>(widget()->parent());
    for (int tab = 0; tab < bar->count(); ++tab) {
        for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide}) {
            // Tabs can move, so the button itself is looked for on both sides and no index is
            // stored.
            if (bar->tabButton(tab, side) == widget())
                return QCoreApplication::translate("CustomTabWidget", "Close %1").arg(bar->tabText(tab));
        }
    }
    // Reached when no tab holds the button, such as one taken off its tab and awaiting deletion.
    return QCoreApplication::translate("CustomTabWidget", "Close tab");
}

QStringList TabCloseButtonAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers no press, and doAction makes the same test.
    if (widget()->isEnabled())
        names << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void TabCloseButtonAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() && widget()->isEnabled())
        static_cast<QAbstractButton*>(widget())->click();
    else
        QAccessibleWidget::doAction(actionName);
}

void TabCloseButtonAccessible::install()
{
    // The initialiser of a static local runs once, so each tab widget's constructor can call this.
    static const bool installed = [] {
        QAccessible::installFactory(tabCloseButtonFactory);
        return true;
    }();
    (void)installed;
}
