#include "MarkersFixture.h"

#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "records/json/JsonText.h"
#include "testing/services/StandInStoredSequence.h"

namespace MarkersTest {

namespace {

const Media::FrameRate markersRate(25, 1, false);

} // namespace

Fixture::Fixture(const QList<int>& lengths, const QString& owner)
    : store(client.standIn)
{
    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    Quarn::AssetRegister::create();
    // The tests run the sequence's steps themselves.
    Quarn::AssetRegister::instance()->shutdown();
    // The sequence has to be served before it is asked for below. With the default lengths its
    // entries cover frames 0-99, 100-149 and 150-224.
    for (const Quarn::ClipData& clip : Testing::serveStoredSequence(client.standIn, 50, 11, lengths, owner))
        m_clips.append(Quarn::Clip::clipForRecord(clip));
    m_sequence = Quarn::Sequence::sequenceForId(50, 1);
}

Fixture::~Fixture()
{
    // The fixture gives up its own references before the register is destroyed.
    m_sequence.reset();
    m_clips.clear();
    Quarn::AssetRegister::destroy();
}

int Fixture::storeMarker(int entryId, int frames, const QString& comment)
{
    // At 25 fps, 30 frames give 10:00:01:05.
    const QString time
        = Media::Timecode(10, 0, 0, 0, markersRate).addFrames(frames).toString(Media::Timecode::FormatWithRate);
    return store.addSequenceMarker(Testing::StandInLogStore::sequenceMarker(50, entryId, time, comment));
}

int Fixture::count(const QByteArray& method, const QString& prefix) const
{
    return bodies(method, prefix).size();
}

void Fixture::forgetRequests()
{
    // The log itself is kept; just the starting offset moves.
    m_requestsSeen = client.standIn.requestCount();
}

QList<QVariantMap> Fixture::bodies(const QByteArray& method, const QString& prefix) const
{
    QList<QVariantMap> found;
    const QList<Testing::StandInRequest> requests = client.standIn.requests();
    for (const Testing::StandInRequest& request : requests.mid(m_requestsSeen))
        if (request.method == method && QString::fromLatin1(request.path()).startsWith(prefix))
            found.append(jsonToVariant(request.body).toMap());
    return found;
}

Media::Timecode tc(int hours, int minutes, int seconds, int frames)
{
    return Media::Timecode(hours, minutes, seconds, frames, markersRate);
}

Media::Timecode frame(int frames)
{
    return Media::Timecode::fromFrameCount(frames, markersRate);
}

} // namespace MarkersTest
