#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace AssetIO {

// Every file format that is imported or exported, and the base formats of metadata mappings. The
// numbers and the identifier strings (the enumerator names) are persisted in settings and in the
// JSON of metadata mappings.
enum ImportExportFormat : int {
    ImportExportInvalid = 0,
    ImportExportHTML = 1,
    ImportExportXML = 2,
    ImportExportCSV = 3,
    ImportExportQuarnXML = 4,
    ImportExportFCPXML = 5,
    ImportExportCatDVXML = 6,
    ImportExportSportsCodeXML = 7,
    ImportExportDixonSportsXML = 8,
    ImportExportEVSXML = 9,
    ImportExportAAF = 10,
    ImportExportAvidSubtitle = 11,
    ImportExportTranscript = 12,
    ImportExportPDF = 13,
    ImportExportMXFContainer = 14,
    ImportExportR3DContainer = 15,
    ImportExportP2Device = 16,
    ImportExportCanonXFDevice = 17,
    ImportExportXDCAMDevice = 18,
    ImportExportARRIDevice = 19,
    ImportExportFilePath = 20,
    ImportExportQuarnJSON = 21,
    ImportExportAvidMarkers = 22,
    ImportExportR3DDevice = 23,
    ImportExportAvidLogExchange = 24,
    ImportExportEXIF = 25,
    ImportExportXMP = 26,
    ImportExportFileName = 27
};

// A format read from outside with whether it was one; an invalid result holds ImportExportInvalid.
struct OptionalFormat
{
    bool valid = false;
    ImportExportFormat format = ImportExportInvalid;
};

// The identifier string ("ImportExportCSV"); empty for a value outside the enumeration.
QString formatToString(ImportExportFormat format);
// The value whose identifier string equals the text exactly (case-sensitive).
OptionalFormat formatFromString(const QString& text);
// Valid for 0 to 27.
OptionalFormat formatFromInt(int value);
// The name shown to users ("CSV"); the identifier string, with a warning, for a value without one.
QString formatDisplayName(ImportExportFormat format);
// The standard suffix without a dot; empty for the path and name formats, and empty with a warning
// for formats that have none.
QString formatSuffix(ImportExportFormat format);
// Every value, ascending.
QList<ImportExportFormat> allFormats();

} // namespace AssetIO

Q_DECLARE_METATYPE(AssetIO::ImportExportFormat)
