#pragma once

#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QTreeView>

// A tree that keeps one row highlighted, apart from the selection: the row last activated, or the
// one its owner chooses. The row's style option carries QStyle::State_ReadOnly, which the
// application style paints in its highlight colours.
class HighlightedTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit HighlightedTreeView(QWidget* parent = nullptr);

    QModelIndex highlightedIndex() const { return m_highlighted; }

public slots:
    // An invalid index clears the highlight.
    void highlightRow(const QModelIndex& index);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPersistentModelIndex m_highlighted;
};
