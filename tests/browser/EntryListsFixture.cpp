#include "EntryListsFixture.h"

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "browser/sequences/DropPayloads.h"
#include "interchange/DragSettings.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "testing/records/ClipBuilder.h"
#include "testing/services/StandInStoredSequence.h"

#include <QtCore/QAbstractItemModel>
#include <QtTest/QAbstractItemModelTester>

#include <cstring>

namespace EntryListsTest {

Media::Timecode entryTc(int hours, int minutes, int seconds, int frames)
{
    return Media::Timecode(hours, minutes, seconds, frames, Media::FrameRate(25, 1, false));
}

namespace {

// The location ids follow from the file id: file 100 is online at location 101 and archived at
// 102. An empty media space leaves out the online location, and an archived file then gets the
// space name "Archive".
Quarn::FileLocationData fixtureFileLocation(int fileId, const QString& mediaSpace, bool archived,
                                            const QList<Quarn::BackupLocationData>& backups)
{
    Quarn::FileData file;
    file.setFileID(fileId);
    file.setFileSize(1000);
    Quarn::FileLocationData location(file);
    if (!mediaSpace.isEmpty()) {
        Quarn::LocationData online;
        online.setFileID(fileId);
        online.setMediaSpaceLocationID(fileId + 1);
        online.setMediaSpaceName(mediaSpace);
        // No suffix: a container kind would set the clips apart from the sequence's.
        online.setUserPath(QStringLiteral("/clips/f%1").arg(fileId));
        location.setLocations({online});
    }
    if (archived) {
        Quarn::LocationData archive;
        archive.setFileID(fileId);
        archive.setMediaSpaceLocationID(fileId + 2);
        archive.setMediaSpaceName(mediaSpace.isEmpty() ? QStringLiteral("Archive") : mediaSpace);
        archive.setArchive(true);
        location.setArchiveLocations({archive});
    }
    location.setBackupLocations(backups);
    return location;
}

} // namespace

Quarn::ClipData entryClipRecord(int clipId, const QString& mediaSpace, bool archived,
                                const QList<Quarn::BackupLocationData>& backups, const Media::FrameRate& rate)
{
    return Testing::ClipBuilder(clipId)
        .withAsset()
        .named()
        .rate(rate)
        .fileLocation(fixtureFileLocation(Testing::ClipIds::file(clipId), mediaSpace, archived, backups))
        .loaded()
        .record();
}

// The tag follows from the id, so backup 3 is tagged "tag3".
Quarn::BackupLocationData entryBackup(int id, int type, const QDateTime& when, const QStringList& tapes)
{
    Quarn::BackupLocationData location;
    location.setID(id);
    location.setBackupType(type);
    location.setWhen(when);
    location.setTapes(tapes);
    location.setTag(QStringLiteral("tag%1").arg(id));
    return location;
}

// The register has to exist before the clips and the sequence are made. m_clips takes the clips of
// the stored sequence first, then 21 to 26, then 27, and clip() looks them up there.
EntryFixture::EntryFixture(const QList<int>& lengths)
{
    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    // Drags would ask the interchange service for files; these tests read the entry lists.
    setAllowExternalDrags(false);
    Quarn::AssetRegister::create();
    // The tests run the sequence's steps themselves.
    Quarn::AssetRegister::instance()->shutdown();
    for (const Quarn::ClipData& clip :
         Testing::serveStoredSequence(client.standIn, 50, 11, lengths, QStringLiteral("ann")))
        m_clips.append(Quarn::Clip::clipForRecord(clip));
    for (int id = 21; id <= 26; ++id)
        m_clips.append(Quarn::Clip::clipForRecord(entryClipRecord(id, QStringLiteral("News"))));
    // The one clip at another rate, for cases where the rates of clip and sequence differ.
    m_clips.append(Quarn::Clip::clipForRecord(
        entryClipRecord(27, QStringLiteral("News"), true, {}, Media::FrameRate(30, 1, false))));
    m_sequence = Quarn::Sequence::sequenceForId(50, 1);
}

EntryFixture::~EntryFixture()
{
    // The fixture lets go of its assets here because the members' own destructors run only after
    // this body, and so after the register is destroyed.
    m_sequence.reset();
    m_clips.clear();
    m_images.clear();
    m_files.clear();
    Quarn::AssetRegister::destroy();
}

// Finds only the clips made in the constructor; an unknown id gives a null pointer.
Quarn::ClipPtr EntryFixture::clip(int clipId) const
{
    for (const Quarn::ClipPtr& clip : m_clips)
        if (clip->clipId() == clipId)
            return clip;
    return Quarn::ClipPtr();
}

// The file id is derived from the essence id: image 3 has file 600003, online at location 600004
// and archived at 600005. The fixture keeps a pointer to the image until it is destroyed.
Quarn::ImagePtr EntryFixture::image(int essenceId)
{
    Quarn::ImageEssenceData record;
    record.setEssenceID(essenceId);
    record.setFileLocation(fixtureFileLocation(essenceId + 600000, QStringLiteral("Stills"), true, {}));
    const Quarn::ImagePtr image = Quarn::Image::imageFromData(record);
    m_images.append(image);
    return image;
}

Quarn::FilePtr EntryFixture::file(int fileId)
{
    const Quarn::FilePtr file
        = Quarn::File::fileFromData(fixtureFileLocation(fileId, QStringLiteral("Docs"), true, {}));
    m_files.append(file);
    return file;
}

namespace {

// A Qt message handler is a plain function without an object to hold its state, so the list and
// the handler to return to live at file level.
QStringList entryModelComplaints;
QtMessageHandler entryModelPreviousHandler = nullptr;

// The tester reports in the category "qt.modeltest", and those messages stop here, whether kept or
// left out. Others go on to the previous handler. The category may be null, which strcmp would not
// survive.
void collectModelComplaints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "qt.modeltest") == 0) {
        if (!message.contains(QLatin1String("c.next")))
            entryModelComplaints << message;
        return;
    }
    entryModelPreviousHandler(type, context, message);
}

} // namespace

