#pragma once

#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QFrame>

namespace Ingest {

class Configuration;

// The queue of a file channel: dropped files, clips and sequences become file-ingest jobs on the
// channel's ingest server, one per step; the table mirrors the channel's server jobs; Record starts
// this user's ready jobs, Remove deletes (Stop stops) the selected ones, Cancel drops queued work.
// Everything runs on the main thread, long batches cut into 10 ms steps.
class FileQueue : public QFrame, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    explicit FileQueue(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FileQueue() override;

    // The file channel whose jobs the queue shows and creates (through its FileJobCreator face); null
    // shows nothing. Not owned.
    void setConfiguration(Configuration* configuration);
    Configuration* configuration() const;
    void clearSelection();

signals:
    void jobSelected();

private:
    class FileQueuePrivate;
    FileQueuePrivate* d;
};

} // namespace Ingest
