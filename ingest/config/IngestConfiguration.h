#pragma once

#include "core/settings/SettingsKey.h"
#include "ingest/channel/ChannelConfiguration.h"
#include "ingest/config/RequiredField.h"
#include "ingest/jobs/IngestJob.h"
#include "media/format/FrameFormat.h"
#include "records/ingest/JobOutputData.h"
#include "records/ingest/OutputFormat.h"
#include "records/ingest/StringToken.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "rpc/ingest/IngestSource.h"

#include <QtCore/QBitArray>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace Ingest {

class ConfigurationPrivate;
class Server;

// The configuration of one ingest channel with 2 to 4 outputs (format, media space and directory,
// chunking, crop, audio and data channels), kept in the settings under "ingest/<channel id>", bound to
// the channel's ingest server. Linked to server jobs, its getters read the first job and its setters
// change every job, storing each on the ingest service while the event loop runs between jobs; a setter
// called from those events waits, and is made after the change under way, in the order they came, on the
// jobs linked when it was called. No output changes while the channel records. The kinds supply the pure
// operations.
class Configuration : public Channel::Configuration
{
    Q_OBJECT

public:
    ~Configuration() override;

    bool isRecording() const override;
    // Must run before the configuration is destroyed: stops a running recording of its own, releases
    // the channel and silences the configuration.
    virtual void shutdown();
    virtual QBitArray audioChannels() = 0;
    virtual int dataChannelCount() = 0;
    // An empty source list means the channel's own sources; wrapper 0 and an empty codec mean any.
    virtual QList<OutputFormat> availableOutputFormats(const QList<Source>& sources, int wrapper, const QString& codec)
        = 0;
    virtual bool hasSource() = 0;
    virtual bool supportsChunking() = 0;
    virtual bool supportsCropping() = 0;
    virtual QList<Media::FrameFormat> frameFormats() = 0;
    virtual void updateClipName(const QList<StringToken>& tokens);
    // The setting "allow-dual-hd" (true).
    virtual bool allowDualHD();
    virtual int currentCaptureId();

    // Null when there is none or it no longer exists.
    Server* server() const;
    bool isRecordingPending() const;
    int outputCount() const;
    // A channel-level setting under "ingest/<channel id>"; nothing while the group is invalid.
    QVariant setting(Key key, const QVariant& defaultValue = QVariant()) const;
    void setSetting(Key key, const QVariant& value);

    // Replaces the linked jobs (an empty list unlinks them) and announces INGEST_SOURCE, CROP,
    // OUTPUT_FORMAT, MOUNT_POINT and JOBS every time.
    void setConfigurationJobs(const QList<JobPtr>& jobs);
    QList<JobPtr> configurationJobs() const;

    OutputFormat outputFormat(int output) const;
    bool hasOutputFormat(int output) const;
    Quarn::MediaSpaceData mediaSpace(int output) const;
    QString outputDirectory(const Quarn::MediaSpaceData& space, int output) const;
    bool isChunkingEnabled(int output) const;
    int chunkLength(int output) const;
    QRect cropCoordinates(int output) const;
    QBitArray outputAudioChannels(int output) const;
    bool outputDataChannels(int output) const;

    void setOutputFormat(const OutputFormat& format, int output, bool apply = true);
    void setMediaSpace(const Quarn::MediaSpaceData& space, int output, bool apply = true);
    void setOutputDirectory(const Quarn::MediaSpaceData& space, const QString& directory, int output,
                            bool apply = true);
    void setChunkingEnabled(bool enabled, int output);
    void setChunkLength(int seconds, int output);
    void setCropCoordinates(const QRect& rect, int output);
    void setOutputAudioChannels(const QBitArray& channels, int output, bool apply = true);
    void setOutputDataChannels(bool capture, int output);

    // False for output 1 when output 0 records wider than 720 pixels and dual HD is not allowed.
    bool isOutputAllowed(int output);
    // A source, a format, a connected server, the space mounted with at least 1 GiB free and at most
    // 98 per cent used.
    bool canRecordToOutput(int output);
    QList<Quarn::MediaSpaceData> ingestMediaSpaces() const;
    QList<Quarn::MediaSpaceData> mediaSpacesForFormat(const QList<Quarn::MediaSpaceData>& spaces,
                                                      const OutputFormat& format) const;

    // Capture metadata.
    QList<RequiredField> requiredFields() const;
    // False, with needRequiredFields naming the empty ones, when a required field is empty.
    bool checkRequiredFields();
    // The names of the required fields that are empty at output 0, in the order of requiredFields.
    QStringList missingRequiredFields() const;
    bool isFieldRequired(int field) const;
    // What every linked job shares at the output: fields that differ come back empty.
    JobOutputData commonOutputData(int output) const;
    bool setOutputMetaData(const QString& key, const QVariant& value, bool flag);
    bool setOutputMetaData(const QVariantMap& values);
    void setClipName(const QString& name, const QList<StringToken>& tokens);
    void bumpClipNameToken(int tokenIndex, const StringToken& token);
    void clearFileMetaData();
    // Advances the auto-increment tokens of the template's clip-name format; false without any.
    static bool advanceCounters();
    static bool audioChannelCountAllowed();

    bool connectRecordingFailed(QObject* target, const char* slot);
    bool connectDiskFillingUp(QObject* target, const char* slot);
    bool connectDiskFilledUp(QObject* target, const char* slot);

signals:
    void recordingFailed(QString);
    void diskFillingUp(QString, int);
    void diskFilledUp(QString);
    void needRequiredFields(QStringList required);
    void audioNotAllowed(Ingest::OutputFormat);

protected:
    Configuration(ConfigurationPrivate* d, int channelId, int channelNumber, QObject* parent);
    ConfigurationPrivate* priv() const;
};

} // namespace Ingest

QDebug operator<<(QDebug debug, Ingest::Configuration* configuration);
