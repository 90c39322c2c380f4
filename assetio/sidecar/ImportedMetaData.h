#pragma once

#include "records/asset/AssetData.h"
#include "records/assetio/ClipBundle.h"
#include "records/clip/ClipData.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace AssetIO {

// One asset's metadata during a sidecar import: a target the caller wants metadata for, or an entry a
// parser found. Messages are warnings about this asset, in the order they arose.
class ImportedMetaData
{
public:
    ImportedMetaData() = default;
    explicit ImportedMetaData(const ClipBundle& bundle);

    // The clip's file name; else the file-name part of the caller's name.
    QString fileName() const;
    // Nothing that an import writes: no clip name, scene, take, project, tape, comment, custom values,
    // log entries or markers. Name and messages do not count.
    bool isEmpty() const;

    QString name;
    Quarn::ClipData clip;
    Quarn::AssetData asset;
    QList<Quarn::LogEntryData> logEntries;
    QList<Quarn::OldCaptureMarker> markers;
    QStringList messages;
};

// The match function of imports for several assets: equal file names, case-sensitive.
bool sameAssetName(const ImportedMetaData& target, const ImportedMetaData& entry);

} // namespace AssetIO
