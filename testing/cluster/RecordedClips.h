#pragma once

#include "records/clip/ClipData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QString>

namespace Testing {

// What the cluster's ingest server does with a file once a recording has written it: the file becomes a
// clip of the media space it was recorded into, with the rows a search or a browse of that space finds
// (one capture per recording, its files the chunks of one chunk group, in order) and the custom values of
// the job's output, as a real ingest server registers its recordings.
namespace RecordedClips {

// The space's own row, by its uuid: made when the database has none. Its id, or -1 with the reason in
// `error`.
int installSpace(const PeerAddress& database, const Quarn::MediaSpaceData& space, QString* error);

// What a registered file holds: its picture's codec by the name the program's readers know it, its
// four-character code, catalogue encoding (0: none named), size and sound channels. A recording's
// unless told.
struct FileEssence
{
    QString videoCodec = QStringLiteral("mjpeg");
    QString fourCC = QStringLiteral("mjpa");
    int encodingId = 0;
    int width = 1920;
    int height = 1080;
    int channels = 2;
};

// The rows of one recorded file in the space (whose row is `spaceRowId`, its files under
// space.localPath()), and its clip record as the metadata service serves it; `thumbnail` names its
// picture (thumbnail() below), empty for none. An invalid record, with the reason in `error`, when a
// row cannot be written.
Quarn::ClipData add(const PeerAddress& database, int spaceRowId, const Quarn::MediaSpaceData& space,
                    const StandInIngestServer::RecordedFile& file, const QString& thumbnail, QString* error,
                    const FileEssence& essence = FileEssence());

// The picture of a recorded file, as a server makes one for every clip it registers: a frame of its
// first second, 320 pixels wide, written by ffmpeg where the files service serves the images of
// `filesFolder`. Its name, or empty with the reason in `error`.
QString thumbnail(const QString& recordedFile, const QString& filesFolder, QString* error);

} // namespace RecordedClips

} // namespace Testing
