#pragma once

#include "records/ingest/IngestSource.h"

#include <QtWidgets/QFrame>

class QAbstractButton;
class QComboBox;

namespace Ingest {

class SourceItemPrivate;

// One row of the source chooser: picks one source of the channel's ingest server from a combo, marks
// with a checkable button whether it is the channel's current source, and asks for rows to be added
// or removed. Warns when its source has no signal or cannot be ganged with the reference source.
class SourceItem : public QFrame
{
    Q_OBJECT

public:
    explicit SourceItem(QWidget* parent = nullptr);
    ~SourceItem() override;

    // Replaces the sources offered (a model reset).
    void setSources(const QList<Source>& sources);
    // Selects the row of that source (the "None" row for an invalid one) without emitting anything.
    void setSource(const Source& source);
    Source source() const;
    // The source every row is compared with for ganged capture.
    void setGangReference(const Source& reference);
    // The current button stays enabled; the rest follows editable.
    void setEditable(bool editable);
    QAbstractButton* currentButton() const;
    QComboBox* combo() const;
    QString warningText() const;

signals:
    void addClicked();
    void removeClicked();
    void sourceChanged(Ingest::Source source);

private:
    friend class SourceItemPrivate;
    SourceItemPrivate* d; // a child QObject
};

} // namespace Ingest
