/*
 * Reads metadata as a mapping describes it. MetadataReader::create picks the reader class from the
 * mapping's base format, and the free functions hand that reader a target, run its scan and return
 * the resulting entry. File bytes go through scan and values already extracted from media through
 * scanValues; several readers serve just one of the two and return an empty entry from the other.
 * Problems are not thrown but travel in the messages of the entry. A reader keeps its target and
 * matched mappings between calls, so the target has to be set before each scan.
 */
#include "assetio/sidecar/MetadataReader.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/TimedTextImport.h"
#include "assetio/sidecar/MetadataXMLReader.h"
#include "assetio/sidecar/ValueStorage.h"
#include "core/files/FileNames.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>
#include <QtCore/QRegExp>

namespace AssetIO {

namespace {

QString readerTr(const char* text)
{
    return QCoreApplication::translate("AssetIO", text);
}

// Carries a failure to the caller as an entry that holds nothing but the text. MetaDataMapping
// relies on this form to tell a failed AAF read from a successful one.
ImportedMetaData messageOnlyEntry(const QString& message)
{
    ImportedMetaData entry;
    entry.messages.append(message);
    return entry;
}

// These are the formats for which MetadataReader::create returns a MetadataMapReader. The two
// lists have to stay in step, or readMetadataFromValues returns an empty entry for a format that
// could be read.
bool isContainerFormat(ImportExportFormat format)
{
    return format == ImportExportMXFContainer || format == ImportExportR3DContainer || format == ImportExportEXIF
        || format == ImportExportXMP;
}

// The device's text, the device left at its start.
QString deviceTextFromStart(QIODevice* device)
{
    const QString text = QString::fromUtf8(device->readAll());
    device->seek(0);
    return text;
}

} // namespace

MetadataReader::MetadataReader(const Quarn::MetadataMapping& mapping)
    : m_mapping(mapping)
{}

MetadataReader::~MetadataReader() = default;

QSharedPointer<MetadataReader> MetadataReader::create(const Quarn::MetadataMapping& mapping)
{
    // The device formats share the XML reader with plain XML. A format not listed gives a null
    // pointer, which the functions below check for.
    switch (mapping.baseFormat()) {
    case ImportExportXML:
    case ImportExportP2Device:
    case ImportExportCanonXFDevice:
    case ImportExportXDCAMDevice:
    case ImportExportARRIDevice:
        return QSharedPointer<MetadataXMLReader>::create(mapping);
    case ImportExportQuarnXML:
        return QSharedPointer<MetadataQuarnXMLReader>::create(mapping);
    case ImportExportFCPXML:
        return QSharedPointer<MetadataFCP7XMLReader>::create(mapping);
    case ImportExportCatDVXML:
        return QSharedPointer<CachedMetadataCatDVXMLReader>::create(mapping);
    case ImportExportSportsCodeXML:
        return QSharedPointer<MetadataSportsCodeXMLReader>::create(mapping);
    case ImportExportEVSXML:
        return QSharedPointer<MetadataEVSXMLReader>::create(mapping);
    case ImportExportAAF:
        return QSharedPointer<MetadataAAFReader>::create(mapping);
    case ImportExportTranscript:
        return QSharedPointer<MetadataTranscriptReader>::create(mapping);
    case ImportExportMXFContainer:
    case ImportExportR3DContainer:
    case ImportExportEXIF:
    case ImportExportXMP:
        return QSharedPointer<MetadataMapReader>::create(mapping);
    case ImportExportFilePath:
        return QSharedPointer<MetadataFilePathReader>::create(mapping);
    case ImportExportFileName:
        return QSharedPointer<MetadataFileNameReader>::create(mapping);
    default:
        return {};
    }
}

// Logs a missing reader but still returns null; the read functions then answer with a message or
// entry instead of using it.
QSharedPointer<MetadataReader> createMetadataReader(const Quarn::MetadataMapping& mapping)
{
    QSharedPointer<MetadataReader> reader = MetadataReader::create(mapping);
    if (!reader)
        qCWarning(lcSidecar) << "Failed to create MetadataReader for mapping" << mapping.name();
    return reader;
}

bool mappingMatchesContent(const Quarn::MetadataMapping& mapping, QIODevice* device)
{
    // Calls create directly, so trying a mapping without a reader counts as no match and logs no
    // warning. A null device is no match either.
    QSharedPointer<MetadataReader> reader = MetadataReader::create(mapping);
    return reader && device && reader->matchesContent(device);
}

// The checks run before the reader is touched, so on these failures its target stays as it was and
// matchedOut is not written.
ImportedMetaData readMetadataFromDevice(QSharedPointer<MetadataReader> reader, QIODevice* device,
                                        const ImportedMetaData& target, bool strict,
                                        QList<Quarn::MetadataFieldMapping>* matchedOut)
{
    if (!reader)
        return messageOnlyEntry(readerTr("No metadata mapping available"));
    if (!device)
        return messageOnlyEntry(readerTr("No device supplied"));
    if (!device->isOpen() || !device->isReadable())
        return messageOnlyEntry(readerTr("Device not open for reading"));
    // Has to come before the scan, because readers such as the transcript reader take the clip and
    // its timecode from the target. One reader can serve several targets in turn this way.
    reader->setTarget(target);
    ImportedMetaData result = reader->scan(device, strict);
    if (matchedOut)
        *matchedOut = reader->matched();
    return result;
}

// Unlike the device variant, a format that does not work from values gives an empty entry without
// a message, so the caller cannot tell it from a read that found nothing.
ImportedMetaData readMetadataFromValues(QSharedPointer<MetadataReader> reader, const QVariantMap& values,
                                        const ImportedMetaData& target, bool strict,
                                        QList<Quarn::MetadataFieldMapping>* matchedOut)
{
    if (!reader)
        return messageOnlyEntry(readerTr("No metadata mapping available"));
    if (!isContainerFormat(reader->mapping().baseFormat()))
        return ImportedMetaData();
    reader->setTarget(target);
    ImportedMetaData result = reader->scanValues(values, strict);
    if (matchedOut)
        *matchedOut = reader->matched();
    return result;
}

QString incorrectSampleMessage(const QString& value, const Quarn::MetadataFieldMapping& mapping)
{
    // Type 0 and types unknown to QMetaType, for which typeName returns null, are both reported as
    // QString. A value "abc" for "Rating" with type int reads "Incorrect sample value (abc) for
    // Rating - expected value of type int".
    const char* typeName = mapping.valueType() != 0 ? QMetaType::typeName(mapping.valueType()) : nullptr;
    // The three texts are replaced in a single arg call, so a "%2" inside the value is not taken
    // for a placeholder.
    return readerTr("Incorrect sample value (%1) for %2 - expected value of type %3")
        .arg(value, mapping.matchCriteria(), QString::fromLatin1(typeName ? typeName : "QString"));
}

// File path.

ImportedMetaData MetadataFilePathReader::scanValues(const QVariantMap&, bool)
{
    return ImportedMetaData();
}

QString MetadataFilePathReader::patternToExpression(const QString& pattern)
{
    // Everything but the four wildcards is quoted, so a rule never becomes a runaway expression.
    QString expression = QStringLiteral("^");
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral("[^/]*");
        else if (c == QLatin1Char('?'))
            expression += QStringLiteral("([^/]+)");
        else if (c == QLatin1Char('.'))
            expression += QStringLiteral("[.]");
        else if (c == QLatin1Char('~'))
            expression += QStringLiteral(".*");
        else
            expression += QRegExp::escape(QString(c));
    }
    return expression + QLatin1Char('$');
}

