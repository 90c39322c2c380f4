#pragma once

#include "media/format/AspectRatio.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QStyledItemDelegate>

#include <memory>

class CustomUIWidget;

namespace Logging {

// Paints and edits the cells of the log table: the rating as a star with its number, the colour as a
// tinted marker handle, the thumbnail with its status marks, and top and bottom lines in the rating
// colour on rows of highlighted ratings. A finished edit or a rating click becomes an undoable
// "Update Log" command for the row it was made on; with several rows selected nothing changes.
class LoggingModelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit LoggingModelItemDelegate(QObject* parent = nullptr);
    ~LoggingModelItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The click target of the rating inside a cell: 24 x 12 from 6 pixels left of and above its middle.
    virtual QRect ratingRect(const QRect& cellRect) const;

    void setAspectRatio(const Media::AspectRatio& ratio);
    Media::AspectRatio aspectRatio() const;
    // Rows with these ratings get lines in their rating colour.
    void setHighlightedRatings(const QList<int>& ratings);
    QList<int> highlightedRatings() const;
    // The local id of the entry drawn as the panel's current one; -1 for none.
    void setHighlightedEntry(int id);
    int highlightedEntry() const;
    // The custom editor object whose widget is the editor; null when it is gone or there is none.
    CustomUIWidget* customEditorFor(QWidget* editor) const;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    virtual void drawBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

private slots:
    void emitCommitData();
    void emitCommitDataAndClose();

private:
    class LoggingModelItemDelegatePrivate;
    std::unique_ptr<LoggingModelItemDelegatePrivate> d;
};

} // namespace Logging
