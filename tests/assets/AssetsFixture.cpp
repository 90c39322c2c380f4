#include "AssetsFixture.h"

#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "core/util/Retry.h"
#include "database/connection/Connection.h"
#include "media/encoding/Encoding.h"
#include "records/json/JsonText.h"
#include "services/discovery/ServiceLocations.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/peers/Peers.h"

#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

namespace AssetsTest {

Fixture::Fixture()
{
    m_previousSleep = Core::setSleepFunction([](int) {});
    Services::ServiceLocation location;
    location.address = standIn.address();
    location.port = standIn.port();
    location.scheme = 0;
    Services::ServiceLocations::set(Quarn::Service::Metadata, location);
    Services::ServiceLocations::set(Quarn::Service::FilesHttp, location);
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    QuarnAPI::setTimeout(10);
    Quarn::AssetRegister::create();
}

Fixture::~Fixture()
{
    Quarn::AssetRegister::destroy();
    Services::ServiceLocations::clear(Quarn::Service::Metadata);
    Services::ServiceLocations::clear(Quarn::Service::FilesHttp);
    Core::setSleepFunction(m_previousSleep);
}

int Fixture::count(const QByteArray& method, const QString& path) const
{
    int found = 0;
    for (const Testing::StandInRequest& request : standIn.requests())
        if (request.method == method && QString::fromLatin1(request.path()) == path)
            ++found;
    return found;
}

QVariantMap Fixture::lastBody(const QByteArray& method, const QString& path) const
{
    const QList<Testing::StandInRequest> requests = standIn.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it)
        if (it->method == method && QString::fromLatin1(it->path()) == path)
            return jsonToVariant(it->body).toMap();
    return {};
}

bool Fixture::waitForGenerator(int timeoutMs)
{
    Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
    return generator && generator->waitForIdle(timeoutMs);
}

bool Fixture::useDatabase()
{
    const Testing::PeerAddress address = Testing::Peers::mysql();
    if (!address.isValid())
        return false;
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
    connection->setHost(QHostAddress(address.host));
    connection->setPort(address.port);
    connection->setUser(address.user);
    connection->setPassword(address.password);
    return true;
}

void Fixture::serveClip(const Quarn::ClipData& record)
{
    standIn.answer("GET", QStringLiteral("/clips/%1").arg(record.clipID()), record.toJSON(),
                   Testing::StandInMetadataService::Body::QVariant);
}

Media::FrameRate rate25()
{
    return Media::FrameRate(25, 1, false);
}

Media::Timecode tc(int hours, int minutes, int seconds, int frames)
{
    return Media::Timecode(hours, minutes, seconds, frames, rate25());
}

Quarn::ClipData clipRecord(int clipId, int lengthFrames, const QString& name)
{
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.assetData().setAssetID(clipId + 100000);
    record.metadata().setMetadataID(clipId + 200000);
    record.metadata().setUuid(QUuid::createUuid());
    record.metadata().setClipName(name.isEmpty() ? QStringLiteral("clip%1").arg(clipId) : name);
    record.capture().setCaptureID(clipId + 300000);
    Quarn::VideoEssenceData video;
    video.setEssenceID(clipId + 400000);
    const Media::FrameRate rate(25, 1, false);
    video.setFrameRate(rate);
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEndFromFrameCount(lengthFrames);
    Quarn::FileData file;
    file.setFileID(clipId + 500000);
    file.setFileSize(1000);
    video.setFileLocation(Quarn::FileLocationData(file));
    record.setVideoEssences({video});
    record.clearSetFields();
    return record;
}

Media::FileMetadata TestScanner::metadata(MediaFileSet files, int scanMode)
{
    (scanMode == 0 ? m_quickCalls : m_fullCalls).fetchAndAddOrdered(1);
    std::function<Media::FileMetadata(const MediaFileSet&, int)> answer;
    {
        QMutexLocker locker(&m_lock);
        answer = m_answer;
    }
    return answer ? answer(files, scanMode) : Media::FileMetadata();
}

void TestScanner::setAnswer(std::function<Media::FileMetadata(const MediaFileSet&, int)> answer)
{
    QMutexLocker locker(&m_lock);
    m_answer = std::move(answer);
}

int TestScanner::calls(int mode) const
{
    return mode == 0 ? m_quickCalls.loadAcquire() : m_fullCalls.loadAcquire();
}

Media::FileMetadata videoMetadata(const QUrl& file, int frames, const QList<int>& audioChannels)
{
    Media::FileMetadata metadata;
    metadata.setFrameRate(Media::FrameRate(25, 1, false));
    metadata.setStart(0);
    metadata.setDuration(frames);
    metadata.setVideoStreams({Media::VideoInfo(Media::StreamOrigin(file, 0), Media::Encoding())});
    QList<Media::AudioStreamInfo> audio;
    for (int i = 0; i < audioChannels.size(); ++i)
        audio.append(Media::AudioStreamInfo(Media::StreamOrigin(file, i + 1), audioChannels.at(i), 48000, 48000,
                                            Media::AudioEncoding(), Media::AudioDescriptor()));
    metadata.setAudioStreams(audio);
    return metadata;
}

} // namespace AssetsTest