// The device holds the path as text, not the contents of the file. Each field mapping is tried on
// its own against that whole path, so several can match.
ImportedMetaData MetadataFilePathReader::scan(QIODevice* device, bool strict)
{
    ImportedMetaData result;
    if (!device)
        return result;
    const QString text = QString::fromUtf8(device->readAll());
    for (const Quarn::MetadataFieldMapping& fieldMapping : m_mapping.fieldMappings()) {
        QString pattern = fieldMapping.matchCriteria();
        // One leading slash is dropped from the pattern only; the text is compared as it was read.
        if (pattern.startsWith(QLatin1Char('/')))
            pattern.remove(0, 1);
        QRegExp expression(patternToExpression(pattern), Qt::CaseSensitive, QRegExp::RegExp);
        // A pattern without "?" has nothing to capture, so it is skipped even if it fits the path.
        if (expression.indexIn(text, 0) < 0 || expression.captureCount() < 1 || expression.matchedLength() <= 0)
            continue;
        // Only the first "?" supplies the value; further ones merely have to match.
        const QString value = expression.cap(1);
        // A value that cannot be stored adds a message but leaves the values already stored in the
        // result, so the entry can hold both.
        if (!storeValue(fieldMapping, value, &result, strict))
            result.messages.append(incorrectSampleMessage(value, fieldMapping));
    }
    return result;
}

bool MetadataFilePathReader::matchesContent(QIODevice* device)
{
    return device && deviceTextFromStart(device).contains(m_mapping.contentMatchRule());
}

// File name.

