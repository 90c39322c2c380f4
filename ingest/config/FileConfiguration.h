#pragma once

#include "core/util/Result.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/config/JobCreation.h"
#include "ingest/files/FileSource.h"
#include "widgets/timeline/AbstractTrimInterface.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace Ingest {

class FileConfigurationPrivate;

// The configuration of an ingest channel used for file ingest: the channel's ingest server ingests a
// clip or sequence that already exists, online or as local files on this workstation. It holds the
// current source the device view hands over, answers the configuration's questions from it (or from
// the linked file-ingest jobs) and turns clips, sequences and the current source into jobs on the
// channel's ingest server. Main thread.
class FileConfiguration : public Configuration, public AbstractTrimInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractTrimInterface)

public:
    FileConfiguration(int channelId, int channelNumber, QObject* parent = nullptr);
    ~FileConfiguration() override;

    void setActive(bool on) override;
    QBitArray audioChannels() override;
    int dataChannelCount() override;
    // The formats the server offers for every frame format of the clips, then by wrapper, the source's
    // encoding, codec name, and those enabled for the channel and admitted by the template.
    QList<OutputFormat> availableOutputFormats(const QList<Source>& sources, int wrapper,
                                               const QString& codec) override;
    bool hasSource() override;
    bool supportsChunking() override { return false; }
    bool supportsCropping() override { return false; }
    // The distinct frame formats of clips(), in order of first appearance.
    QList<Media::FrameFormat> frameFormats() override;
    bool allowDualHD() override { return true; }

    // A null, invalid or audio-only clip clears the source; refused while jobs are linked.
    void setDeviceFile(const Quarn::ClipPtr& clip);
    void setDeviceSequence(const Quarn::SequencePtr& sequence);
    // The single linked file-ingest job's source, else the current source.
    FileSourcePtr fileSource() const;
    // The current source's clips, or the valid clips of every linked file-ingest job.
    QList<Quarn::ClipPtr> clips() const;

    // With one linked file-ingest job the trims go to the server; a push the server refuses leaves
    // record and source as the server holds them.
    void setTrims(const Media::TimecodePeriod& period);
    Media::TimecodePeriod trims() const;
    // The trim interface of the player's timeline: the same as setTrims and trims.
    void setTrimPeriod(const Media::TimecodePeriod& period) override;
    Media::TimecodePeriod trimPeriod() const override;

    // One job on the channel's ingest server for the clip, the sequence or the current source, or why
    // none was made: the service's words when it refused, the configuration's when there is nothing to send.
    Core::Result<void> createJobFromFile(const Quarn::ClipPtr& clip);
    Core::Result<void> createJobFromSequence(const Quarn::SequencePtr& sequence);
    Core::Result<void> queueCurrentSource();
    // The same as the first two, with the request sent on a worker thread: done comes on the window's
    // thread once the service answered or did not in time. Nothing to send is told as refused at once.
    void startJobFromFile(const Quarn::ClipPtr& clip, const JobCreationDone& done);
    void startJobFromSequence(const Quarn::SequencePtr& sequence, const JobCreationDone& done);
    // queueCurrentSource in the same way.
    void startQueueCurrentSource(const JobCreationDone& done);

    // Every format the channel's outputs are set to is offered by the server for the clip.
    bool canCreateJobFromFile(const Quarn::ClipPtr& clip);
    // The formats, not withheld, that the server offers for every one of the frame formats.
    QList<OutputFormat> outputFormatsForFrameFormats(const QList<Media::FrameFormat>& formats);

    // The frame format a clip is ingested with.
    static Media::FrameFormat clipFrameFormat(const Quarn::ClipPtr& clip);
    // The tokens resolved against the clip: metadata fields, the time, counters, default values.
    static QList<StringToken> resolveClipNameTokens(const QList<StringToken>& tokens, const Quarn::ClipPtr& clip);

private:
    FileConfigurationPrivate* filePart() const;
    // Every custom value of an asset into the output metadata, key by key.
    void setCustomMetaData(const QVariantMap& custom);
    Core::Result<void> createJob(const FileSourcePtr& source, bool metadataFromSource);
    // The job record of the source, ready to post, or why there is nothing to send.
    Core::Result<JobRecord> prepareJob(const FileSourcePtr& source, bool metadataFromSource);
    // Sends the prepared record on a worker thread; `created` runs on this thread first when it was made.
    void postJob(const JobRecord& record, const std::function<void()>& created, const JobCreationDone& done);
    // What the creation's end means for the channel's counters; true when the job was created.
    bool jobPosted(const JobCreation& creation);
};

} // namespace Ingest
