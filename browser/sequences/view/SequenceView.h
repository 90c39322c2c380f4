#pragma once

#include "assets/sequence/SequenceEntry.h"
#include "widgets/views/DropIndicatorTableView.h"

#include <memory>

// The entry table of a sequence: drags both ways, and a context menu to remove the selected entries,
// open the clip of one, copy them and paste copied entries after the first selected row.
class SequenceView : public DropIndicatorTableView
{
    Q_OBJECT

public:
    explicit SequenceView(QWidget* parent = nullptr);
    ~SequenceView() override;
    // The public slot that opens the editor of a cell, which the override below would hide.
    using DropIndicatorTableView::edit;

signals:
    // The entry chosen with "Open Parent Clip".
    void openEntry(Quarn::SequenceEntry entry);

protected:
    // A drag the read-only sequence cannot take says why through the model's error for as long as it
    // rests over the table (the message area shows each error for a while).
    void dragMoveEvent(QDragMoveEvent* event) override;
    // An edit asked of a cell of a read-only sequence (a double click, a key typed) says why it cannot
    // be made, as a refused drag does.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    class SequenceViewPrivate;
    std::unique_ptr<SequenceViewPrivate> d;
};
