/*
 * Writes log entries and old capture markers as HTML, CSV, XML, Avid subtitles, a transcript and
 * Avid marker lines. The HTML and XML functions that return bytes create a table or document, let
 * the function that fills a caller's one do the work, and turn the result into bytes. Both CSV
 * functions feed one template, which hands field after field to a sink, so a text file and a table
 * get the same records. Headings and cells come from separate steps, so a column added, moved or
 * dropped in one must change in the other as well.
 */
#include "assetio/LogEntryExport.h"

#include "assetio/AssetXml.h"
#include "assetio/CellText.h"
#include "assetio/MarkerColors.h"
#include "core/text/CSVReader.h"
#include "core/text/CSVWriter.h"
#include "core/text/HtmlTable.h"
#include "core/xml/XmlBuilders.h"
#include "media/time/DecimalText.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <algorithm>

namespace AssetIO {

namespace {

// True only for a non-empty list, so code behind it may call entries.first(), which Qt does not
// allow on an empty list.
bool logExportGateOpen(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options)
{
    return !entries.isEmpty() && options.includeMarkers;
}

QString logExportTitle(const ExportOptions& options)
{
    if (options.sourceName.isEmpty())
        return QStringLiteral("QUARN Export of Markers");
    return QStringLiteral("QUARN Export of Markers from %1").arg(options.sourceName);
}

QString logEntryColourText(const Quarn::LogEntryData& entry)
{
    // An entry without a valid colour gives a null text, which still takes up its cell so that the
    // custom columns after it stay in place.
    return entry.color().isValid() ? markerColorName(entry.color()) : QString();
}

QStringList logEntryCustomCells(const Quarn::LogEntryData& entry, const ExportOptions& options,
                                const QString& separator)
{
    QStringList cells;
    if (!options.includeCustomMetadata)
        return cells;
    // Walks the field names in key order, the order in which values() lists them in
    // logEntryHeadings, so cell and heading line up: key "a" for "Take" and key "b" for "Scene"
    // give Take, then Scene, in both. Each key gives a cell for every entry, so rows stay equally
    // long.
    for (auto it = options.logEntryFieldNames.cbegin(); it != options.logEntryFieldNames.cend(); ++it)
        cells.append(customValueText(entry.customValue(it.key()), separator));
    return cells;
}

QStringList logEntryHeadings(const QStringList& fixed, const ExportOptions& options)
{
    QStringList headings = fixed;
    if (options.includeCustomMetadata)
        headings += options.logEntryFieldNames.values();
    return headings;
}

// Drops the frames without rounding: 10:00:05:24 gives "10:00:05".
QString secondsText(const Media::Timecode& timecode)
{
    return QStringLiteral("%1:%2:%3")
        .arg(timecode.hours(), 2, 10, QLatin1Char('0'))
        .arg(timecode.minutes(), 2, 10, QLatin1Char('0'))
        .arg(timecode.seconds(), 2, 10, QLatin1Char('0'));
}

// A subtitle title as its own layout reads it back: a blank line would end the title, and a line
// that begins like a timecode would begin the next one. Blank lines go, and such a line is set in
// by one blank. Empty when nothing visible is left.
QString subtitleTitleText(const QString& comment)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|\\r|\\n"));
    static const QRegularExpression timecodeStart(QStringLiteral("\\A[0-9]{2}:[0-9]{2}:[0-9]{2}"));
    QStringList lines;
    // Splits at the three kinds of line break and joins with a plain line feed, so a comment of
    // "Goal", an empty line and "10:00:05 replay" becomes "Goal" and " 10:00:05 replay" on two
    // lines.
    for (const QString& line : comment.split(lineBreaks)) {
        if (line.trimmed().isEmpty())
            continue;
        lines.append(timecodeStart.match(line).hasMatch() ? QLatin1Char(' ') + line : line);
    }
    return lines.join(QLatin1Char('\n'));
}

// The cells timecodeText gives, written into one reused buffer: a rate's text is made once for the
// run of timecodes that share the rate.
class TimecodeCells
{
public:
    explicit TimecodeCells(bool withRate)
        : m_withRate(withRate)
    {}

