#pragma once

#include "media/time/Timecode.h"
#include "records/aaf/AafQuarnData.h"
#include "records/clip/ClipData.h"
#include "records/custom/CustomMetaDataFieldData.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <functional>
#include <memory>

class QStandardItem;
class QStandardItemModel;

namespace AafImport {

// The options that shape the summary.
struct SummaryOptions
{
    bool showLogEntries = true;
    bool showSequences = true;
    bool showClips = true;
    bool showMarkers = true;
    bool showMetadata = true;
    bool relink = false;
};

// What the relink pass chose for each mob id.
struct RelinkResult
{
    QMap<QString, Quarn::ClipData> relinkedClips;
    QMap<QString, Media::Timecode> clipStartTimecodes;
    QMap<QString, int> relinkMatches;
};

// The items of one summary tree, by what they stand for; they belong to `model`.
struct SummaryItems
{
    std::unique_ptr<QStandardItemModel> model;
    QMap<const AafQuarnSequence*, QStandardItem*> sequenceItems;
    QMap<const AafQuarnMarker*, QStandardItem*> markerItems;
    QMap<const AafQuarnMob*, QStandardItem*> clipItems;
    QMap<const AafQuarnMob*, QMap<QString, QStandardItem*>> clipMetadataItems;
    QMap<const AafQuarnComponent*, QStandardItem*> subClipPeriodItems;
    QMap<const AafQuarnComponent*, QStandardItem*> subClipItems;
    QMap<const AafQuarnComponent*, QMap<QString, QStandardItem*>> subClipMetadataItems;

    SummaryItems();
    ~SummaryItems();
    SummaryItems(SummaryItems&&) noexcept;
    SummaryItems& operator=(SummaryItems&&) noexcept;
};

// The picture of a clip's row; a null pixmap leaves the row without one.
using ThumbnailSource = std::function<QPixmap(const Quarn::ClipData& clip)>;

// The relink result without relinking: every mob gets an empty record carrying its name.
RelinkResult unlinkedClips(const AafQuarnData& data);

// The text of a relink match kind.
QString relinkMatchText(int kind);

// The base of a mob: its clip's recorded start when its record is valid, else the zero timecode.
Media::Timecode mobBase(const AafQuarnData& data, const RelinkResult& relink, const AafQuarnMob* mob);

// Builds the summary tree of a usable parse result: edit rate, sub clips, sequences and clips with
// their metadata and markers, each checkable part recorded in the item maps. Items out of range in
// the reply are left out (with a warning).
SummaryItems buildSummary(const AafQuarnData& data, const SummaryOptions& options, const RelinkResult& relink,
                          const QList<Quarn::CustomMetaDataFieldData>& customFields,
                          const ThumbnailSource& thumbnails = ThumbnailSource());

} // namespace AafImport
