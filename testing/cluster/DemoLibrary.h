#pragma once

#include "records/clip/ClipData.h"
#include "records/essence/ImageEssenceData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "testing/peers/Peers.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

namespace Testing::DemoLibrary {

// The stand-in cluster's demo library, made by testing/cluster/make-demo-library in the build folder
// once (again only when the script changed). Empty, with the script's messages in `error`, when it fails.
QString folder(QString* error);

// One entry of a demo sequence: a range of a demo clip, frames counted from the clip's first frame.
struct SequenceEntry
{
    QString clip;
    int in = 0;
    int out = 0;
};

// The entries of "<folder>/sequences/<name>.txt"; empty when it cannot be read.
QList<SequenceEntry> sequence(const QString& name);

// One item of the library as make-demo-library made it ("<folder>/library.txt"); paths are relative to
// the library's folder, the proxy's and thumbnail's to its "files" folder.
struct Item
{
    enum class Kind { Video, Audio, Image };
    QString name;
    Kind kind = Kind::Video;
    QString media;
    QString proxy;
    QString thumbnail;
    // As ffprobe names it: "h264", "prores", "pcm_s16le", "png".
    QString codec;
    // "25" or "30000/1001"; empty for sound and stills.
    QString frameRate;
    int width = 0;
    int height = 0;
    int frames = 0;
    int channels = 0;
    int sampleRate = 0;
    // The first frame's timecode ("10:00:00:00"); empty when there is none.
    QString timecode;
    // The recording a chunk belongs to and its place in it; empty and -1 for an item of no recording.
    QString chunkGroup;
    int chunkIndex = -1;

    // The file name of the thumbnail, as the asset record holds it.
    QString thumbnailName() const;
};

// The items of the library in the folder, in the order of their names; empty (with the reason in
// *error) when the list is missing or a line of it cannot be read.
QList<Item> items(const QString& folder, QString* error = nullptr);

// The media space of the library's "media" folder, "Demo media": a local space the media browser lists.
// Its id is the one install() gave its row.
Quarn::MediaSpaceData mediaSpace(const QString& folder, int id);

// The rows install() wrote or found, by item name.
struct Rows
{
    int mediaSpaceId = -1;
    // Each file's location in the space (its path there the file's name).
    QHash<QString, int> locationIds;
    QHash<QString, int> clipIds;
    // Each clip's metadata row, by id and uuid: the program sends a clip's metadata edits by them.
    QHash<QString, int> metadataIds;
    QHash<QString, QString> metadataUuids;
    QHash<QString, int> assetIds;
    QHash<QString, int> fileIds;
    QHash<QString, int> captureIds;
    // The chunk group of each clip's capture and the clip's place in it.
    QHash<QString, int> chunkGroupIds;
    QHash<QString, int> chunkIndexes;
    int imageId = -1;
    QList<int> logEntryIds;
};

// Writes the library's records into the MariaDB server: the media space with its location, for each
// clip its asset, metadata, clip, file with its place in the space, essences, proxy and capture (the
// chunks of one recording in one chunk group, in order), the still's image, and a few log entries.
// Once per database: a second call finds the rows of the first. False with the reason in *error.
bool install(const PeerAddress& database, const QString& folder, Rows* rows, QString* error = nullptr);

// The clip records of the library as the metadata service hands them out at GET "/clips/<id>": name,
// asset with its thumbnail, capture, essences and the file at its place in the demo media space.
QList<Quarn::ClipData> clipRecords(const QString& folder, const Rows& rows);
// The still's record as the metadata service hands it out at GET "/images/<id>": its asset with its
// thumbnail and its file at its place in the demo media space; an empty record when the library has none.
Quarn::ImageEssenceData imageRecord(const QString& folder, const Rows& rows);

} // namespace Testing::DemoLibrary