CheckedModel::CheckedModel(QAbstractItemModel* model)
{
    // The handler must be in place before the tester is made, because the tester checks the model
    // for the first time in its own constructor.
    entryModelComplaints.clear();
    entryModelPreviousHandler = qInstallMessageHandler(collectModelComplaints);
    m_tester
        = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

CheckedModel::~CheckedModel()
{
    // The tester goes first, so that nothing it reports reaches the restored handler. The list is
    // left alone, so complaints() still answers afterwards.
    m_tester.reset();
    qInstallMessageHandler(entryModelPreviousHandler);
}

QStringList CheckedModel::complaints()
{
    return entryModelComplaints;
}

// Reads the display text of the top-level rows; a column that the model lacks gives empty strings,
// not a shorter list.
QStringList entryRowNames(const QAbstractItemModel& model, int nameColumn)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, nameColumn).data().toString();
    return names;
}

// The returned object has no owner yet, so the caller must delete it or hand it on. The same holds
// for the other drop helpers.
QMimeData* entryIdDrop(const QString& format, const QList<int>& ids)
{
    auto* mime = new QMimeData;
    setIntListMimeData(mime, format, ids);
    return mime;
}

QMimeData* entryClipIdDrop(const QList<int>& ids)
{
    return entryIdDrop(Browser::DropPayloads::clipIdListFormat, ids);
}

// The thumbnail is not set, so the payload carries a mark without a picture.
QMimeData* entryClipMarkDrop(int clipId, const Media::Timecode& in, const Media::Timecode& out)
{
    Browser::DropPayloads::ClipMark mark;
    mark.clipId = clipId;
    mark.in = in;
    mark.out = out;
    auto* mime = new QMimeData;
    mime->setData(Browser::DropPayloads::clipMarkFormat, Browser::DropPayloads::writeClipMark(mark));
    return mime;
}

// Writes a list of a single record with the fixed log entry id 5; the fields not set here keep
// their defaults.
QMimeData* entryLogEntryDrop(int clipId, const Media::Timecode& in, const Media::Timecode& out, const QString& name)
{
    Browser::DropPayloads::EntryRecord record;
    record.clipId = clipId;
    record.in = in;
    record.out = out;
    record.name = name;
    record.logEntryId = 5;
    auto* mime = new QMimeData;
    mime->setData(Browser::DropPayloads::logEntryListFormat, Browser::DropPayloads::writeLogEntryList({record}));
    return mime;
}

} // namespace EntryListsTest
