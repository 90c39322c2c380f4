#include "CaptureFixture.h"

#include "database/connection/Connection.h"
#include "database/lookup/Codec.h"
#include "database/query/Conversions.h"
#include "services/details/ServiceDetails.h"
#include "testing/peers/Peers.h"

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

// Returns null when no server is bound or the configuration has no connected server right after
// the signal; otherwise the caller owns the result.
std::unique_ptr<Ingest::CaptureConfiguration> CaptureFixture::boundChannel()
{
    if (!channel.boundServer())
        return nullptr;
    auto configuration = std::make_unique<Ingest::CaptureConfiguration>(1, 1);
    // Emitted once the configuration exists, because the check below is immediate and does not
    // wait for a later connection.
    emit channel.servers->serversChanged();
    if (!configuration->server() || !configuration->server()->isConnected()) {
        configuration->shutdown();
        return nullptr;
    }
    return configuration;
}

bool allowChannelCodecs(Testing::StandInAdminServer& admin, int channel, const QList<QPair<Wrapper, QString>>& codecs)
{
    const Testing::PeerAddress db = Testing::Peers::mysql();
    if (!db.isValid())
        return false;
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
    connection->setHost(QHostAddress(db.host));
    connection->setPort(db.port);
    connection->setUser(db.user);
    connection->setPassword(db.password);
    QList<iadmin::Codec> allowed;
    for (const auto& codec : codecs) {
        const Quarn::Codec row(codec.first, codec.second);
        if (!isPositiveID(row.id()))
            return false;
        allowed.append({qint32(row.id()), codec.second});
    }
    // Reached only when every codec has a positive ID, so a failed lookup leaves the admin's list
    // untouched.
    admin.setUserCodecs(channel, allowed);
    return true;
}

Ingest::Source captureSource(const QString& uuidText, const QString& device, int number, int routerOutput,
                             int audioChannels, bool dataChannels)
{
    Ingest::Source source(QUuid(uuidText), device, QStringLiteral("%1 %2").arg(device).arg(number), number);
    source.setRouterOutput(routerOutput);
    Media::AudioInfo audio;
    // Sets one low bit per channel: 2 gives (1 << 2) - 1 = 3, and 0 gives an empty mask. Counts
    // from 32 up take the full mask, as shifting a 32-bit value that far is undefined.
    audio.setChannelMask(audioChannels >= 32 ? 0xffffffffu : (1u << audioChannels) - 1u);
    source.setAudioInfo(audio);
    source.setSourceFlag(dataChannels);
    return source;
}

} // namespace IngestTesting
