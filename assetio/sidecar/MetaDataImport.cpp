/*
 * Loads a sidecar file, has an importer parse it into entries and merges these into the targets
 * the caller wants metadata for. importMetaData() and importMetaDataWithMapping() are the entry
 * points: they pick an importer, run it through runMetaDataImport() and turn exceptions into a
 * returned error text. importInto() does the merge in a fixed order: parse, move custom values to
 * the definitions' keys, match, replace or append, then check. Throughout the merge the importer
 * still holds the targets as they were before it, which the frame-rate check compares against.
 * Errors meant for the user are thrown as QString; warnings about one asset go into its messages.
 */
#include "assetio/sidecar/MetaDataImport.h"

#include "assetio/AssetIOLogging.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QVector>

#include <exception>

namespace AssetIO {

namespace {

QString importTr(const char* text)
{
    return QCoreApplication::translate("AssetIO", text);
}

// Gives each entry to the first target, for an import into a single asset whatever its file is
// called.
bool acceptEveryPair(const ImportedMetaData&, const ImportedMetaData&)
{
    return true;
}

// Essences without a valid rate are passed over. With none left the result is a default FrameRate,
// which checkFrameRates() tests with isValid().
Media::FrameRate firstValidVideoRate(const Quarn::ClipData& clip)
{
    for (const Quarn::VideoEssenceData& essence : clip.videoEssences()) {
        if (essence.frameRate().isValid())
            return essence.frameRate();
    }
    return Media::FrameRate();
}

// Each record's values move to the definitions' keys; every unmapped name is reported per record.
template <class Record>
void remapRecordCustomFields(QList<Record>& records, const QList<Quarn::CustomMetaDataFieldData>& definitions,
                             QStringList& messages, const char* message)
{
    // Collects over all the records, so a name unmapped in two of them gives two messages.
    QStringList unmapped;
    for (Record& record : records)
        record.setCustom(remapCustomFields(record.custom(), definitions, unmapped));
    for (const QString& key : qAsConst(unmapped))
        messages.append(importTr(message).arg(key));
}

} // namespace

class MetaDataImportBase::MetaDataImportBasePrivate
{
public:
    MatchFunction match = nullptr;
    QList<Quarn::CustomMetaDataFieldData> fields;
    QList<ImportedMetaData> targets;
    // The clip targets of each name in target order, for the frame-rate check of every merged entry;
    // made on first use after the targets change.
    QHash<QString, QVector<int>> clipsOfName;
    bool clipIndexValid = false;

    // The index holds positions in targets, so a new list must drop it.
    void setTargets(const QList<ImportedMetaData>& list)
    {
        targets = list;
        clipsOfName.clear();
        clipIndexValid = false;
    }

