#pragma once

#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/jobs/IngestJob.h"
#include "records/ingest/JobRecord.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInCustomMetadata.h"
#include "testing/services/StandInMetadataService.h"

#include <memory>
#include <optional>

class CustomUI;

namespace IngestTesting {

extern const int connectWaitMs;

// The stand-in ingest server with both faces started, the RPC port setting and the ingest service's
// placement pointing at it, the current user, and a proxy of it connected with monitoring on.
struct IngestFixture
{
    Testing::StandInIngestServer ingest;
    std::optional<Testing::ServicePlacement> placement;
    std::unique_ptr<Ingest::Server> proxy;

    IngestFixture();
    ~IngestFixture();
    bool start(quint16 rpcPort = 0);
    bool connectProxy();
    Testing::StandInIngestService& service() const { return *ingest.service(); }
    // A job made on the service: one channel of that id with `sources` sources of `outputs` outputs
    // each, named by its clip name.
    QUuid createJob(int channel, int sources, int outputs, const QString& clipName = QString());
    // A job mirror of a made job, synced.
    Ingest::JobPtr syncedJob(const QUuid& id);
    // The stored job's first channel's source's output.
    QVariantMap storedOutput(const QUuid& id, int source, int output) const;
};

// The stand-in metadata service with its custom-metadata templates, and a registry of its own over it
// from which the ingest channels and jobs read the current template. Made with no template at all.
struct TemplateFixture
{
    Testing::StandInMetadataService metadata;
    Testing::StandInCustomMetadata custom{metadata};
    std::optional<Testing::ServicePlacement> placement;
    std::unique_ptr<CustomUI> registry;

    TemplateFixture();
    ~TemplateFixture();
    // Makes the server hold one default template, "Ingest template", with the filter keys given (as the
    // server sends them: "required_fields", "clip_name_format", "audio_channels", "spaces", ...) and
    // these field definitions, then reads it afresh through a new registry. An empty map: no template.
    void useTemplate(const QVariantMap& keys, const QList<QVariantMap>& fields = {});
};

// A configuration kind with fixed formats, for driving the common operations: it claims its channel
// when activated, as the capture and file kinds do.
class TestConfiguration : public Ingest::Configuration
{
    Q_OBJECT

public:
    TestConfiguration(int channelId, const QList<Ingest::OutputFormat>& formats, QObject* parent = nullptr);
    ~TestConfiguration() override;

    void setActive(bool active) override;
    QBitArray audioChannels() override { return QBitArray(8, true); }
    int dataChannelCount() override { return 1; }
    QList<Ingest::OutputFormat> availableOutputFormats(const QList<Ingest::Source>&, int, const QString&) override
    {
        return m_formats;
    }
    bool hasSource() override { return true; }
    bool supportsChunking() override { return true; }
    bool supportsCropping() override { return true; }
    QList<Media::FrameFormat> frameFormats() override { return {}; }

    Ingest::ConfigurationPrivate* part() const { return priv(); }

private:
    QList<Ingest::OutputFormat> m_formats;
};

Ingest::OutputFormat outputFormat(const QString& name, Wrapper wrapper);
// A format as a server streams it: named, recording to the codec, with its withheld and follows-source flags.
Ingest::OutputFormat streamedOutputFormat(const QString& name, const QString& codec, Wrapper wrapper,
                                          const Media::Encoding& encoding, bool withheld, bool followsSource);

// A writable SMB media space taking ingest, its share named as the space, for the user "demo".
Quarn::MediaSpaceData smbSpace(const QString& name, int id = 7);
// The admin server's mount point of the space, in its JSON form.
QVariantMap mountPointFor(const Quarn::MediaSpaceData& space);

// The file's SHA-256 in hex; empty when it cannot be read.
QString sha256File(const QString& path);
// ffprobe's streams (type, codec, duration) and the container's duration, as ffprobe's compact text.
QString probeStreams(const QString& path);

} // namespace IngestTesting
