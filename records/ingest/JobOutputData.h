#pragma once

#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "media/values/Wrapper.h"
#include "records/base/CustomSystemData.h"
#include "records/ingest/JobRanges.h"
#include "records/ingest/StringToken.h"
#include "records/ingest/UploadDestination.h"

#include <QtCore/QBitArray>
#include <QtCore/QDateTime>
#include <QtCore/QRect>
#include <QtCore/QUuid>

#include <optional>

namespace Ingest {

// One output of an ingest job: the server's output format, container, codec, rate and audio
// channels, how its clips are named, the metadata that goes with the material, its time range and
// chunking, where it is uploaded and the clips it made.
class JobOutputData : public Quarn::CustomSystemData
{
public:
    JobOutputData() = default;
    ~JobOutputData() override;

    // Each key only under its condition; flags reach the custom values only.
    QVariant toJSON(int flags = 0) const override;
    // Resets every field but the output index, parent clip id and tape source id (the last two are
    // taken when present). Always true.
    bool fromJSON(const QVariant& value) override;

    // The position among its source's outputs; set by the source's reader, not in JSON.
    int outputIndex = -1;
    QUuid outputFormat;
    Wrapper container = Wrapper::Other;
    QString codec;
    Media::FrameRate frameRate;
    std::optional<QBitArray> audioChannels;
    std::optional<bool> captureData;
    Media::Timecode startTimecode;
    Media::Timecode stopTimecode;
    int chunkLengthSeconds = 0;
    QList<UploadDestination> locations;
    QString clipName;
    QList<ClipRangeData> clips;
    QList<StringToken> clipNameTokens;
    QString project;
    QString tape;
    QString scene;
    QString take;
    QString comment;
    QDateTime creationDate;
    int parentClipId = -1;
    QString tapeSourceId;
    int projectId = -1;
    int projectFolderId = -1;
    int projectEntryId = -1;
    std::optional<bool> widescreen;
    std::optional<QRect> croppingRect;
    std::optional<bool> partialRewrap;
};

} // namespace Ingest
