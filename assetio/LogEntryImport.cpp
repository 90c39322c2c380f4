/*
 * Reads log entries and markers from ALE, CSV, Avid marker lists and XML. CSV bytes are read
 * record by record when the heading line matches a known log entry layout; otherwise they go
 * through a CSVReader table, tried first as the marker layout and then as log entries. Both CSV
 * ways share logEntryColumns, which must run first because it finds the columns, and
 * logEntryFromCells, which makes an entry of one line. The XML functions differ in the road they
 * pass, a tree or a DOM, and in whether they search a document or start from a given element.
 */
#include "assetio/LogEntryImport.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/AssetXml.h"
#include "assetio/MarkerColors.h"
#include "assetio/TimecodeText.h"
#include "assetio/XmlRecordReaders.h"
#include "core/text/CSVReader.h"
#include "core/text/CSVRecordReader.h"
#include "core/xml/XmlReaders.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <optional>

namespace AssetIO {

// Gives a rating from 1 to 5: "9" becomes 5, "0" becomes 1, and text that is no whole number, such
// as "" or "4.5", becomes 3.
int importedRating(QStringView input)
{
    const QStringView text = input.trimmed();
    // One digit, as this system writes it, without a copy; anything else as QString reads it.
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'))
        return std::clamp(text[0].unicode() - u'0', 1, 5);
    bool ok = false;
    const int value = text.toString().toInt(&ok, 10);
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

namespace {

QString fieldAt(const QStringList& fields, int index)
{
    // Takes the -1 that indexOf gives for a missing column as well as an index past the end of a
    // short line; both read as a null text.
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

// Declared here because the public functions below call them before their definitions, which stand
// in a later unnamed namespace; within one source file the two are the same namespace.
QList<Quarn::LogEntryData> markersFromTable(CSVReader& table);
QList<Quarn::LogEntryData> logEntriesFromTable(CSVReader& table);
QList<Quarn::LogEntryData> logEntriesFromRecords(const QByteArray& data, QStringList* refusedLines);

} // namespace

QList<Quarn::LogEntryData> logEntriesFromAvidLogExchange(const QByteArray& data)
{
    const int column = data.indexOf("Column");
    // Skips to just past the first "Column", whose six letters are the 6; without that word the
    // whole input is read.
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
        // The first line of four or more fields is taken for the heading, and one-field lines such
        // as ALE's "Data" drop out here.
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
            // Comments may be missing and then reads as a null text; without one of the other
            // three the whole import ends with no entries.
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
    return logEntriesFromRecords(data, refusedLines);
}

QList<Quarn::LogEntryData> markersFromCSV(const CSVReader& constTable)
{
    // Works on a copy because matching headings marks a line in the table, and the caller's const
    // one has to stay as it is.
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
    // Has to come before the loop: it marks the heading line that the loop passes over and sets up
    // the lookup by heading in value().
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

// The columns of the log entry layouts, each heading's column looked up once, not once a line.
struct LogEntryColumns
{
    struct Column
    {
        // Kept beside the number because value() takes both and the extra columns use it as the
        // key of their custom value.
        QString heading;
        int column = -1;
    };

    // False when no layout's headings were found and the columns are taken by position.
    bool matched = false;
    // Set for the layouts recognised by two time headings; name, comment, rating and colour are
    // then not read from columns of their own.
    bool timesOnly = false;
    bool wantColour = false;
    Column in;
    Column out;
    Column rating;
    Column name;
    Column comment;
    Column colour;
    bool extraComments = false;
    Column comments;
    QList<Column> extra;
    // The extra columns without "Comments", for lines whose comment came from that column, so that
    // its text is not stored a second time as a custom value.
    QList<Column> extraButComments;
};

// Matches the layouts' headings in the table (its first data line), marking the heading line.
LogEntryColumns logEntryColumns(CSVReader& table, bool wantColour)
{
    LogEntryColumns columns;
    columns.wantColour = wantColour;
    QString inHeading = QStringLiteral("In");
    QString outHeading = QStringLiteral("Out");
    const QString ratingHeading = QStringLiteral("Rating");
    const QString colourHeading = QStringLiteral("Color");
    QStringList own = {inHeading, outHeading, QStringLiteral("Name"), QStringLiteral("Comment"), ratingHeading};
    if (wantColour)
        own << colourHeading;
    // The own layout is tried first, so a table that fits it is not taken for one of the other
    // two, even if it also has Start and End columns.
    columns.matched = table.matchHeadings(own);
    if (!columns.matched) {
        if (table.matchHeadings({QStringLiteral("Start"), QStringLiteral("End")})) {
            qCDebug(lcImport) << "- looks like forscene csv";
            inHeading = QStringLiteral("Start");
            outHeading = QStringLiteral("End");
            columns.timesOnly = true;
            columns.matched = true;
        } else if (table.matchHeadings({QStringLiteral("TCDIN"), QStringLiteral("TCDOUT")})) {
            qCDebug(lcImport) << "- looks like filemaker csv";
            inHeading = QStringLiteral("TCDIN");
            outHeading = QStringLiteral("TCDOUT");
            columns.timesOnly = true;
            columns.matched = true;
        } else {
            table.matchHeadings(own);
        }
    }
    const auto columnOf = [&table](const QString& heading) {
        return LogEntryColumns::Column{heading, table.column(heading)};
    };
    columns.in = columnOf(inHeading);
    columns.out = columnOf(outHeading);
    columns.rating = columnOf(ratingHeading);
    columns.name = columnOf(QStringLiteral("Name"));
    columns.comment = columnOf(QStringLiteral("Comment"));
    columns.colour = columnOf(colourHeading);
    const QStringList extra = columns.matched ? table.extraHeadings() : QStringList();
    columns.extraComments = extra.contains(QStringLiteral("Comments"));
    columns.comments = columnOf(QStringLiteral("Comments"));
    for (const QString& heading : extra) {
        columns.extra.append(columnOf(heading));
        if (heading != QLatin1String("Comments"))
            columns.extraButComments.append(columns.extra.constLast());
    }
    return columns;
}

// The two overloads let logEntryFromCells serve cells that are a QString, from a table, and cells
// that are a QStringView, from the record reader; a view has to be copied into a text the entry
// can keep.
QString logCellString(const QString& text)
{
    return text;
}

QString logCellString(QStringView text)
{
    return text.toString();
}

// The entry of one data line, whose cells give the text under a column (empty when it is unknown):
// none when its in and out times are both null.
template <class Cells>
std::optional<Quarn::LogEntryData> logEntryFromCells(const LogEntryColumns& columns, const Cells& cells)
{
    using Column = LogEntryColumns::Column;
    // A column that is not to be read gives an empty value of the type that cells returns, so the
    // code below needs no second case.
    const auto cell
        = [&cells](const Column& column, bool read) { return read ? cells(column) : decltype(cells(column))(); };
    const bool own = !columns.timesOnly;
    // Every cell is read before the times are judged: a short line warns of each column it lacks.
    const auto inText = cell(columns.in, true);
    const auto outText = cell(columns.out, true);
    const auto rating = cell(columns.rating, own);
    const auto name = cell(columns.name, own);
    auto comment = cell(columns.comment, own);
    const auto colour = cell(columns.colour, own && columns.wantColour);
    const QList<Column>* extra = &columns.extra;
    // For example, with an empty "Comment" and "Good take" under "Comments", the entry's comment
    // is "Good take" and "Comments" is left out of its custom values; with a filled "Comment" both
    // are kept.
    if (comment.isEmpty() && columns.extraComments) {
        comment = cell(columns.comments, true);
        extra = &columns.extraButComments;
    }
    const Media::Timecode in = timecodeFromText(inText);
    const Media::Timecode out = timecodeFromText(outText);
    // One readable time is enough to keep the line; the other then stays null.
    if (in.isNull() && out.isNull())
        return std::nullopt;
    Quarn::LogEntryData entry(in, out, logCellString(name), logCellString(comment), QColor());
    // An empty or unread rating gives 3.
    entry.setRating(importedRating(rating));
    QVariantMap custom;
    // Empty cells are stored too, so the entries of one import have the same custom keys, apart
    // from "Comments".
    for (const Column& column : *extra)
        custom.insert(column.heading, logCellString(cell(column, true)));
    entry.setCustom(custom);
    if (!colour.isEmpty())
        setImportedColour(entry, logCellString(colour));
    return entry;
}

QList<Quarn::LogEntryData> logEntriesFromTable(CSVReader& table)
{
    const LogEntryColumns columns = logEntryColumns(table, anyFieldReads(table.lines(), QStringLiteral("Color")));
    QList<Quarn::LogEntryData> entries;
    for (const CSVReader::Line& line : table.lines()) {
        if (line.isComment() || line.isHeading)
            continue;
        const auto cells = [&table, &line](const LogEntryColumns::Column& column) {
            return table.value(column.column, column.heading, line);
        };
        if (const auto entry = logEntryFromCells(columns, cells))
            entries.append(*entry);
    }
    return entries;
}

// The log entry layouts read record by record from the text, without a table of its lines; the
// layouts that need the whole table (the marker layout, columns by position) are read through one.
QList<Quarn::LogEntryData> logEntriesFromRecords(const QByteArray& data, QStringList* refusedLines)
{
    Core::CSVRecordReader records(data);
    // Every way out of this function reports refused lines if asked to: this one from the table,
    // the last one from the record reader.
    const auto throughTable = [&records, refusedLines] {
        CSVReader table(records);
        if (refusedLines)
            *refusedLines = table.errors();
        return markersFromTable(table);
    };
    if (!records.next())
        return throughTable();
    QStringList headingFields;
    headingFields.reserve(records.fields().size());
    for (const QStringView field : records.fields())
        headingFields.append(field.toString());
    // A table of the heading line alone lets logEntryColumns do the matching here too; the column
    // numbers it finds then apply to each record that follows.
    CSVReader heading;
    heading.addLine(headingFields);
    const QList<CSVReader::Line> headingLine = heading.lines();
    if (CSVReader::containsHeading(headingLine, QStringLiteral("Timecode")))
        return throughTable();
    // Only the heading line can name "Color" among the matched headings: a data line's "Color"
    // changes nothing once they match.
    const LogEntryColumns columns
        = logEntryColumns(heading, CSVReader::containsHeading(headingLine, QStringLiteral("Color")));
    // With no layout matched the first record may itself be an entry, whereas the loop below
    // starts at the second.
    if (!columns.matched)
        return throughTable();
    QList<Quarn::LogEntryData> entries;
    // A reference, read again after each next(), so that cells sees the fields of the current
    // record.
    const QVector<QStringView>& fields = records.fields();
    const auto cells = [&fields](const LogEntryColumns::Column& column) {
        return column.column >= 0 && column.column < fields.size() ? fields.at(column.column) : QStringView();
    };
    while (records.next()) {
        if (const auto entry = logEntryFromCells(columns, cells))
            entries.append(*entry);
    }
    if (refusedLines)
        *refusedLines = records.errors();
    return entries;
}

// The entries of a whole document: its "logentries" in version 1, else its one "markers".
template <class Road> QList<Quarn::LogEntryData> logEntriesFromRoad(const Road& road)
{
    const int version = road.version();
    typename Road::Element found{};
    bool first = true;
    int count = 0;
    // Keeps the first element but counts them all, since the two searches below judge the count
    // differently.
    const auto take = [&found, &first, &count](const typename Road::Element& element) {
        if (first)
            found = element;
        first = false;
        ++count;
    };
    // Version 1 takes the first "logentries" however many there are, through the overload for one
    // element, and goes on to "markers" only when there is none.
    if (version == 1) {
        road.eachInDocument(QStringLiteral("logentries"), take);
        if (count > 0)
            return logEntriesFromRoad(road, found, 1);
    }
    first = true;
    count = 0;
    road.eachInDocument(QStringLiteral("markers"), take);
    // Zero or several "markers" elements give no entries; the document must hold exactly one.
    if (count != 1)
        return {};
    return markersFromRoad(road, found, version);
}

} // namespace

QList<Quarn::LogEntryData> logEntriesFromXMLData(const QByteArray& data, XmlParseError* error)
{
    XmlTree tree;
    QDomDocument document;
    // A failed read gives an empty list, which by itself looks the same as a document without
    // entries.
    if (!readXml(data, tree, document, error))
        return {};
    // An empty tree means that the content is in the DOM document instead, so that one is read.
    return tree.isEmpty() ? logEntriesFromXMLDocument(document) : logEntriesFromRoad(TreeRoad(tree));
}

QList<Quarn::LogEntryData> logEntriesFromXMLDocument(const QDomDocument& document)
{
    return logEntriesFromRoad(DomRoad(document));
}

QList<Quarn::LogEntryData> logEntriesFromXML(const QDomElement& element, int version)
{
    return logEntriesFromRoad(DomRoad(), element, version);
}

QList<Quarn::LogEntryData> markersFromXML(const QDomElement& element, int version)
{
    return markersFromRoad(DomRoad(), element, version);
}

QList<Quarn::LogEntryData> markerListFromAvidMarkers(const QByteArray& data)
{
    // The marker list has no comment lines: a marker named "#1 goal" is data.
    const CSVReader table(data, QLatin1Char('\t'), CSVReader::Comments::ReadAsData);
    QList<Quarn::LogEntryData> entries;
    for (const CSVReader::Line& line : table.lines()) {
        if (line.isComment())
            continue;
        // Five fields are needed because the comment is read at index 4; the sixth that
        // logEntriesToAvidMarkersData writes is not used.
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
