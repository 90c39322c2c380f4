#pragma once

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "ingest/queue/JobModel.h"

namespace Ingest {

// The file-ingest queue's job table: takes drops of local files, clips and sequences and hands them on
// as clips and sequences to turn into jobs. Main thread.
class FileQueueJobModel : public JobModel
{
    Q_OBJECT

public:
    explicit FileQueueJobModel(QObject* parent = nullptr);
    ~FileQueueJobModel() override;

    QStringList mimeTypes() const override;
    // Decodes every known format of the drop; true when any clip or sequence came out of it.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    void clipsDropped(Quarn::ClipPtrList clips);
    void sequencesDropped(Quarn::SequencePtrList sequences);

private:
    // One new sequence per list of the format, built from the clips its values name.
    template <typename Value, typename MakeClip>
    bool dropSequenceLists(const QMimeData* data, const QString& format, MakeClip makeClip);
};

} // namespace Ingest
