#include "AssetsFixture.h"

#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "core/util/Retry.h"
#include "database/connection/Connection.h"
#include "media/encoding/Encoding.h"
#include "records/json/JsonText.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/peers/Peers.h"
#include "testing/records/ClipBuilder.h"
#include "testing/services/ServicePlacement.h"

#include <QtNetwork/QHostAddress>

#include <optional>

namespace AssetsTest {

Fixture::Fixture()
{
    // Replaces sleeping with a function that returns at once, so waits made through it cost no
    // time. The earlier function is kept for the destructor to put back.
    m_previousSleep = Core::setSleepFunction([](int) {});
    m_metadataPlacement.emplace(Quarn::Service::Metadata, standIn.address(), standIn.port());
    m_filesPlacement.emplace(Quarn::Service::FilesHttp, standIn.address(), standIn.port());
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    QuarnAPI::setTimeout(10);
    Quarn::AssetRegister::create();
}

Fixture::~Fixture()
{
    Quarn::AssetRegister::destroy();
    m_metadataPlacement.reset();
    m_filesPlacement.reset();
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
    // One list is taken for the whole search, since both ends of the loop must belong to the same
    // container. Walking backwards finds the latest match first; with no match, or a body that
    // isn't a JSON object, the result is an empty map.
    const QList<Testing::StandInRequest> requests = standIn.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it)
        if (it->method == method && QString::fromLatin1(it->path()) == path)
            return jsonToVariant(it->body).toMap();
    return {};
}

bool Fixture::waitForGenerator(int timeoutMs)
{
    Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
    // Returns false both when there is no generator and when it is still busy at the timeout.
    return generator && generator->waitForIdle(timeoutMs);
}

bool Fixture::useDatabase()
{
    // With no MySQL peer configured this returns false and leaves the connection untouched, so a
    // caller can skip its test.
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
    // Only this clip's path is answered: a record with clip id 11 is served at /clips/11.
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
    Testing::ClipBuilder clip(clipId);
    // An empty name selects the builder's own default instead of giving the clip an empty name.
    if (name.isEmpty())
        clip.named();
    else
        clip.named(name);
    return clip.stored().frames(lengthFrames).fileSize(1000).loaded().record();
}

// Mode 0 counts as a quick scan and any other value as a full one. The call is counted before the
// answer runs, so a test can see a scan that is still in progress.
Media::FileMetadata TestScanner::metadata(MediaFileSet files, int scanMode)
{
    (scanMode == 0 ? m_quickCalls : m_fullCalls).fetchAndAddOrdered(1);
    std::function<Media::FileMetadata(const MediaFileSet&, int)> answer;
    {
        // The lock covers only the copy. The answer runs without it, so it may block or call
        // setAnswer itself without a deadlock.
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
    // The video takes stream 0 of the file, so audio starts at 1: channels {2, 1} give stream 1
    // with two channels and stream 2 with one. An empty list gives metadata without audio.
    for (int i = 0; i < audioChannels.size(); ++i)
        audio.append(Media::AudioStreamInfo(Media::StreamOrigin(file, i + 1), audioChannels.at(i), 48000, 48000,
                                            Media::AudioEncoding(), Media::AudioDescriptor()));
    metadata.setAudioStreams(audio);
    return metadata;
}

} // namespace AssetsTest