    // The reference points into the index or to the shared empty list; it holds until setTargets()
    // clears the index.
    const QVector<int>& clipTargets(const QString& name)
    {
        if (!clipIndexValid) {
            for (int i = 0; i < targets.size(); ++i) {
                if (targets.at(i).asset.assetType() == 3)
                    clipsOfName[targets.at(i).name].append(i);
            }
            clipIndexValid = true;
        }
        static const QVector<int> none;
        const auto found = clipsOfName.constFind(name);
        return found == clipsOfName.cend() ? none : found.value();
    }
};

MetaDataImportPrivate::~MetaDataImportPrivate() = default;

MetaDataImportBase::MetaDataImportBase()
    : d(new MetaDataImportBasePrivate)
{}

MetaDataImportBase::~MetaDataImportBase() = default;

const QList<ImportedMetaData>& MetaDataImportBase::targets() const
{
    return d->targets;
}

void MetaDataImportBase::setTargets(const QList<ImportedMetaData>& targets)
{
    d->setTargets(targets);
}

const QList<Quarn::CustomMetaDataFieldData>& MetaDataImportBase::fields() const
{
    return d->fields;
}

void MetaDataImportBase::setFields(const QList<Quarn::CustomMetaDataFieldData>& fields)
{
    d->fields = fields;
}

QList<Quarn::CustomMetaDataFieldData>& MetaDataImportBase::editableFields()
{
    return d->fields;
}

// The base answer is no entries at all.
QList<ImportedMetaData> MetaDataImportBase::importValues(const QVariantMap&)
{
    return {};
}

void MetaDataImportBase::checkImported(ImportedMetaData& merged)
{
    checkFrameRates(merged);
}

void MetaDataImportBase::updateAllowedValues(ImportedMetaData&)
{}

// Null tells importMetaData() that there is no mapping to hand back.
Quarn::MetadataMapping* MetaDataImportBase::metadataMapping()
{
    return nullptr;
}

// The kinds asked for here are 0 for assets, 1 for log entries and 2 for markers. The order of the
// fields is kept, which decides between asset definitions of the same name.
QList<Quarn::CustomMetaDataFieldData> MetaDataImportBase::fieldsExtending(int kind) const
{
    QList<Quarn::CustomMetaDataFieldData> result;
    for (const Quarn::CustomMetaDataFieldData& field : d->fields) {
        if (field.extends() == kind)
            result.append(field);
    }
    return result;
}

// Compares with the first target of this name that has a valid rate and stops there. Targets
// before it without a rate add a message each, and an entry without a rate of its own adds none. A
// name with no clip target is not checked.
void MetaDataImportBase::checkFrameRates(ImportedMetaData& merged)
{
    for (const int index : d->clipTargets(merged.name)) {
        const Media::FrameRate expected = firstValidVideoRate(d->targets.at(index).clip);
        if (!expected.isValid()) {
            merged.messages.append(importTr("Existing clip has no frame rate set"));
            continue;
        }
        const Media::FrameRate actual = firstValidVideoRate(merged.clip);
        if (actual.isValid() && expected != actual) {
            merged.messages.append(importTr("Frame rates do not match - expected:%1 actual:%2")
                                       .arg(expected.toFpsString(), actual.toFpsString()));
        }
        return;
    }
}

void MetaDataImportBase::importInto(const QByteArray& data, const QList<ImportedMetaData>& targets,
                                    const QList<Quarn::CustomMetaDataFieldData>& fields, MatchFunction match)
{
    d->match = match;
    d->fields = fields;
    d->setTargets(targets);
    // The importer already holds the targets and fields at this point, so importData() can consult
    // them.
    QList<ImportedMetaData> entries = importData(data);
    // Comes after parsing because fieldsExtending() reads the field list as importData() leaves
    // it.
    for (ImportedMetaData& entry : entries) {
        remapAssetCustomFields(entry);
        remapLogEntryCustomFields(entry);
        remapMarkerCustomFields(entry);
    }
    // Merging works on a copy: clipTargets() and checkFrameRates() still need the old clips, which
    // the entries replace here.
    QList<ImportedMetaData> result = d->targets;
    // Matching by file name looks the first target of each name up instead of testing every pair,
    // which made files of many clips take quadratic time; the result is the same.
    const bool byName = d->match == sameAssetName;
    QHash<QString, int> firstOfName;
    if (byName) {
        // Runs backwards so that the lowest index is inserted last and wins. For names a, b, a the
        // entry for a is first 2 and then 0, as a forward scan would find.
        for (int i = result.size() - 1; i >= 0; --i)
            firstOfName.insert(result.at(i).fileName(), i);
    }
    for (ImportedMetaData& entry : entries) {
        int index = -1;
        if (byName) {
            // With neither a file-name match nor a match function, index stays -1 and each entry
            // is appended as unexpected.
            index = firstOfName.value(entry.fileName(), -1);
        } else if (d->match) {
            for (int i = 0; i < result.size(); ++i) {
                if (d->match(result.at(i), entry)) {
                    index = i;
                    break;
                }
            }
        }
        if (index >= 0) {
            // The entry takes the place of the whole target, of which the name alone survives.
            // checkFrameRates() looks the old clip up by that name, so it is copied before the
            // checks. A later entry that matches the same target replaces this one.
            entry.name = result.at(index).name;
            result[index] = entry;
        } else {
            entry.messages.append(importTr("Unexpected asset %1 in imported XML.").arg(entry.fileName()));
            result.append(entry);
            index = result.size() - 1;
            // A later entry with this file name then merges into the appended one instead of being
            // appended too.
            if (byName && !firstOfName.contains(entry.fileName()))
                firstOfName.insert(entry.fileName(), index);
        }
        updateAllowedValues(result[index]);
        checkImported(result[index]);
    }
    // Ends the comparison with the old targets; from here targets() gives the merged list.
    d->setTargets(result);
}

// Values with no definition keep their own key and add a message, unlike those of log entries and
// markers, which remapCustomFields() leaves out.
void MetaDataImportBase::remapAssetCustomFields(ImportedMetaData& entry)
{
    const QList<Quarn::CustomMetaDataFieldData> definitions = fieldsExtending(0);
    QVariantMap remapped;
    const QVariantMap& values = entry.asset.custom();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bool found = false;
        for (const Quarn::CustomMetaDataFieldData& definition : definitions) {
            if (definition.name() != it.key())
                continue;
            // Sidecar values are often text, so a Bool field's value is made a real bool here:
            // "false" and "0" become false, "true" becomes true.
            remapped.insert(definition.dbKey(),
                            definition.type() == QMetaType::Bool ? QVariant(it.value().toBool()) : it.value());
            found = true;
            // The first definition of the name takes the value.
            break;
        }
        if (!found) {
            remapped.insert(it.key(), it.value());
            entry.messages.append(
                importTr("No import mapping for field '%1' to QUARN custom metadata field.").arg(it.key()));
        }
    }
    entry.asset.setCustom(remapped);
    // toClipBundles() passes on the clip and not the asset, so the clip's own asset data needs the
    // values as well.
    entry.clip.assetData().setCustom(remapped);
}

