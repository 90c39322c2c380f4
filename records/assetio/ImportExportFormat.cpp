/*
 * Answers questions about a format from one static table whose row index is the enumeration value.
 * row() is the bounds check for lookups by value, and formatFromString searches the same table the
 * other way. A static object registers the enumeration with Qt's meta-type system during static
 * initialisation.
 */
#include "records/assetio/ImportExportFormat.h"

#include "records/RecordsLogging.h"

#include <iterator>

namespace AssetIO {

namespace ImportExportFormatTable {

struct Row
{
    const char* identifier;
    const char* displayName; // nullptr: none, warned about
    const char* suffix; // nullptr: none, warned about; "": none, silently
};

// Order matters: row n must describe the enumerator with value n, as ImportExportCSV = 3 sits at
// rows[3]. A new format needs its row at the position of its number; no compile-time check ties
// the two together.
const Row rows[] = {
    {"ImportExportInvalid", nullptr, nullptr},
    {"ImportExportHTML", "HTML", "html"},
    {"ImportExportXML", "XML", "xml"},
    {"ImportExportCSV", "CSV", "csv"},
    {"ImportExportQuarnXML", "QUARN XML", "xml"},
    {"ImportExportFCPXML", "FCP XML", "xml"},
    {"ImportExportCatDVXML", "CatDV XML", "xml"},
    {"ImportExportSportsCodeXML", "Sports Code XML", "xml"},
    {"ImportExportDixonSportsXML", "Dixon Sports XML", "xml"},
    {"ImportExportEVSXML", "EVS XML", "xml"},
    {"ImportExportAAF", "AAF", "aaf"},
    {"ImportExportAvidSubtitle", "Avid Subtitle", "txt"},
    {"ImportExportTranscript", "Transcript", "txt"},
    {"ImportExportPDF", "PDF", nullptr},
    {"ImportExportMXFContainer", "MXF", "mxf"},
    {"ImportExportR3DContainer", "R3D", "r3d"},
    {"ImportExportP2Device", "P2 Device", "xml"},
    {"ImportExportCanonXFDevice", "CanonXF Device", "xml"},
    {"ImportExportXDCAMDevice", "XDCAM EX/HD Device", "xml"},
    {"ImportExportARRIDevice", "ARRI Device", "xml"},
    {"ImportExportFilePath", "File Path", ""},
    {"ImportExportQuarnJSON", "QUARN JSON", "json"},
    {"ImportExportAvidMarkers", "Avid Markers", "txt"},
    {"ImportExportR3DDevice", nullptr, nullptr},
    {"ImportExportAvidLogExchange", "Avid Log Exchange (ALE)", "ale"},
    {"ImportExportEXIF", "EXIF", "jpg"},
    {"ImportExportXMP", "XMP", "jpg"},
    {"ImportExportFileName", "File Name", ""},
};
constexpr int rowCount = int(std::size(rows));

// Gives nullptr for a value outside 0 to rowCount - 1, so callers must test before they
// dereference.
const Row* row(int value)
{
    return value >= 0 && value < rowCount ? &rows[value] : nullptr;
}

struct Registration
{
    Registration() { qRegisterMetaType<ImportExportFormat>("AssetIO::ImportExportFormat"); }
};
const Registration registration;

} // namespace ImportExportFormatTable

QString formatToString(ImportExportFormat format)
{
    const auto* row = ImportExportFormatTable::row(format);
    return row ? QLatin1String(row->identifier) : QString();
}

OptionalFormat formatFromString(const QString& text)
{
    for (int value = 0; value < ImportExportFormatTable::rowCount; ++value) {
        // "ImportExportInvalid" matches too, so a result can be valid and still hold that value:
        // callers have to test valid, not format.
        if (text == QLatin1String(ImportExportFormatTable::rows[value].identifier))
            return {true, ImportExportFormat(value)};
    }
    return {};
}

OptionalFormat formatFromInt(int value)
{
    if (!ImportExportFormatTable::row(value))
        return {};
    return {true, ImportExportFormat(value)};
}

QString formatDisplayName(ImportExportFormat format)
{
    const auto* row = ImportExportFormatTable::row(format);
    if (row && row->displayName)
        return QLatin1String(row->displayName);
    // Reached without a name and also without a row: 23 gives "ImportExportR3DDevice", 99 gives an
    // empty string.
    qCWarning(Records::lcAssetIO) << "No username for" << int(format) << formatToString(format);
    return formatToString(format);
}

QString formatSuffix(ImportExportFormat format)
{
    const auto* row = ImportExportFormatTable::row(format);
    // Tests the pointer, not the text: the "" of File Path is returned silently, while the nullptr
    // of PDF falls through to the warning.
    if (row && row->suffix)
        return QLatin1String(row->suffix);
    qCWarning(Records::lcAssetIO) << "no standard suffix for" << int(format);
    return QString();
}

QList<ImportExportFormat> allFormats()
{
    QList<ImportExportFormat> formats;
    formats.reserve(ImportExportFormatTable::rowCount);
    // Starts at 0, so ImportExportInvalid is in the list.
    for (int value = 0; value < ImportExportFormatTable::rowCount; ++value)
        formats.append(ImportExportFormat(value));
    return formats;
}

} // namespace AssetIO
