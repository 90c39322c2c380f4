#include "CaptureFixture.h"

#include "services/details/ServiceDetails.h"

namespace IngestTesting {

bool CaptureFixture::start()
{
    if (!channel.start())
        return false;
    router.placeService();
    ServiceDetails details;
    details.setAddress(router.address());
    channel.admin.setServerDetails(Testing::StandInAdminServer::ServerKind::DeviceControl, {details});
    ingest().setRouterId(router.router());
    ingest().setAcquireAnswer(true);
    return true;
}

std::unique_ptr<Ingest::CaptureConfiguration> CaptureFixture::boundChannel()
{
    if (!channel.boundServer())
        return nullptr;
    auto configuration = std::make_unique<Ingest::CaptureConfiguration>(1, 1);
    emit channel.servers->serversChanged();
    if (!configuration->server() || !configuration->server()->isConnected()) {
        configuration->shutdown();
        return nullptr;
    }
    return configuration;
}

Ingest::Source captureSource(const QString& uuidText, const QString& device, int number, int routerOutput,
                             int audioChannels, bool dataChannels)
{
    Ingest::Source source(QUuid(uuidText), device, QStringLiteral("%1 %2").arg(device).arg(number), number);
    source.setRouterOutput(routerOutput);
    Media::AudioInfo audio;
    audio.setChannelMask(audioChannels >= 32 ? 0xffffffffu : (1u << audioChannels) - 1u);
    source.setAudioInfo(audio);
    source.setSourceFlag(dataChannels);
    return source;
}

} // namespace IngestTesting
