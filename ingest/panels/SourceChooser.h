#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

namespace Ingest {

class CaptureConfiguration;
class SourceItem;

// The source column of the ingest settings panel: one row per input a live-capture channel records
// (ganged capture, at most four), one of them marked as the channel's current source. Rows are rebuilt
// from the configuration when it or its server's sources change, and every change by the user writes
// the chosen sources and the current source back. The configuration is not owned.
class SourceChooser : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxItems = 4;

    explicit SourceChooser(QWidget* parent = nullptr);
    ~SourceChooser() override;

    void setConfiguration(Ingest::CaptureConfiguration* configuration);
    QList<SourceItem*> items() const;

signals:
    void itemsChanged(QList<QWidget*> items);
    void sourceItemAdded();
    void sourceItemRemoved(int index);
    // The row (-1 when the sender is not a row) and the router output of the source picked on it.
    void sourceItemChanged(int index, int routerOutput);

private:
    class SourceChooserPrivate;
    SourceChooserPrivate* d; // a child QObject
};

} // namespace Ingest
