#pragma once

#include "core/settings/SettingsKey.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/jobs/IngestJob.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Ingest {

class Servers;

// Where an output records on a media space: the structure's rules for directories.
namespace OutputSpaces {
// The space's default directory for a container: its structure's media-files folder, if any.
QString defaultDirectory(const Quarn::MediaSpaceData& space, Wrapper container);
// Whether a directory suits the space's structure for a container; structures and containers without
// folder rules take any.
bool allowsDirectory(const Quarn::MediaSpaceData& space, const QString& directory, Wrapper container);
UploadDestination destination(const Quarn::MediaSpaceData& space, const QString& directory);
} // namespace OutputSpaces

// One output of a channel: where it records to and its job settings.
struct OutputEntry
{
    int index = 0;
    Quarn::MediaSpaceData mediaSpace;
    JobOutputData outputData;
};

// The private part of every ingest channel configuration: its outputs and their settings, the linked
// jobs, the recording job, the binding to the channel's ingest server and the recording notices.
class ConfigurationPrivate : public Channel::ConfigurationPrivate
{
    Q_OBJECT

public:
    // How a walk over the linked jobs ended.
    enum class Walk { Completed, Replaced, Busy, Destroyed };

    explicit ConfigurationPrivate(Configuration* q);
    ~ConfigurationPrivate() override;

    Configuration* configuration() const { return static_cast<Configuration*>(publicObject()); }

    void setSettingsGroup(Key group);
    Key outputKey(int index) const;
    // The key of a setting of an output.
    Key outputSettingKey(int index, const char* name) const;
    QVariant outputSetting(int index, const char* name, const QVariant& defaultValue = QVariant()) const;
    void setOutputSetting(int index, const char* name, const QVariant& value);
    Key spaceDirectoryKey(int index, const Quarn::MediaSpaceData& space) const;

    virtual void restoreFromSettings();
    void restoreMediaSpaces();
    void updateOutputSpace(const OutputFormat& format, int index);
    void mountMediaSpaces();
    void unmountMediaSpaces();
    virtual void fetchOutputFormats();
    virtual void restoreServer();
    virtual void setServer(Server* server);
    void shutdown() override;

    bool hasJobs() const { return !jobs.isEmpty(); }
    bool isRecording() const { return recordingJob->isInProgress(); }
    QBitArray jobAudioChannels(int index) const;
    Quarn::MediaSpaceData jobMediaSpace(int index) const;
    QString jobOutputDirectory(int index) const;
    OutputFormat jobOutputFormat(int index) const;
    OutputFormat findOutputFormat(int container, const QString& codec) const;

    // Calls the step on every job of a copy of the linked list, letting events of the kinds given run
    // after each, and stops early when the configuration is destroyed (then nothing of it may be
    // touched), when its job list is replaced meanwhile, or when a walk is already under way (which a
    // setter that keeps its change for later never meets).
    Walk walkJobs(const std::function<void(int index, Job& job)>& step,
                  QEventLoop::ProcessEventsFlags events = QEventLoop::AllEvents);
    // A setter's first step. A change to linked jobs that comes while a walk runs (from the events it
    // lets run), or while changes kept earlier still wait, is kept and true returned: the setter returns
    // at once, and the change is made once the walk and its setter have ended, after those kept before
    // it, on the jobs that were linked when it came. False (no jobs linked, or nothing under way): the
    // setter goes on now.
    bool keepForLater(std::function<void()> change);

    // Output metadata.
    bool setOutputMetaData(const QVariantMap& values);
    bool setOutputMetaData(const QString& key, const QVariant& value, bool flag);
    void setClipName(const QString& name, const QList<StringToken>& tokens);
    void setClipNameTokens(const QList<StringToken>& tokens);
    void bumpClipNameToken(int tokenIndex, const StringToken& token);
    void clearFileMetaData();
    // Moves every counter token of the outputs' clip names on by one, so that the next recording is named
    // with the next number; true when any output's name changed. Linked jobs are not touched.
    bool advanceOutputCounters();

    // The set of ingest servers that channels bind to: the process-wide one unless a test set its own.
    static Servers& serverSet();
    static void setServerSet(Servers* servers);

    QPointer<Server> server;
    // No parent: it lives and dies with this object.
    std::unique_ptr<Job> recordingJob;
    // Where the file the recording writes now began, as the server reported its start: a chunk starts
    // a new take. Null while nothing records.
    Media::Timecode takeStart;
    QList<JobPtr> jobs;
    std::vector<std::unique_ptr<OutputEntry>> outputs;
    Key settingsGroup;
    // Raised whenever the linked jobs are replaced, so that a walk notices.
    quint64 jobsGeneration = 0;
    bool walking = false;
    // Whether the outputs' metadata changed since it was last loaded from a source or went into a job:
    // then it is what the user filled in for the next clip to be queued.
    bool fieldsTyped = false;

public slots:
    void onAdminServerChanged(bool b) override;
    void onTrelmServerChanged(bool b) override;
    void onManagedServerConnectionChanged(bool b) override;
    void onIngestServersChanged();
    void onOutputRecordingStarted(QString filepath, Media::Timecode startTime);
    void onOutputRecordingFinalized(QString filepath, Media::Timecode endTime);
    virtual void onOutputRecordingTerminated(QString msg);
    void onOutputRecordingFailed(QString filepath, QString msg);
    void onOutputDiskSpaceRunningOut(QString name, int frames);
    void onOutputDiskSpaceRanOut(QString name, Media::Timecode time);
    void onSourceCountChanged();
    void onMediaSpacesChanged();

private:
    // A change kept while a walk ran, with the linked jobs it was made for.
    struct KeptChange
    {
        QList<JobPtr> jobs;
        std::function<void()> change;
    };
    void scheduleKeptChanges();
    void makeKeptChanges();

    std::deque<KeptChange> keptChanges;
    // The kept change being made now goes through its setter instead of waiting again.
    bool makingKeptChange = false;
    // A kept change made on jobs no longer linked lets no events run: nothing else may see them.
    bool walkQuietly = false;
    bool keptChangesScheduled = false;
};

} // namespace Ingest
