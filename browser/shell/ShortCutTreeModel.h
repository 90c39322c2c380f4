#pragma once

#include <QtCore/QAbstractItemModel>

#include <memory>

class ShortCutsSandbox;

// The commands of a shortcut sandbox as a tree: the "/"-separated components of the ids before the
// last one are group rows, each id a leaf. Groups can be neither selected nor made current. The tree
// is rebuilt (with a model reset) whenever the sandbox changes.
class ShortCutTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ShortCutTreeModel(QObject* parent = nullptr);
    ~ShortCutTreeModel() override;

    // Follows the sandbox from now on and builds the tree once; null is ignored.
    void setSandbox(ShortCutsSandbox* sandbox);
    // The row whose path equals the id (a leaf's path is its command's id); invalid when none.
    QModelIndex indexForId(const QString& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: a group's path, a leaf's command text; decoration: a leaf's icon; user role: the path.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    class ShortCutTreeModelPrivate;
    ShortCutTreeModelPrivate* d; // a QObject child
};
