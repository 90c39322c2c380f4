/*
 * Replaces the popup list with menus built afresh from the model at each opening. showPopup runs
 * the menu and turns the chosen action back into a model index through m_actionMap; forgetMenu
 * ends the life of menu and map together.
 */
#include "widgets/views/SubMenuComboBox.h"

#include "widgets/WidgetsLogging.h"

#include <QtGui/QClipboard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

SubMenuComboBox::SubMenuComboBox(QWidget* parent)
    : QComboBox(parent)
{}

SubMenuComboBox::~SubMenuComboBox()
{
    delete m_menu;
}

bool SubMenuComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu && menu->activeAction()) {
            const QString text = menu->activeAction()->text();
            qCDebug(Widgets::lcViews) << "SubMenuComboBox::eventFilter: action:" << text;
            QGuiApplication::clipboard()->setText(text);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

// Calls itself for each item with children. Sub-menus belong to their parent menu, so deleting the
// top one removes them all, and each gets the event filter for the copy keys.
QMenu* SubMenuComboBox::buildMenu(const QModelIndex& parent, const QString& title, QWidget* menuParent)
{
    auto* menu = new QMenu(title, menuParent);
    menu->installEventFilter(this);
    QAbstractItemModel* itemModel = model();
    for (int row = 0; row < itemModel->rowCount(parent); ++row) {
        const QModelIndex index = itemModel->index(row, modelColumn(), parent);
        if (!index.isValid())
            continue;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (itemModel->hasChildren(index)) {
            menu->addMenu(buildMenu(index, text, menu));
        } else {
            QAction* action = menu->addAction(text);
            // Persistent because the model may change while the menu is open.
            m_actionMap.insert(action, QPersistentModelIndex(index));
        }
    }
    return menu;
}

void SubMenuComboBox::forgetMenu()
{
    // The keys are actions owned by the menu, so they must not stay behind when it goes.
    m_actionMap.clear();
    if (m_menu) {
        m_menu->close();
        // Deleted later, not at once, since hidePopup can come here while exec is still running on
        // this menu.
        m_menu->deleteLater();
    }
    m_menu = nullptr;
}

void SubMenuComboBox::showPopup()
{
    forgetMenu();
    QMenu* menu = buildMenu(QModelIndex(), QString(), this);
    // Set before exec, which returns only when the menu closes, so that menu() and hidePopup can
    // reach it meanwhile.
    m_menu = menu;
    menu->setFixedWidth(width());
    QAction* chosen = menu->exec(mapToGlobal(rect().bottomLeft()));
    qCDebug(Widgets::lcViews) << "SubMenuComboBox::showPopup: action:" << chosen;
    if (chosen) {
        qCDebug(Widgets::lcViews) << "SubMenuComboBox::showPopup: text:" << chosen->text();
        QModelIndex index = m_actionMap.value(chosen);
        // Without a usable index, the first item in the tree with exactly the same text is taken.
        if (!index.isValid()) {
            const QModelIndexList hits = model()->match(model()->index(0, 0), Qt::DisplayRole, chosen->text(), 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
            if (!hits.isEmpty())
                index = hits.first();
        }
        if (index.isValid()) {
            qCDebug(Widgets::lcViews) << "SubMenuComboBox::showPopup: match:" << index
                                      << index.data(Qt::DisplayRole).toString();
            // The root comes first because setCurrentIndex counts rows below it: the third leaf of
            // a branch becomes index 2 there.
            setRootModelIndex(index.parent());
            setCurrentIndex(index.row());
            emit activated(index.row());
        }
    }
    forgetMenu();
}

void SubMenuComboBox::hidePopup()
{
    if (m_menu)
        forgetMenu();
}
