#pragma once

#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>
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
};
