#pragma once

#include <QtWidgets/QStyledItemDelegate>

#include <memory>

namespace Markers {

// Paints the colour column of the marker table as a marker handle in the marker's colour and gives
// the cells their editors: a timecode editor, a colour editor, a line for the comment and the
// template's editors for custom columns. Time, colour and comment edits are pushed as undoable marker
// updates, one per selected marker; custom values go straight into the model.
class MarkersModelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MarkersModelItemDelegate(QObject* parent = nullptr);
    ~MarkersModelItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    class MarkersModelItemDelegatePrivate;
    std::unique_ptr<MarkersModelItemDelegatePrivate> d;
};

} // namespace Markers