    // The view points into this object and holds only until the next call, which may write over
    // the same memory; a caller must use or copy it first.
    QStringView cell(const Media::Timecode& timecode)
    {
        // A null or negative field has its placeholder, as the plain form gives it.
        const bool placeholder = timecode.isNull() || timecode.hours() < 0 || timecode.minutes() < 0
            || timecode.seconds() < 0 || timecode.frames() < 0;
        if (placeholder) {
            m_placeholder = timecodeText(timecode, m_withRate);
            return m_placeholder;
        }
        char16_t* out = m_buffer;
        // appendNumber moves out past the digits it writes, so the order of these calls is the
        // order of the text, and out at the end marks its length.
        Media::DecimalText::appendNumber(out, timecode.hours(), 2);
        *out++ = u':';
        Media::DecimalText::appendNumber(out, timecode.minutes(), 2);
        *out++ = u':';
        Media::DecimalText::appendNumber(out, timecode.seconds(), 2);
        *out++ = u':';
        Media::DecimalText::appendNumber(out, timecode.frames(), 2);
        if (m_withRate) {
            const Media::FrameRate rate = timecode.frameRate();
            // m_haveRate forces the first suffix to be made: a first rate equal to the default
            // m_rate would otherwise leave m_rateSuffix empty and the cell without its rate.
            if (!m_haveRate || rate != m_rate) {
                m_rate = rate;
                m_rateSuffix = QLatin1Char(':') + rate.toRationalString();
                m_haveRate = true;
            }
            // The copy relies on m_buffer being large enough. With the sizes noted there, the
            // worst case is 44 characters for the fields, 3 separators and 1 + 11 + 1 + 11 for the
            // suffix: 71 of 96.
            std::copy(m_rateSuffix.utf16(), m_rateSuffix.utf16() + m_rateSuffix.size(), out);
            out += m_rateSuffix.size();
        }
        return QStringView(m_buffer, out - m_buffer);
    }

private:
    const bool m_withRate;
    bool m_haveRate = false;
    Media::FrameRate m_rate;
    QString m_rateSuffix;
    QString m_placeholder;
    // Four fields of at most eleven characters, their separators and a rate of two such numbers.
    char16_t m_buffer[96];
};

// The cell customValueText gives, without a copy of a text value or a new text per list.
QStringView customCsvCell(const QVariant& value, QString& buffer)
{
    // The view refers to the text inside value, so value must outlive it; the other branches
    // return a view of buffer, which holds until buffer changes.
    if (value.userType() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData());
    if (value.userType() == QMetaType::QStringList) {
        const QStringList& items = *static_cast<const QStringList*>(value.constData());
        // resize(0) keeps the memory that clear() would give up, so the next list can reuse it.
        buffer.resize(0);
        for (int i = 0; i < items.size(); ++i) {
            if (i > 0)
                buffer += QLatin1Char(',');
            buffer += items.at(i);
        }
        return buffer;
    }
    buffer = customValueText(value, QStringLiteral(","));
    return buffer;
}

// Hands the records of a log entry CSV to a sink, which takes them as CSVWriter does: the comment
// block, the heading, one record per entry.
template <class Sink>
void writeLogEntryCsvRecords(Sink& sink, const QList<Quarn::LogEntryData>& entries, const ExportOptions& options)
{
    if (!logExportGateOpen(entries, options))
        return;
    if (options.includeCsvComments) {
        sink.addComment(QString());
        sink.addComment(logExportTitle(options));
        sink.addComment(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        sink.addComment(QString());
    }
    const QStringList headings
        = logEntryHeadings({QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("Name"),
                            QStringLiteral("Comment"), QStringLiteral("Rating"), QStringLiteral("Color")},
                           options);
    for (const QString& heading : headings)
        sink.addField(heading);
    sink.endRecord();
    QString customText;
    TimecodeCells times(options.includeFrameRates);
    for (const Quarn::LogEntryData& entry : entries) {
        // The sink has to take in each field before addField returns, since the out time is
        // written into the same buffer as the in time.
        sink.addField(times.cell(entry.inTime()));
        sink.addField(times.cell(entry.outTime()));
        sink.addField(entry.name());
        sink.addField(entry.comment());
        char16_t rating[16];
        char16_t* ratingEnd = rating;
        Media::DecimalText::appendNumber(ratingEnd, entry.rating(), 1);
        sink.addField(QStringView(rating, ratingEnd - rating));
        sink.addField(logEntryColourText(entry));
        if (options.includeCustomMetadata) {
            for (auto it = options.logEntryFieldNames.cbegin(); it != options.logEntryFieldNames.cend(); ++it) {
                // The cell may be a view into value, which therefore has to live until addField
                // has returned.
                const QVariant value = entry.customValue(it.key());
                sink.addField(customCsvCell(value, customText));
            }
        }
        sink.endRecord();
    }
}

// A table taking the records line by line.
struct TableRecords
{
    CSVReader& table;
    QStringList fields;

    void addComment(const QString& text) { table.addComment(text); }
    void addField(const QString& field) { fields.append(field); }
    // Copies the characters, because the next timecode writes over the view's buffer while fields
    // still waits for the end of the record.
    void addField(QStringView field) { fields.append(field.toString()); }
    void endRecord()
    {
        // The fields are cleared once the line is added; otherwise the next record would begin
        // with those of this one.
        table.addLine(fields);
        fields.clear();
    }
};

} // namespace

QByteArray logEntriesToHtmlData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options)
{
    HtmlTable table;
    logEntriesToHtml(table, entries, options);
    return table.toHtml();
}

