#pragma once

#include <QtCore/QMap>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

class QAction;

// A combo box over a tree model whose pop-up is a menu: an item with children opens a sub-menu, a leaf
// is a choice. Choosing a leaf makes its parent the combo box's root and the leaf its current item, and
// emits activated(int) with the leaf's row. The copy keys over a highlighted entry copy its text.
class SubMenuComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit SubMenuComboBox(QWidget* parent = nullptr);
    ~SubMenuComboBox() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Builds the menu from the model and runs it below the combo box; returns when it closes.
    void showPopup() override;
    void hidePopup() override;

    // The open menu, null while none is open.
    QMenu* menu() const { return m_menu; }

private:
    QMenu* buildMenu(const QModelIndex& parent, const QString& title, QWidget* menuParent);
    void forgetMenu();

    QPointer<QMenu> m_menu;
    QMap<QAction*, QPersistentModelIndex> m_actionMap;
};