ImportedMetaData MetadataFileNameReader::scan(QIODevice* device, bool strict)
{
    ImportedMetaData result;
    if (!device)
        return result;
    const QStringList parts = splitFileBaseName(QString::fromUtf8(device->readAll()));
    const QList<Quarn::MetadataFieldMapping>& fieldMappings = m_mapping.fieldMappings();
    // Parts and field mappings are paired by position, so the order of the mappings is
    // significant. With three parts and two mappings the third part is ignored; with fewer parts
    // the remaining mappings get nothing.
    for (int i = 0; i < parts.size() && i < fieldMappings.size(); ++i) {
        if (!storeValue(fieldMappings.at(i), parts.at(i), &result, strict))
            result.messages.append(incorrectSampleMessage(parts.at(i), fieldMappings.at(i)));
    }
    return result;
}

// Value map.

ImportedMetaData MetadataMapReader::scanValues(const QVariantMap& values, bool strict)
{
    QList<Quarn::MetadataFieldMapping> collected;
    for (const Quarn::MetadataFieldMapping& fieldMapping : m_mapping.fieldMappings()) {
        if (!fieldMapping.isMapped())
            continue;
        const QString value = values.value(fieldMapping.matchCriteria()).toString();
        // A missing key and an empty value look the same here. Both leave the target's present
        // value alone and are no error.
        if (value.isEmpty()) {
            qCDebug(lcSidecar) << "MetadataMapReader no match for field" << fieldMapping.matchCriteria();
            continue;
        }
        qCDebug(lcSidecar) << "MetadataMapReader Setting value of" << fieldMapping.matchCriteria() << "to" << value;
        if (!storeValue(fieldMapping, value, &m_target, strict)) {
            m_target.messages.append(incorrectSampleMessage(value, fieldMapping));
            continue;
        }
        // The copy records the value that was found, so the matched list can show it while the
        // reader's own mapping stays unchanged.
        Quarn::MetadataFieldMapping stored = fieldMapping;
        stored.setSampleValue(value, true);
        collected.append(stored);
    }
    // The partly filled target is dropped and only its messages are returned. Messages the target
    // already had before the call count as well, and the matched list keeps its earlier content.
    if (!m_target.messages.isEmpty()) {
        qCWarning(lcSidecar) << "MetadataMapReader warnings:" << m_target.messages.join(QLatin1Char('\n'));
        ImportedMetaData failed;
        failed.messages = m_target.messages;
        return failed;
    }
    m_matched = collected;
    return m_target;
}

ImportedMetaData MetadataMapReader::scan(QIODevice*, bool)
{
    if (m_mapping.baseFormat() == ImportExportXMP)
        qCWarning(lcSidecar) << "XMP_AVAILABLE is not defined";
    return ImportedMetaData();
}

bool MetadataMapReader::matchesContent(QIODevice*)
{
    return m_mapping.baseFormat() == ImportExportXMP;
}

// Transcript.

ImportedMetaData MetadataTranscriptReader::scanValues(const QVariantMap&, bool)
{
    return ImportedMetaData();
}

ImportedMetaData MetadataTranscriptReader::scan(QIODevice* device, bool)
{
    // The clip supplies the start timecode and frame rate that the entries need, so without a
    // valid clip nothing is read.
    if (!device || !m_target.clip.isValid())
        return ImportedMetaData();
    QList<Quarn::LogEntryData> entries = logEntriesFromTranscript(device->readAll());
    if (entries.isEmpty())
        return ImportedMetaData();
    const Media::Timecode start = m_target.clip.timecodeStart();
    // The times are brought to the clip's frame rate before its start is added, so that both are
    // on the same rate when they are combined.
    convertLogEntryTimesToRate(entries, start.frameRate());
    offsetLogEntryTimes(entries, start);
    for (Quarn::LogEntryData& entry : entries)
        entry.setSource(8);
    // Starts from a blank entry, so only the target's clip and the new log entries are passed on,
    // not its other records.
    ImportedMetaData result;
    result.clip = m_target.clip;
    result.logEntries = entries;
    return result;
}

bool MetadataTranscriptReader::matchesContent(QIODevice*)
{
    return m_mapping.baseFormat() == ImportExportTranscript;
}

// AAF.

QString aafUnavailableMessage()
{
    return readerTr("AAF sidecars cannot be read by this program.");
}

ImportedMetaData MetadataAAFReader::scanValues(const QVariantMap&, bool)
{
    return ImportedMetaData();
}

ImportedMetaData MetadataAAFReader::scan(QIODevice* device, bool)
{
    if (!device)
        return ImportedMetaData();
    const QList<ClipBundle> clips = AAFLocalImporter(device->readAll());
    // Only the first clip is used, since a scan returns one entry for one target.
    if (!clips.isEmpty())
        return ImportedMetaData(clips.first());
    // Reading nothing is a failure here, not an empty success.
    return messageOnlyEntry(aafUnavailableMessage());
}

// The answer is no for any content, so the factory does not choose an AAF mapping for a file and
// goes on to its suffix test. A mapping importer created directly still reaches scan.
bool MetadataAAFReader::matchesContent(QIODevice*)
{
    return false;
}

} // namespace AssetIO
