#pragma once

#include "assetio/XmlParse.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtXml/QDomDocument>

class CSVReader;

namespace AssetIO {

// Readers of whole files; each gives entries in file order and never fails as a whole.

// Avid Log Exchange: the columns "Name", "Comments", "Start" and "End" below the "Column" line. A
// heading without "Name", "Start" or "End" gives no entries and a warning naming the column.
QList<Quarn::LogEntryData> logEntriesFromAvidLogExchange(const QByteArray& data);
// CSV separated by "," or ";": the marker layout when a cell of the first line reads "Timecode",
// else the log entry layouts (own headings, the "Start"/"End" and "TCDIN"/"TCDOUT" layouts, or by
// position). refusedLines, when given, gets one text per line the table could not read, naming
// the line by its number ("Line: 4. Fields count mismatch").
QList<Quarn::LogEntryData> logEntriesFromCSVData(const QByteArray& data, QStringList* refusedLines = nullptr);
QList<Quarn::LogEntryData> logEntriesFromXMLData(const QByteArray& data, XmlParseError* error = nullptr);
// Tab-separated name, timecode, track, colour and comment.
QList<Quarn::LogEntryData> markerListFromAvidMarkers(const QByteArray& data);

QList<Quarn::LogEntryData> logEntriesFromXMLDocument(const QDomDocument& document);
// The "logentry" elements below element.
QList<Quarn::LogEntryData> logEntriesFromXML(const QDomElement& element, int version);
// The "marker" elements below element: the old form (one "timecode") in version 1, else as log entries.
QList<Quarn::LogEntryData> markersFromXML(const QDomElement& element, int version);
QList<Quarn::LogEntryData> markersFromCSV(const CSVReader& table);
QList<Quarn::LogEntryData> logEntriesFromCSV(const CSVReader& table);

} // namespace AssetIO
