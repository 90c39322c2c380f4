#pragma once

#include "records/clip/ClipData.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

namespace AssetIO {

// One clip as imports deliver it and exports take it: the clip record with its log entries and markers.
struct ClipBundle
{
    Quarn::ClipData clip;
    QList<Quarn::LogEntryData> logEntries;
    QList<Quarn::OldCaptureMarker> markers;
};

} // namespace AssetIO

// Reading AAF files here needs the AAF SDK, which this program is built without: it warns and
// gives no clips. The metadata service parses AAF files instead.
QList<AssetIO::ClipBundle> AAFLocalImporter(const QByteArray& data);
