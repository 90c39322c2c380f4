#pragma once

#include "assetio/ExportOptions.h"
#include "media/time/Timecode.h"
#include "records/assetio/ClipBundle.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>

class CSVReader;

namespace AssetIO {

// The fixed cells of one asset line, in column order.
struct AssetCsvRow
{
    QString clipName;
    QString project;
    QString tape;
    QString scene;
    QString take;
    QDateTime captured;
    QDateTime modified;
    QStringList mediaSpaces;
    QString status;
    QString fileType;
    QString videoCodec;
    int width = 0;
    int height = 0;
    QString aspectRatio;
    QString frameRate;
    QString audioFileType;
    int audioBitDepth = 0;
    int audioSampleRate = 0;
    Media::Timecode start;
    Media::Timecode end;
    Media::Timecode in;
    Media::Timecode out;
    QString comment;
};

// One line per clip, image and file (in that order) under 24 fixed headings and one per custom field
// of assets; the comment block and byte-order mark as the options say.
QByteArray assetsToCSV(const QList<ClipBundle>& clipBundles, const QList<Quarn::ImageEssenceData>& imageEssences,
                       const QList<Quarn::FileLocationData>& fileLocations, const ExportOptions& options);
// The comment block and the heading line.
void clipsToCSV(CSVReader& table, const ExportOptions& options);
void clipToCSV(CSVReader& table, const Quarn::ClipData& clip, const ExportOptions& options);
void imageToCSV(CSVReader& table, const Quarn::ImageEssenceData& image, const ExportOptions& options);
void fileToCSV(CSVReader& table, const Quarn::FileLocationData& fileLocation, const ExportOptions& options);
// Appends the row with the comment and custom values of the asset record.
void writeAssetCsvRow(CSVReader& table, const AssetCsvRow& row, const Quarn::AssetData& assetRecord,
                      const ExportOptions& options);
// The media-space names of the current, gone and archive locations, each once, empty ones left out.
QStringList mediaSpaceNames(const Quarn::FileLocationData& fileLocation);

} // namespace AssetIO
