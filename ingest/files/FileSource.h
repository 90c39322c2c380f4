#pragma once

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "media/time/TimecodePeriod.h"
#include "records/ingest/ChannelSourceRecord.h"
#include "records/ingest/IngestJobRecords.h"
#include "records/ingest/JobOutputData.h"

#include <QtCore/QBitArray>
#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtGui/QImage>

namespace Ingest {

using ChannelRecord = ChannelSourceRecord;

// What a file-ingest job ingests: one clip, a sequence of clips, or nothing. Sources are shared
// (never copied) by the file configuration and the job that mirrors the server's record; each reads
// its asset afresh at every call, so a source made early reflects later edits. Main thread.
class FileSource
{
public:
    FileSource() = default;
    virtual ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    virtual bool isClip() const = 0;
    virtual Quarn::ClipPtr clip() const = 0;
    virtual bool isSequence() const = 0;
    virtual Quarn::SequencePtr sequence() const = 0;
    virtual bool isValid() const = 0;
    // One bit per audio channel the source carries, all set.
    virtual QBitArray audioChannels() const = 0;
    virtual int dataChannelCount() const = 0;
    virtual QList<Quarn::ClipPtr> clips() const = 0;
    virtual QString clipName() const = 0;
    // The record a job's channel gets for this source; a record without a role when the source
    // cannot be ingested.
    virtual ChannelRecord sourceRecord() const = 0;
    virtual Media::TimecodePeriod trims() const = 0;
    // Replaces whatever the asset's own marks say.
    virtual void setTrims(const Media::TimecodePeriod& period);
    virtual QImage thumbnail() const = 0;
    virtual QString filePath() const = 0;
    virtual QString typeName() const = 0;
    virtual void applyToOutput(JobOutputData& output) const = 0;

    // The clip as the server reads it: by id when it is online, else its local files as uploader
    // URLs beside the same files as paths. Empty when it is neither.
    static SourceClipRecord makeSourceClip(const Quarn::ClipPtr& clip);

protected:
    bool trimsSet() const { return m_trimsSet; }
    const Media::TimecodePeriod& storedTrims() const { return m_trims; }

private:
    bool m_trimsSet = false;
    Media::TimecodePeriod m_trims;
};

using FileSourcePtr = QSharedPointer<FileSource>;

// One clip; never made over a null clip.
class DeviceFileSource : public FileSource
{
public:
    explicit DeviceFileSource(const Quarn::ClipPtr& clip);
    ~DeviceFileSource() override;

    bool isClip() const override { return true; }
    Quarn::ClipPtr clip() const override;
    bool isSequence() const override { return false; }
    Quarn::SequencePtr sequence() const override;
    bool isValid() const override;
    QBitArray audioChannels() const override;
    int dataChannelCount() const override;
    QList<Quarn::ClipPtr> clips() const override;
    QString clipName() const override;
    ChannelRecord sourceRecord() const override;
    Media::TimecodePeriod trims() const override;
    QImage thumbnail() const override;
    QString filePath() const override;
    QString typeName() const override;
    // Names the output's parent clip (and its tape source when the database knows one); a local clip
    // is written to the database first.
    void applyToOutput(JobOutputData& output) const override;

private:
    Quarn::ClipPtr m_clip;
};

// One sequence; never made over a null sequence.
class SequenceFileSource : public FileSource
{
public:
    explicit SequenceFileSource(const Quarn::SequencePtr& sequence);
    ~SequenceFileSource() override;

    bool isClip() const override { return false; }
    Quarn::ClipPtr clip() const override;
    bool isSequence() const override { return true; }
    Quarn::SequencePtr sequence() const override;
    bool isValid() const override { return true; }
    QBitArray audioChannels() const override;
    int dataChannelCount() const override;
    QList<Quarn::ClipPtr> clips() const override;
    QString clipName() const override { return QString(); }
    ChannelRecord sourceRecord() const override;
    Media::TimecodePeriod trims() const override;
    QImage thumbnail() const override;
    QString filePath() const override { return QString(); }
    QString typeName() const override;
    void applyToOutput(JobOutputData&) const override {}

private:
    Quarn::SequencePtr m_sequence;
};

// No source.
class NullFileSource : public FileSource
{
public:
    NullFileSource() = default;
    ~NullFileSource() override;

    bool isClip() const override { return false; }
    Quarn::ClipPtr clip() const override;
    bool isSequence() const override { return false; }
    Quarn::SequencePtr sequence() const override;
    bool isValid() const override { return false; }
    QBitArray audioChannels() const override { return QBitArray(); }
    int dataChannelCount() const override { return 0; }
    QList<Quarn::ClipPtr> clips() const override { return {}; }
    QString clipName() const override { return QString(); }
    ChannelRecord sourceRecord() const override { return ChannelRecord(); }
    Media::TimecodePeriod trims() const override { return Media::TimecodePeriod(); }
    QImage thumbnail() const override { return QImage(); }
    QString filePath() const override { return QString(); }
    QString typeName() const override { return QString(); }
    void applyToOutput(JobOutputData&) const override {}
};

// The URL from which an ingest server fetches a file registered with the process's uploader under
// the id; the host is a placeholder the server replaces by the address the job came from.
QUrl fileIngestUrl(const QUuid& id);

// The clip is valid and has a database id.
bool isDatabaseClip(const Quarn::ClipPtr& clip);
// A database clip whose every essence file has a media-space location.
bool isOnlineClip(const Quarn::ClipPtr& clip);
// A valid clip whose video file exists on this machine.
bool isLocalClip(const Quarn::ClipPtr& clip);

} // namespace Ingest
