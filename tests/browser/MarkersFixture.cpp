#include "MarkersFixture.h"

#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "records/clip/ClipData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/json/JsonText.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QUuid>

namespace MarkersTest {

namespace {

const Media::FrameRate markersRate(25, 1, false);

Quarn::ClipData markersClipRecord(int clipId)
{
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.assetData().setAssetID(clipId + 100000);
    record.metadata().setMetadataID(clipId + 200000);
    record.metadata().setUuid(QUuid::createUuid());
    record.metadata().setClipName(QStringLiteral("clip%1").arg(clipId));
    record.capture().setCaptureID(clipId + 300000);
    Quarn::VideoEssenceData video;
    video.setEssenceID(clipId + 400000);
    video.setFrameRate(markersRate);
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, markersRate));
    video.setTimecodeEndFromFrameCount(250);
    Quarn::FileData file;
    file.setFileID(clipId + 500000);
    file.setFileSize(1000);
    video.setFileLocation(Quarn::FileLocationData(file));
    record.setVideoEssences({video});
    record.clearSetFields();
    return record;
}

} // namespace

Fixture::Fixture(const QList<int>& lengths, const QString& owner)
    : store(client.standIn)
{
    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    Quarn::AssetRegister::create();
    // The tests run the sequence's steps themselves.
    Quarn::AssetRegister::instance()->shutdown();
    Quarn::SequenceData record;
    record.setSequenceID(50);
    record.setName(QStringLiteral("cut"));
    QList<Quarn::SequenceEntryData> entries;
    for (int i = 0; i < lengths.size(); ++i) {
        const int clipId = i + 1;
        const Quarn::ClipData clip = markersClipRecord(clipId);
        client.standIn.answer("GET", QStringLiteral("/clips/%1").arg(clipId), clip.toJSON(),
                              Testing::StandInMetadataService::Body::QVariant);
        m_clips.append(Quarn::Clip::clipForRecord(clip));
        Quarn::SequenceEntryData entry(clipId, Media::Timecode(10, 0, 0, 0, markersRate),
                                       Media::Timecode(10, 0, 0, 0, markersRate).addFrames(lengths.at(i) - 1),
                                       QStringLiteral("entry %1").arg(11 + i), QString(), QString());
        entry.setEntryID(11 + i);
        entry.setUuid(QUuid::createUuid());
        entry.setSequence(50, i);
        entry.clearSetFields();
        entries.append(entry);
    }
    record.setEntries(entries);
    client.standIn.answer("GET", QStringLiteral("/sequences/50"), record.toJSON());
    client.standIn.answer("GET", QStringLiteral("/sequences/50/owner"),
                          QVariantMap{{QStringLiteral("owner_name"), owner}, {QStringLiteral("owner_id"), 1}});
    m_sequence = Quarn::Sequence::sequenceForId(50, 1);
}

Fixture::~Fixture()
{
    m_sequence.reset();
    m_clips.clear();
    Quarn::AssetRegister::destroy();
}

int Fixture::storeMarker(int entryId, int frames, const QString& comment)
{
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
