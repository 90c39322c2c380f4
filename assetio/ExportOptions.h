#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

namespace AssetIO {

// What every writer of asset lists, log entries and markers includes. Copied into each call.
struct ExportOptions
{
    // Completes the export titles ("QUARN Export of Markers from %1").
    QString sourceName;
    // Status, comments, thumbnail and custom elements of asset XML elements.
    bool includeAssetDetails = true;
    bool includeCustomMetadata = true;
    bool includeFiles = true;
    bool includeLocations = true;
    bool includeBackups = true;
    bool includeGoneLocations = true;
    // Log entries and markers; cleared, the log entry writers write no entries.
    bool includeMarkers = true;
    // CSV timecodes with their rate ("10:00:00:00:25/1") instead of the short form.
    bool includeFrameRates = true;
    bool includeCsvComments = true;
    bool includeCsvBom = false;
    // Custom field key to the name users see, per kind of record.
    QMap<QString, QString> assetFieldNames;
    QMap<QString, QString> logEntryFieldNames;
    QMap<QString, QString> markerFieldNames;
};

} // namespace AssetIO
