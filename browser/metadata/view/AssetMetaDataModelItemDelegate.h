#pragma once

#include <QtWidgets/QStyledItemDelegate>

namespace AssetMetaData {
class Model;
}

// The delegate of the technical metadata tables: a multi-line editor for the comment (the searchable
// one with comment search) and the display-mode cells (frame rate, duration, in-out) toggled by a
// click anywhere in the cell, drawn without a check box. Cells of other models are plain.
class AssetMetaDataModelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    AssetMetaDataModelItemDelegate(QObject* parent, bool commentSearch);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

public slots:
    void emitCommitData();
    void emitCommitDataAndClose();

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // The technical metadata model behind the index (directly or through a proxy) and the index in it.
    static AssetMetaData::Model* sourceOf(const QModelIndex& index, QModelIndex* sourceIndex);

    bool m_commentSearch = false;
};
