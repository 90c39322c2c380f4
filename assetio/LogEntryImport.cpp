#include "assetio/LogEntryImport.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/AssetXml.h"
#include "assetio/MarkerColors.h"
#include "assetio/TimecodeText.h"
#include "core/text/CSVReader.h"
#include "core/xml/XmlReaders.h"

#include <QtCore/QDebug>

#include <algorithm>

namespace AssetIO {

namespace {

// Decimal, 3 when not a number, within 1 to 5.
int importedRating(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::clamp(value, 1, 5) : 3;
}

void setImportedColour(Quarn::LogEntryData& entry, const QString& text)
{
    if (text.isEmpty())
        return;
    const QColor colour = markerColorFromName(text);
    if (colour.isValid())
        entry.setColor(colour);
}

QString fieldAt(const QStringList& fields, int index)
{
    return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

bool anyFieldReads(const QList<CSVReader::Line>& lines, const QString& text)
{
    return CSVReader::containsHeading(lines, text);
}

// Only a heading names the marker layout: a log entry named "Timecode" further down does not.
bool headingLineReads(const QList<CSVReader::Line>& lines, const QString& text)
{
    const auto first
        = std::find_if(lines.cbegin(), lines.cend(), [](const CSVReader::Line& line) { return !line.isComment(); });
    return first != lines.cend() && CSVReader::containsHeading({*first}, text);
}

// The steps shared by "logentry" elements and new-form "marker" elements.
QList<Quarn::LogEntryData> timedEntriesFromXML(const QDomElement& element, const QString& tag)
{
    QList<Quarn::LogEntryData> entries;
    const QDomNodeList nodes = element.elementsByTagName(tag);
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomElement item = nodes.item(i).toElement();
        const Media::Timecode in = timecodeFromText(elementText(item, QStringLiteral("in")));
        const Media::Timecode out = timecodeFromText(elementText(item, QStringLiteral("out")));
        if (in.isNull() && out.isNull())
            continue;
        Quarn::LogEntryData entry(in, out, elementText(item, QStringLiteral("name")),
                                  elementText(item, QStringLiteral("comment")), QColor());
        entry.setRating(importedRating(elementText(item, QStringLiteral("rating"))));
        const QDomElement custom = childElementNamed(item, QStringLiteral("custom"));
        entry.setCustom(custom.isNull() ? QVariantMap() : customFromXML(custom));
        setImportedColour(entry, elementText(item, QStringLiteral("color")));
        entries.append(entry);
    }
    return entries;
}

QList<Quarn::LogEntryData> markersFromTable(CSVReader& table);
QList<Quarn::LogEntryData> logEntriesFromTable(CSVReader& table);

} // namespace

QList<Quarn::LogEntryData> logEntriesFromAvidLogExchange(const QByteArray& data)
{
    const int column = data.indexOf("Column");
    const QByteArray rest = column < 0 ? data : data.mid(column + 6);
    // ALE has no comment lines: a name starting with "#" is data.
    const CSVReader table(rest, QLatin1Char('\t'), CSVReader::Comments::ReadAsData);
    QList<Quarn::LogEntryData> entries;
    bool haveHeading = false;
    int nameColumn = -1;
    int commentColumn = -1;
    int startColumn = -1;
    int endColumn = -1;
    for (const CSVReader::Line& line : table.lines()) {
        if (line.isComment())
            continue;
        if (line.fields.size() < 4) {
            qCWarning(lcImport) << "logEntriesFromAvidSubtitle: not enough values at line" << line.lineNumber;
            continue;
        }
        if (!haveHeading) {
            haveHeading = true;
            nameColumn = line.fields.indexOf(QStringLiteral("Name"));
            commentColumn = line.fields.indexOf(QStringLiteral("Comments"));
            startColumn = line.fields.indexOf(QStringLiteral("Start"));
            endColumn = line.fields.indexOf(QStringLiteral("End"));
            QStringList missing;
            if (nameColumn < 0)
                missing << QStringLiteral("Name");
            if (startColumn < 0)
                missing << QStringLiteral("Start");
            if (endColumn < 0)
                missing << QStringLiteral("End");
            if (!missing.isEmpty()) {
                qCWarning(lcImport).noquote()
                    << "logEntriesFromAvidLogExchange: no column" << missing.join(QStringLiteral(", "))
                    << "in the heading at line" << line.lineNumber;
                return {};
            }
            continue;
        }
        Quarn::LogEntryData entry(timecodeFromText(fieldAt(line.fields, startColumn)),
                                  timecodeFromText(fieldAt(line.fields, endColumn)), fieldAt(line.fields, nameColumn),
                                  fieldAt(line.fields, commentColumn), QColor());
        entries.append(entry);
    }
    return entries;
}

QList<Quarn::LogEntryData> logEntriesFromCSVData(const QByteArray& data, QStringList* refusedLines)
{
    CSVReader table(data);
    if (refusedLines)
        *refusedLines = table.errors();
    return markersFromTable(table);
}

QList<Quarn::LogEntryData> markersFromCSV(const CSVReader& constTable)
{
    CSVReader table = constTable;
    return markersFromTable(table);
}

QList<Quarn::LogEntryData> logEntriesFromCSV(const CSVReader& constTable)
{
    CSVReader table = constTable;
    return logEntriesFromTable(table);
}

namespace {

// The table is the caller's own: marking its heading line changes no other copy's lines, so that
// they are not copied line by line.
QList<Quarn::LogEntryData> markersFromTable(CSVReader& table)
{
    if (!headingLineReads(table.lines(), QStringLiteral("Timecode")))
        return logEntriesFromTable(table);
    const QString timecodeHeading = QStringLiteral("Timecode");
    const QString colourHeading = QStringLiteral("Color");
    const QString commentHeading = QStringLiteral("Comment");
    table.matchHeadings({timecodeHeading, colourHeading, commentHeading});
    QList<Quarn::LogEntryData> entries;
    for (const CSVReader::Line& line : table.lines()) {
        if (line.isComment() || line.isHeading)
            continue;
        const Media::Timecode in = timecodeFromText(table.value(timecodeHeading, line));
        if (in.isNull())
            continue;
        Quarn::LogEntryData entry(in, table.value(commentHeading, line), QColor());
        setImportedColour(entry, table.value(colourHeading, line));
        entries.append(entry);
    }
    return entries;
}

QList<Quarn::LogEntryData> logEntriesFromTable(CSVReader& table)
{
    const bool wantColour = anyFieldReads(table.lines(), QStringLiteral("Color"));
    QString inHeading = QStringLiteral("In");
    QString outHeading = QStringLiteral("Out");
    const QString nameHeading = QStringLiteral("Name");
    const QString commentHeading = QStringLiteral("Comment");
    const QString ratingHeading = QStringLiteral("Rating");
    const QString colourHeading = QStringLiteral("Color");
    QStringList own = {inHeading, outHeading, nameHeading, commentHeading, ratingHeading};
    if (wantColour)
        own << colourHeading;
    bool timesOnly = false;
    bool matched = table.matchHeadings(own);
    if (!matched) {
        if (table.matchHeadings({QStringLiteral("Start"), QStringLiteral("End")})) {
            qCDebug(lcImport) << "- looks like forscene csv";
            inHeading = QStringLiteral("Start");
            outHeading = QStringLiteral("End");
            timesOnly = true;
            matched = true;
        } else if (table.matchHeadings({QStringLiteral("TCDIN"), QStringLiteral("TCDOUT")})) {
            qCDebug(lcImport) << "- looks like filemaker csv";
            inHeading = QStringLiteral("TCDIN");
            outHeading = QStringLiteral("TCDOUT");
            timesOnly = true;
            matched = true;
        } else {
            table.matchHeadings(own);
        }
    }
    const QStringList extra = matched ? table.extraHeadings() : QStringList();
    // Each heading's column is looked up once, not once a line.
    struct Column
    {
        QString heading;
        int column;
    };
    const auto columnOf = [&table](const QString& heading) { return Column{heading, table.column(heading)}; };
    const auto cell = [&table](const Column& column, const CSVReader::Line& line, bool read) {
        return read ? table.value(column.column, column.heading, line) : QString();
    };
    const Column inColumn = columnOf(inHeading);
    const Column outColumn = columnOf(outHeading);
    const Column ratingColumn = columnOf(ratingHeading);
    const Column nameColumn = columnOf(nameHeading);
    const Column commentColumn = columnOf(commentHeading);
    const Column colourColumn = columnOf(colourHeading);
    const bool extraComments = extra.contains(QStringLiteral("Comments"));
    const Column commentsColumn = columnOf(QStringLiteral("Comments"));
    QList<Column> extraColumns;
    QList<Column> extraColumnsButComments;
    for (const QString& heading : extra) {
        extraColumns.append(columnOf(heading));
        if (heading != QLatin1String("Comments"))
            extraColumnsButComments.append(extraColumns.constLast());
    }
    QList<Quarn::LogEntryData> entries;
    for (const CSVReader::Line& line : table.lines()) {
        if (line.isComment() || line.isHeading)
            continue;
        const QString inText = cell(inColumn, line, true);
        const QString outText = cell(outColumn, line, true);
        const QString rating = cell(ratingColumn, line, !timesOnly);
        const QString name = cell(nameColumn, line, !timesOnly);
        QString comment = cell(commentColumn, line, !timesOnly);
        const QString colour = cell(colourColumn, line, !timesOnly && wantColour);
        const QList<Column>* lineExtra = &extraColumns;
        if (comment.isEmpty() && extraComments) {
            comment = cell(commentsColumn, line, true);
            lineExtra = &extraColumnsButComments;
        }
        const Media::Timecode in = timecodeFromText(inText);
        const Media::Timecode out = timecodeFromText(outText);
        if (in.isNull() && out.isNull())
            continue;
        Quarn::LogEntryData entry(in, out, name, comment, QColor());
        entry.setRating(importedRating(rating));
        QVariantMap custom;
        for (const Column& column : *lineExtra)
            custom.insert(column.heading, cell(column, line, true));
        entry.setCustom(custom);
        setImportedColour(entry, colour);
        entries.append(entry);
    }
    return entries;
}

} // namespace

QList<Quarn::LogEntryData> logEntriesFromXMLData(const QByteArray& data, XmlParseError* error)
{
    QDomDocument document;
    if (!readXmlDocument(document, data, error))
        return {};
    return logEntriesFromXMLDocument(document);
}

QList<Quarn::LogEntryData> logEntriesFromXMLDocument(const QDomDocument& document)
{
    const int version = xmlVersion(document);
    if (version == 1) {
        const QDomNodeList logEntries = document.elementsByTagName(QStringLiteral("logentries"));
        if (!logEntries.isEmpty())
            return logEntriesFromXML(logEntries.item(0).toElement(), 1);
    }
    const QDomNodeList markers = document.elementsByTagName(QStringLiteral("markers"));
    if (markers.count() != 1)
        return {};
    return markersFromXML(markers.item(0).toElement(), version);
}

QList<Quarn::LogEntryData> logEntriesFromXML(const QDomElement& element, int version)
{
    if (version != 1)
        qCWarning(lcImport) << "logEntriesFromXML: unexpected XML version:" << version;
    return timedEntriesFromXML(element, QStringLiteral("logentry"));
}

QList<Quarn::LogEntryData> markersFromXML(const QDomElement& element, int version)
{
    if (version != 1)
        return timedEntriesFromXML(element, QStringLiteral("marker"));
    QList<Quarn::LogEntryData> entries;
    const QDomNodeList nodes = element.elementsByTagName(QStringLiteral("marker"));
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomElement item = nodes.item(i).toElement();
        const Media::Timecode in = timecodeFromText(elementText(item, QStringLiteral("timecode")));
        if (in.isNull())
            continue;
        Quarn::LogEntryData entry(in, elementText(item, QStringLiteral("comment")), QColor());
        setImportedColour(entry, elementText(item, QStringLiteral("color")));
        const QDomElement custom = childElementNamed(item, QStringLiteral("custom"));
        if (!custom.isNull())
            entry.setCustom(customFromXML(custom));
        entries.append(entry);
    }
    return entries;
}

QList<Quarn::LogEntryData> markerListFromAvidMarkers(const QByteArray& data)
{
    // The marker list has no comment lines: a marker named "#1 goal" is data.
    const CSVReader table(data, QLatin1Char('\t'), CSVReader::Comments::ReadAsData);
    QList<Quarn::LogEntryData> entries;
    for (const CSVReader::Line& line : table.lines()) {
        if (line.isComment())
            continue;
        if (line.fields.size() < 5) {
            qCWarning(lcImport) << "markerListFromAvidMarkers: not enough values at line" << line.lineNumber;
            continue;
        }
        const Media::Timecode in = timecodeFromText(line.fields.at(1));
        if (in.isNull())
            continue;
        Quarn::LogEntryData entry(in, line.fields.at(4), QColor());
        entry.setName(line.fields.at(0));
        setImportedColour(entry, line.fields.at(3));
        entries.append(entry);
    }
    return entries;
}

} // namespace AssetIO