void logEntriesToHtml(HtmlTable& table, const QList<Quarn::LogEntryData>& entries, const ExportOptions& options)
{
    if (!logExportGateOpen(entries, options))
        return;
    table.setTitle(logExportTitle(options));
    QList<HtmlTable::Cell> headings;
    const QStringList headingTexts = logEntryHeadings(
        {QStringLiteral("Thumbnail"), QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("Name"),
         QStringLiteral("Comment"), QStringLiteral("Rating"), QStringLiteral("Color")},
        options);
    for (const QString& text : headingTexts)
        headings.append(HtmlTable::Cell::textCell(text));
    table.setHeadings(headings);
    for (const Quarn::LogEntryData& entry : entries) {
        QList<HtmlTable::Cell> row;
        // An entry without a thumbnail still gets a cell, or its in time would slide under the
        // Thumbnail heading.
        row.append(entry.thumbnailName().isEmpty() ? HtmlTable::Cell::textCell(QString())
                                                   : HtmlTable::Cell::imageCell(thumbnailUrl(entry.thumbnailName())));
        // Times carry their rate here whatever includeFrameRates says. The order follows the fixed
        // headings after Thumbnail.
        QStringList texts = {timecodeText(entry.inTime(), true),
                             timecodeText(entry.outTime(), true),
                             entry.name(),
                             entry.comment(),
                             QString::number(entry.rating()),
                             logEntryColourText(entry)};
        texts += logEntryCustomCells(entry, options, QStringLiteral(", "));
        for (const QString& text : texts)
            row.append(HtmlTable::Cell::textCell(text));
        table.addRow(row);
    }
}

QByteArray logEntriesToCSVData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options)
{
    // Written straight as text: the same records as through a table, without a list per line.
    CSVWriter writer(QLatin1Char(','));
    writeLogEntryCsvRecords(writer, entries, options);
    return writer.toByteArray(options.includeCsvBom);
}

void logEntriesToCSV(CSVReader& table, const QList<Quarn::LogEntryData>& entries, const ExportOptions& options)
{
    TableRecords records{table, {}};
    writeLogEntryCsvRecords(records, entries, options);
}

QByteArray logEntriesToXMLData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options)
{
    QDomDocument document;
    const QDomElement root = createRootElement(document);
    logEntriesToXML(document, root, entries, options);
    return xmlDocumentBytes(document, QStringLiteral("UTF-8"));
}

void logEntriesToXML(QDomDocument& document, QDomNode parent, const QList<Quarn::LogEntryData>& entries,
                     const ExportOptions& options)
{
    if (!logExportGateOpen(entries, options))
        return;
    const QDomElement markers = appendXmlElement(document, parent, QStringLiteral("markers"));
    // The capture number is taken from the first entry and stands for the whole list; zero or less
    // writes no "capture" element.
    if (entries.first().captureID() > 0)
        appendXmlNumberElement(document, markers, QStringLiteral("capture"), entries.first().captureID());
    for (const Quarn::LogEntryData& entry : entries)
        logEntryToXML(document, markers, entry, options);
}

void logEntryToXML(QDomDocument& document, QDomNode parent, const Quarn::LogEntryData& entry,
                   const ExportOptions& options)
{
    QDomElement marker = appendXmlElement(document, parent, QStringLiteral("marker"));
    appendXmlTextElement(document, marker, QStringLiteral("thumbnail"), thumbnailUrl(entry.thumbnailName()));
    appendXmlTextElement(document, marker, QStringLiteral("in"), timecodeText(entry.inTime(), true));
    appendXmlTextElement(document, marker, QStringLiteral("out"), timecodeText(entry.outTime(), true));
    appendXmlTextElement(document, marker, QStringLiteral("name"), entry.name());
    appendXmlTextElement(document, marker, QStringLiteral("comment"), entry.comment());
    appendXmlNumberElement(document, marker, QStringLiteral("rating"), entry.rating());
    if (entry.color().isValid())
        appendXmlTextElement(document, marker, QStringLiteral("color"), markerColorName(entry.color()));
    if (options.includeCustomMetadata)
        customToXML(document, marker, entry, options.logEntryFieldNames);
}

