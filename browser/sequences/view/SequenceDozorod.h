#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/sequence/SequenceEntry.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QFrame>

#include <memory>

class SequenceView;

// The pane of one sequence's entries: the entry table over its model, rows as high as the thumbnail
// column's shape asks, and a selection shared with the timeline through the program-wide hub.
// Activating an entry asks for it in the player (with Shift, for its clip); the model's refusals
// come out as error. Text zoom acts on the table.
class SequenceDozorod : public QFrame, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    explicit SequenceDozorod(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SequenceDozorod() override;

    // Shows the sequence, stretching the comment column and showing every column.
    void setSequence(const Quarn::SequencePtr& sequence);
    Quarn::SequencePtr sequence() const;
    SequenceView* view() const;
    // Says through error why the sequence refuses edits; nothing when it takes them.
    void explainReadOnly();

signals:
    void sequenceEntryActivated(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry);
    void clipActivated(Quarn::ClipPtr clip);
    void error(QString message);

private:
    class SequenceDozorodPrivate;
    std::unique_ptr<SequenceDozorodPrivate> d;
};
