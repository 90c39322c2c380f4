#pragma once

#include "assetio/ExportOptions.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtXml/QDomDocument>

class CSVReader;
class HtmlTable;

namespace AssetIO {

// The log entries or markers of one clip or sequence as a whole file, UTF-8. The HTML, XML, CSV and
// Avid marker writers write no entries for an empty list or without includeMarkers.
QByteArray logEntriesToHtmlData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options);
QByteArray logEntriesToXMLData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options);
QByteArray logEntriesToCSVData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options);
// Entries with both times and a comment, between "<begin subtitles>" and "<end subtitles>".
QByteArray logEntriesToAvidSubtitleData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options);
// In times to the second with bracketed names, comments and out times, under a two-line header.
QByteArray logEntriesToTranscriptData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options);
// Tab-separated lines of name, in time, "V1", colour, comment and "1"; no bytes when gated.
QByteArray logEntriesToAvidMarkersData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options);

void logEntriesToHtml(HtmlTable& table, const QList<Quarn::LogEntryData>& entries, const ExportOptions& options);
// The comment block (when asked for), the heading line and one line per entry.
void logEntriesToCSV(CSVReader& table, const QList<Quarn::LogEntryData>& entries, const ExportOptions& options);
// One "markers" element of "marker" elements under parent.
void logEntriesToXML(QDomDocument& document, QDomNode parent, const QList<Quarn::LogEntryData>& entries,
                     const ExportOptions& options);
void logEntryToXML(QDomDocument& document, QDomNode parent, const Quarn::LogEntryData& entry,
                   const ExportOptions& options);
void captureMarkersToXML(QDomDocument& document, QDomNode parent, const QList<Quarn::OldCaptureMarker>& markers,
                         const ExportOptions& options);

} // namespace AssetIO