void captureMarkersToXML(QDomDocument& document, QDomNode parent, const QList<Quarn::OldCaptureMarker>& markers,
                         const ExportOptions& options)
{
    // The same test as logExportGateOpen, which takes another record type; it also guards
    // markers.first() below.
    if (markers.isEmpty() || !options.includeMarkers)
        return;
    const QDomElement list = appendXmlElement(document, parent, QStringLiteral("markers"));
    if (markers.first().captureID() > 0)
        appendXmlNumberElement(document, list, QStringLiteral("capture"), markers.first().captureID());
    for (const Quarn::OldCaptureMarker& marker : markers) {
        QDomElement element = appendXmlElement(document, list, QStringLiteral("marker"));
        appendXmlTextElement(document, element, QStringLiteral("timecode"), timecodeText(marker.time(), true));
        appendXmlTextElement(document, element, QStringLiteral("comment"), marker.comment());
        appendXmlTextElement(document, element, QStringLiteral("color"), markerColorName(marker.color()));
        if (options.includeCustomMetadata)
            customToXML(document, element, marker, options.markerFieldNames);
    }
}

QByteArray logEntriesToAvidSubtitleData(const QList<Quarn::LogEntryData>& entries, const ExportOptions&)
{
    // The begin and end lines are written even when no entry qualifies.
    QString text = QStringLiteral("<begin subtitles>\n\n");
    for (const Quarn::LogEntryData& entry : entries) {
        // The title is made before the test because a comment of blanks alone leaves no title, and
        // the entry is then passed over like one that lacks a time.
        const QString title = subtitleTitleText(entry.comment());
        if (entry.inTime().isNull() || entry.outTime().isNull() || title.isEmpty())
            continue;
        // One title is a line with both times, the lines of the comment and a blank line that ends
        // it.
        text += timecodeText(entry.inTime(), false) + QLatin1Char(' ') + timecodeText(entry.outTime(), false)
            + QLatin1Char('\n') + title + QStringLiteral("\n\n");
    }
    text += QStringLiteral("<end subtitles>");
    return text.toUtf8();
}

QByteArray logEntriesToTranscriptData(const QList<Quarn::LogEntryData>& entries, const ExportOptions&)
{
    QString text = QStringLiteral("QUARN Export of Markers\nGenerated ")
        + QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QStringLiteral("\n\n");
    for (const Quarn::LogEntryData& entry : entries) {
        // An entry needs an in time and a name or a comment; the out time may be missing.
        if (entry.inTime().isNull() || (entry.name().isEmpty() && entry.comment().isEmpty()))
            continue;
        // An entry from 10:00:05 to 10:00:09 named "Goal" with the comment "Nice shot" gives
        // "10:00:05 [Goal]", "Nice shot" and "10:00:09", with a blank line after each. The comment
        // and the out time bring their own leading line feed, so a missing one leaves no gap.
        text += secondsText(entry.inTime());
        if (!entry.name().isEmpty())
            text += QStringLiteral(" [") + entry.name() + QLatin1Char(']');
        text += QLatin1Char('\n');
        if (!entry.comment().isEmpty())
            text += QLatin1Char('\n') + entry.comment() + QLatin1Char('\n');
        if (!entry.outTime().isNull())
            text += QLatin1Char('\n') + secondsText(entry.outTime()) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray logEntriesToAvidMarkersData(const QList<Quarn::LogEntryData>& entries, const ExportOptions& options)
{
    // Returns before toByteArray, so a gated export has no bytes at all, not even a byte order
    // mark.
    if (!logExportGateOpen(entries, options))
        return QByteArray();
    CSVReader table;
    table.setSeparator(QLatin1Char('\t'));
    for (int i = 0; i < entries.size(); ++i) {
        const Quarn::LogEntryData& entry = entries.at(i);
        // Numbers follow the place in the list, not the count of unnamed entries: if only the
        // third has no name, it becomes "Marker 3".
        const QString name = entry.name().isEmpty() ? QStringLiteral("Marker %1").arg(i + 1) : entry.name();
        // markerListFromAvidMarkers reads name, time, colour and comment back at places 0, 1, 3
        // and 4, so the fixed "V1" has to stay between time and colour.
        table.addLine({name, timecodeText(entry.inTime(), false), QStringLiteral("V1"),
                       avidMarkerColorName(entry.color()), entry.comment(), QStringLiteral("1")});
    }
    return table.toByteArray(options.includeCsvBom);
}

} // namespace AssetIO
