#include "PanelFixture.h"

#include "records/mediaspace/MountPoint.h"
#include "rpc/storage/StorageServer.h"

#include <QtTest/QTest>

#include <algorithm>

namespace IngestTesting {

// The body runs before the members are destroyed, so the channel shuts down while the capture
// fixture is still alive. The pointer is empty when start failed early or a test has released the
// channel.
PanelFixture::~PanelFixture()
{
    if (channel)
        channel->shutdown();
}

// Stops at the first step that fails, which can leave the channel pointer empty, so callers check
// the result before using it.
bool PanelFixture::start(const QList<Ingest::Source>& sources, const DiskInfo& disk)
{
    if (!capture.start())
        return false;
    if (!allowChannelCodecs(capture.channel.admin, 1,
                            {{Wrapper::MXFOp1a, QStringLiteral("XDCAM HD 50")},
                             {Wrapper::QuickTime, QStringLiteral("XDCAM HD 50")},
                             {Wrapper::QuickTime, QStringLiteral("ProRes 422")}}))
        return false;
    formats = {streamedOutputFormat(QStringLiteral("XDCAM HD 50"), QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a,
                                    Media::Encoding::dv100Pal1080i(), false, false),
               streamedOutputFormat(QStringLiteral("XDCAM HD 50 MOV"), QStringLiteral("XDCAM HD 50"),
                                    Wrapper::QuickTime, Media::Encoding::dv100Pal1080i(), false, false),
               streamedOutputFormat(QStringLiteral("ProRes 422"), QStringLiteral("ProRes 422"), Wrapper::QuickTime,
                                    Media::Encoding::dv100Pal1080i(), false, false)};
    // The first two formats now share a display name and differ in their wrapper, MXF against
    // QuickTime.
    formats[1].setDisplayName(QStringLiteral("XDCAM HD 50"));
    capture.ingest().setSources(sources);
    for (const Ingest::Source& source : sources)
        capture.ingest().setSuitableFormats(source.uuid(), formats);
    QList<iadmin::Source> inputs;
    for (const Ingest::Source& source : sources)
        inputs.append({QUuid(), source.deviceName(), source.number(), source.name()});
    capture.channel.admin.setUserInputs(1, inputs);
    capture.channel.ingest.service().setLoggedInUser(Testing::StandInAdminServer::demoUserName());

    news = smbSpace(spaceName);
    news.setStructureType(spaceStructure);
    capture.channel.admin.setMountPoint(news.uuid().toString(QUuid::WithoutBraces), mountPointFor(news));
    capture.channel.admin.setMediaSpaces({news.toJSON(0)});
    Storage::Server::instance().refresh();
    // The fetch runs on the storage queue: until it ends the client still lists an earlier fixture's
    // spaces, and the channel would take one of those.
    const QUuid made = news.uuid();
    const bool listed = QTest::qWaitFor(
        [made] {
            // Held in a local so that both iterators belong to the same list.
            const QList<Quarn::MediaSpaceData> spaces = Storage::Server::instance().mediaSpaces();
            return std::any_of(spaces.cbegin(), spaces.cend(),
                               [made](const Quarn::MediaSpaceData& space) { return space.uuid() == made; });
        },
        10000);
    if (!listed)
        return false;
    // The disk figures are filed under the mount name of the space, so the space has to be made
    // first.
    capture.ingest().setDiskInfo(mountName(news), disk);

    channel = capture.boundChannel();
    if (!channel)
        return false;
    channel->setOutputDirectory(news, QStringLiteral("live"), 0);
    // The channel takes all sources it is offered, and the first becomes the current one; with
    // none offered, no source is selected.
    channel->setSources(channel->availableSources());
    if (!channel->sources().isEmpty())
        channel->setSource(channel->sources().first());
    channel->setActive(true);
    channel->setMediaSpace(news, 0);
    channel->setOutputFormat(formats.first(), 0);
    return channel->isActive();
}

Ingest::Source panelSource(const QString& uuid, const QString& device, int number, const Media::Encoding& encoding,
                           int routerOutput, const Media::FrameRate& rate)
{
    Ingest::Source source = captureSource(uuid, device, number, routerOutput);
    // This output format is made only to obtain the encoding's frame format and is then dropped;
    // its name has no effect on the source.
    Ingest::OutputFormat carrier = streamedOutputFormat(QStringLiteral("carrier"), QStringLiteral("carrier"),
                                                        Wrapper::MXFOp1a, encoding, false, false);
    Media::FrameFormat format = carrier.frameFormat();
    // The given rate replaces the one that came with the encoding, so a caller using an NTSC
    // encoding has to pass 30000/1001 instead of relying on the default of 25.
    format.setFrameRate(rate);
    source.setFormat(format);
    return source;
}

} // namespace IngestTesting