void MetaDataImportBase::remapLogEntryCustomFields(ImportedMetaData& entry)
{
    remapRecordCustomFields(entry.logEntries, fieldsExtending(1), entry.messages,
                            "No import mapping for field '%1' to QUARN custom log entry metadata field.");
}

void MetaDataImportBase::remapMarkerCustomFields(ImportedMetaData& entry)
{
    remapRecordCustomFields(entry.markers, fieldsExtending(2), entry.messages,
                            "No import mapping for field '%1' to QUARN custom marker metadata field.");
}

// The reverse of the asset remapping, from database key to field name. A value whose key no asset
// definition has is left out.
void MetaDataImportBase::customKeysToNames(ImportedMetaData& entry)
{
    const QList<Quarn::CustomMetaDataFieldData> definitions = fieldsExtending(0);
    QVariantMap renamed;
    const QVariantMap& values = entry.asset.custom();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        for (const Quarn::CustomMetaDataFieldData& definition : definitions) {
            if (definition.dbKey() == it.key()) {
                renamed.insert(definition.name(), it.value());
                break;
            }
        }
    }
    entry.asset.setCustom(renamed);
}

// Adds to unmapped without clearing it, which lets a caller gather names over several records.
// Unmapped values are not in the result.
QVariantMap remapCustomFields(const QVariantMap& values, const QList<Quarn::CustomMetaDataFieldData>& definitions,
                              QStringList& unmapped)
{
    QVariantMap result;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Such a key is dropped with a log line alone: it reaches neither the result nor unmapped,
        // so the user gets no message about it.
        if (it.key().startsWith(QLatin1String("field_"))) {
            qCWarning(lcSidecar) << "remapCustomFields: looks like an internal name instead of a username" << it.key();
            continue;
        }
        bool found = false;
        for (const Quarn::CustomMetaDataFieldData& definition : definitions) {
            if (definition.name() == it.key()) {
                // The search goes on after a hit, so definitions that share a name each receive
                // the value under their own key.
                result.insert(definition.dbKey(), it.value());
                found = true;
            }
        }
        if (!found)
            unmapped.append(it.key());
    }
    return result;
}

// Custom values come from the entry's asset, not from the asset data inside its clip. The entry's
// name and messages are not carried over.
ScanAssetMetaData toScanAssetMetaData(const ImportedMetaData& entry)
{
    ScanAssetMetaData scan;
    scan.clipName = entry.clip.metadata().clipName();
    scan.scene = entry.clip.metadata().scene();
    scan.take = entry.clip.metadata().take();
    scan.project = entry.clip.capture().project();
    scan.tape = entry.clip.capture().tape();
    scan.comment = entry.asset.comment();
    scan.custom = entry.asset.custom();
    scan.logEntries = entry.logEntries;
    for (const Quarn::OldCaptureMarker& marker : entry.markers)
        scan.markers.append(marker);
    return scan;
}

QList<ClipBundle> toClipBundles(const QList<ImportedMetaData>& entries)
{
    QList<ClipBundle> bundles;
    for (const ImportedMetaData& entry : entries)
        bundles.append(ClipBundle{entry.clip, entry.logEntries, entry.markers});
    return bundles;
}

QByteArray loadSidecarFile(const QString& fileName)
{
    return loadSidecarFile(fileName, maximumSidecarBytes);
}

