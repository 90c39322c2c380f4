#pragma once

#include "records/base/CustomSystemData.h"
#include "records/clip/ClipData.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

// Metadata supplied with a scan of one asset. The log entries and markers travel with it inside the
// client only; they are no part of its JSON form.
class ScanAssetMetaData
{
public:
    QString clipName;
    QString scene;
    QString project;
    QString take;
    QString tape;
    QString comment;
    QVariantMap custom;
    QList<Quarn::LogEntryData> logEntries;
    QList<Quarn::BaseMarker> markers;
    QUuid assetUuid;
    QUuid assetAssociationUuid;
    QUuid captureUuid;
    int projectID = -1;
    int projectFolderID = -1;
    int thumbnailOffset = -1;

    // Only the members that are set.
    QVariantMap toJSON() const;
    // Resets every member, then reads what is present; "comments" wins over "comment". Always true.
    bool fromJSON(const QVariant& value);

    // Writes the texts that are not empty onto the clip and its asset part; empty texts say nothing.
    void applySuppliedValues(Quarn::ClipData& clip) const;
    // Stores the custom values under the database keys the current template defines; other keys
    // (display names, or fields the template lacks) are skipped with a warning.
    void addSuppliedCustomMetaData(Quarn::CustomSystemData& asset, const QSet<QString>& templateKeys) const;
};
