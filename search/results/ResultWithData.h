#pragma once

#include "media/time/Timecode.h"
#include "records/clip/ClipData.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/project/ProjectEntryData.h"
#include "records/search/SearchResult.h"
#include "records/sequence/SequenceData.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

namespace Search {

// A hit together with the record of the object it names and what a list row shows of it.
class ResultWithData : public Result
{
public:
    ResultWithData() = default;
    ~ResultWithData() override;

    // "data" is read into the record of every kind whose id is set (clip, sequence, image, file,
    // project entry), with the records' marks cleared; "comments" is taken for "comment", with a
    // warning. False only when the ids cannot be read (never).
    bool fromJSON(const QVariant& value) override;
    // The ids, "data" of the last kind set in the order clip, sequence, image, file, project entry, and
    // the row's texts; "time", "in_time" and "out_time" beside "in" and "out" for markers and log entries.
    QVariant toJSON() const override;

    Quarn::SequenceData sequence;
    Quarn::ClipData clip;
    Quarn::ImageEssenceData image;
    Quarn::FileLocationData file;
    Quarn::ProjectEntryData projectEntry;
    QString name;
    QColor color;
    int rating = -1;
    QString comment;
    Media::Timecode in;
    Media::Timecode out;
    QString thumbnail;
};

} // namespace Search