// Returns at least one byte and at most maximumBytes, or throws a QString to show to the user. The
// checks on the file's kind, size and suffix come before it is opened.
QByteArray loadSidecarFile(const QString& fileName, qint64 maximumBytes)
{
    if (fileName.isEmpty())
        throw importTr("No import file specified.");
    const QFileInfo info(fileName);
    if (!info.exists())
        throw importTr("The file %1 does not exist.").arg(fileName);
    // A FIFO or device would block the read for ever, or never end.
    if (!info.isFile())
        throw importTr("The file %1 is not a regular file.").arg(fileName);
    // Made up front because both size checks throw it.
    const QString tooLarge
        = importTr("The file %1 is too large to be a sidecar (max=%2).").arg(fileName, QString::number(maximumBytes))
        + QStringLiteral("\n\n") + importTr("Try splitting the content.");
    // A file of exactly the limit passes: with a limit of 10, 10 bytes are read and 11 are
    // refused.
    if (info.size() > maximumBytes)
        throw tooLarge;
    // Judged by the last suffix in lower case, so notes.v2.PDF counts as pdf; the contents are not
    // looked at.
    const QString suffix = info.suffix().toLower();
    static const QStringList documents{QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("pdf"),
                                       QStringLiteral("rtf"), QStringLiteral("odf")};
    static const QStringList spreadsheets{QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods")};
    if (documents.contains(suffix)) {
        // The handlers catch by exact type. With Qt's string builder enabled, + yields a builder
        // object, so the text is made a QString before it is thrown.
        throw QString(importTr("The file %1 looks like a document.").arg(fileName) + QStringLiteral("\n\n")
                      + importTr("Try putting the document contents into a txt file and re-importing."));
    }
    if (spreadsheets.contains(suffix)) {
        throw QString(importTr("The file %1 looks like a spreadsheet.").arg(fileName) + QStringLiteral("\n\n")
                      + importTr("Try exporting the contents into a csv file and re-importing."));
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw importTr("The file %1 could not be opened.").arg(fileName);
    // One byte past the limit tells a file that grew after the size check.
    const QByteArray data = file.read(maximumBytes + 1);
    if (data.size() > maximumBytes)
        throw tooLarge;
    if (data.isEmpty())
        throw importTr("The file %1 was empty.").arg(fileName);
    return data;
}

// targets and fields are input and output. An exception from importInto() leaves both untouched,
// but an empty result is assigned to targets before the throw, so callers pass copies.
void runMetaDataImport(QSharedPointer<MetaDataImportBase> importer, const QByteArray& data,
                       QList<ImportedMetaData>& targets, QList<Quarn::CustomMetaDataFieldData>& fields,
                       MatchFunction match)
{
    if (!importer)
        throw importTr("Unsupported metadata format");
    importer->importInto(data, targets, fields, match);
    fields = importer->fields();
    targets = importer->targets();
    if (targets.isEmpty())
        throw importTr("Failed to import any assets");
}

// Returns a null string on success, else the error text; no exception leaves it. The mappings go
// to the choice of importer and afterwards hold the one it used, or none.
QString importMetaData(const QString& fileName, QList<ImportedMetaData>& targets,
                       QList<Quarn::CustomMetaDataFieldData>& fields, QList<Quarn::MetadataMapping>& mappings,
                       MatchFunction match)
{
    try {
        const QByteArray data = loadSidecarFile(fileName);
        QSharedPointer<MetaDataImportBase> importer = MetaDataImportBase::create(fileName, data, mappings);
        // The import runs on copies, so after a failure the caller's targets and fields are as
        // before.
        QList<ImportedMetaData> newTargets = targets;
        QList<Quarn::CustomMetaDataFieldData> newFields = fields;
        runMetaDataImport(importer, data, newTargets, newFields, match);
        targets = newTargets;
        fields = newFields;
        mappings.clear();
        if (Quarn::MetadataMapping* used = importer->metadataMapping())
            mappings.append(*used);
        return QString();
    } catch (const QString& error) {
        // QString is no std::exception, so it needs a handler of its own; its text is already
        // meant for the user, while what() goes to the log.
        return error;
    } catch (const std::exception& error) {
        qCWarning(lcSidecar) << "importMetaData:" << error.what();
        return importTr("Unknown error");
    } catch (...) {
        return importTr("Unknown error");
    }
}

QString importMetaDataWithMapping(const QString& fileName, ImportedMetaData* asset,
                                  QList<Quarn::CustomMetaDataFieldData>& fields, const Quarn::MetadataMapping& mapping)
{
    if (!asset)
        return importTr("Failed to import any assets");
    try {
        QSharedPointer<MetaDataImportBase> importer = createMappingImporter(mapping);
        // A list of one, matched by acceptEveryPair(): each entry replaces element 0, so the last
        // one stays. A file without entries gives the asset back as it was, unless the importer
        // changes its targets itself.
        QList<ImportedMetaData> targets{*asset};
        const QByteArray data = loadSidecarFile(fileName);
        QList<Quarn::CustomMetaDataFieldData> newFields = fields;
        runMetaDataImport(importer, data, targets, newFields, acceptEveryPair);
        // Reached when runMetaDataImport() has not thrown, so targets has a first element to take.
        fields = newFields;
        *asset = targets.first();
        return QString();
    } catch (const QString& error) {
        return error;
    } catch (const std::exception& error) {
        qCWarning(lcSidecar) << "importMetaDataWithMapping:" << error.what();
        return importTr("Unknown error");
    } catch (...) {
        return importTr("Unknown error");
    }
}

} // namespace AssetIO
