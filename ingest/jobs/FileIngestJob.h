#pragma once

#include "ingest/files/FileSource.h"
#include "ingest/jobs/IngestJob.h"

namespace Ingest {

// A server job that ingests files: one clip, several clips or a sequence. Beside the record it keeps
// the file source rebuilt from every record fetched from the server, so that the queue and the file
// configuration can show what the job ingests. Local paths of a record are only read for the current
// user's jobs, and only when they name regular files.
class FileIngestJob : public Job
{
    Q_OBJECT

public:
    explicit FileIngestJob(QObject* parent = nullptr);
    ~FileIngestJob() override;

    // Never null: a null source until a record with a source arrives.
    FileSourcePtr fileSource() const;

    // As the base, limited to the channels the source carries, and decided by the current template's
    // audio-channel filter when it sets one.
    bool setAudioChannels(const QBitArray& channels, int output) override;
};

// A scheduled recording: the base job under a class of its own.
class ScheduledJob : public Job
{
    Q_OBJECT

public:
    explicit ScheduledJob(QObject* parent = nullptr);
    ~ScheduledJob() override;
};

} // namespace Ingest
