/*
 * Extends a search hit with the record it points to and the values needed to show it, in both JSON
 * directions. The base class goes first each way: when reading, its ids decide which records take
 * the "data" object, and when writing, its map is the one added to. An id of -1 means that the hit
 * has no record of that kind.
 */
#include "search/results/ResultWithData.h"

#include "records/base/ResourceLocation.h"
#include "search/SearchLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QVariantMap>

namespace Search {

ResultWithData::~ResultWithData() = default;

bool ResultWithData::fromJSON(const QVariant& value)
{
    if (!Result::fromJSON(value))
        return false;
    const QVariantMap map = value.toMap();
    const QVariant data = map.value(QStringLiteral("data"));
    // All five records share the one "data" value; the id passed in decides whether a record reads
    // it.
    const auto readRecord = [&data](int id, Quarn::SystemData& record) {
        if (id == -1)
            return;
        record.fromJSON(data);
        record.clearSetFields();
    };
    readRecord(clipID, clip);
    readRecord(sequenceID, sequence);
    readRecord(imageID, image);
    readRecord(fileID, file);
    readRecord(projectEntryID, projectEntry);

    // Name and comment are replaced on each read and become empty when absent, while colour,
    // rating, timecodes and thumbnail keep their earlier values.
    name = map.value(QStringLiteral("name")).toString();
    comment = map.value(QStringLiteral("comment")).toString();
    const auto comments = map.constFind(QStringLiteral("comments"));
    // Read after "comment", so when both keys are present "comments" wins.
    if (comments != map.constEnd()) {
        qCWarning(lcSearch) << "SearchResult::fromJSON: use 'comment' rather than 'comments'";
        comment = comments->toString();
    }
    const auto color = map.constFind(QStringLiteral("color"));
    // The iterator hides the member of the same name, so this-> is needed here and in the blocks
    // below.
    if (color != map.constEnd())
        this->color = QColor(color->toString());
    const auto rating = map.constFind(QStringLiteral("rating"));
    if (rating != map.constEnd())
        this->rating = rating->toInt();
    const auto in = map.constFind(QStringLiteral("in"));
    if (in != map.constEnd())
        this->in = Media::Timecode::fromString(in->toString(), Media::Timecode::FormatWithRate);
    const auto out = map.constFind(QStringLiteral("out"));
    if (out != map.constEnd())
        this->out = Media::Timecode::fromString(out->toString(), Media::Timecode::FormatWithRate);
    const auto thumbnail = map.constFind(QStringLiteral("thumbnail"));
    if (thumbnail != map.constEnd())
        this->thumbnail = thumbnail->toString();
    return true;
}

QVariant ResultWithData::toJSON() const
{
    QVariantMap map = Result::toJSON().toMap();
    const auto writeRecord = [&map](int id, const Quarn::SystemData& record) {
        // There is a single "data" key and insert replaces, so if several ids are set the last
        // record written below is the one sent: with a clip and a file, the file.
        if (id != -1)
            map.insert(QStringLiteral("data"), record.toJSON(0));
    };
    writeRecord(clipID, clip);
    writeRecord(sequenceID, sequence);
    writeRecord(imageID, image);
    writeRecord(fileID, file);
    writeRecord(projectEntryID, projectEntry);

    if (!name.isEmpty())
        map.insert(QStringLiteral("name"), name);
    if (!comment.isEmpty())
        map.insert(QStringLiteral("comment"), comment);
    if (color.isValid())
        map.insert(QStringLiteral("color"), color.name());
    // 0 is a rating and is sent; a negative number stands for none.
    if (rating >= 0)
        map.insert(QStringLiteral("rating"), rating);
    if (!in.isNull()) {
        const QString text = in.toString(Media::Timecode::FormatWithRate);
        map.insert(QStringLiteral("in"), text);
        // Markers and log entries repeat the same text under a second key. The reader above takes
        // the timecodes from "in" and "out" alone.
        if (markerID > 0)
            map.insert(QStringLiteral("time"), text);
        if (logEntryID > 0)
            map.insert(QStringLiteral("in_time"), text);
    }
    if (!out.isNull()) {
        const QString text = out.toString(Media::Timecode::FormatWithRate);
        map.insert(QStringLiteral("out"), text);
        if (logEntryID > 0)
            map.insert(QStringLiteral("out_time"), text);
    }
    if (!thumbnail.isEmpty()) {
        map.insert(QStringLiteral("thumbnail"), thumbnail);
        // The path is worked out from the thumbnail's name on each write; fromJSON above does not
        // read it back.
        map.insert(QStringLiteral("thumbnail_path"), ResourceLocation::filePath(ResourceLocation::Images, thumbnail));
    }
    return map;
}

} // namespace Search
