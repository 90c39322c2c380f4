#pragma once

#include <QtWidgets/QStyledItemDelegate>

// The project tree's delegate: draws the rating column as a number ending at the cell's centre and the
// rating picture starting there, shrinks pictures larger than the tree's icon size to it, and turns a
// click on the padlock of the lock column into a lock or release request to the model. The lock column
// has no editor.
class ProjectModelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ProjectModelItemDelegate(QObject* parent = nullptr);
    ~ProjectModelItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
