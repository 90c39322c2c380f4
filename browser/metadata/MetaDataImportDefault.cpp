/*
 * Reads a metadata file for a list of assets and later writes the result to the live assets.
 * create() does the reading: run() copies each asset into a record, lets importMetaData() fill the
 * copies and composes the summary. No asset changes until apply() is called for it, which uses up
 * its record. Records are found again by the path that toImportedMetaData() puts in their name.
 */
#include "browser/metadata/MetaDataImportDefault.h"

#include "assetio/sidecar/MetaDataImport.h"
#include "assets/asset/Asset.h"
#include "assets/clip/Clip.h"
#include "assets/custom/CustomUI.h"
#include "browser/BrowserLogging.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace AssetIO {

namespace {

// Gives the texts here one translation context. A count of 0 or more replaces %n and selects the
// plural form; -1 means that there is no count.
QString engineTr(const char* text, const char* comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("AssetIO::MetaDataImportDefault", text, comment, n);
}

const QString& summarySeparator()
{
    static const QString separator = QLatin1Char('\n') + QString(64, QLatin1Char('-')) + QLatin1Char('\n');
    return separator;
}

// The pairing rule for a single asset: every pair is accepted, so names play no part.
bool pairEveryRecord(const ImportedMetaData&, const ImportedMetaData&)
{
    return true;
}

// The pairing rule for several assets. The comparison is exact, including upper and lower case,
// and assets that share a display name all match the same entry.
bool sameDisplayName(const ImportedMetaData& target, const ImportedMetaData& entry)
{
    return MetaDataImportDefault::displayName(target) == MetaDataImportDefault::displayName(entry);
}

// QVariant::toString() gives no text for a list of several strings, so the items are joined here:
// "a" and "b" become "a, b".
QString customValueText(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Lets the template decide how the reading is run, or runs it directly. The work refers to local
// variables of run(), so a runImport function must have finished it before returning, and must
// return its error text.
QString runReading(const MetaDataImportTemplate& importTemplate, const std::function<QString()>& work)
{
    return importTemplate.runImport ? importTemplate.runImport(work) : work();
}

} // namespace

MetaDataImport::~MetaDataImport() = default;

MetaDataImportDefault::~MetaDataImportDefault() = default;

QSharedPointer<MetaDataImport> MetaDataImportDefault::create(const QString& path, const Quarn::MetadataMapping& mapping,
                                                             const QList<AssetEntry>& assets)
{
    CustomUI* registry = CustomUI::instance();
    MetaDataImportTemplate importTemplate;
    importTemplate.fields = registry->allFields();
    importTemplate.updateFields
        = [registry](const QList<Quarn::CustomMetaDataFieldData>& fields) { registry->updateFields(fields); };
    return create(path, mapping, assets, importTemplate);
}

// The import is finished when this returns: the summary can be read and the records are ready for
// apply().
QSharedPointer<MetaDataImport> MetaDataImportDefault::create(const QString& path, const Quarn::MetadataMapping& mapping,
                                                             const QList<AssetEntry>& assets,
                                                             const MetaDataImportTemplate& importTemplate)
{
    QSharedPointer<MetaDataImportDefault> result(new MetaDataImportDefault);
    result->run(path, mapping, assets, importTemplate);
    return result;
}

// The name, the path of the primary file, is the key by which importedMetaData() and apply() find
// the record again. An entry with only a sequence gets an empty name.
ImportedMetaData MetaDataImportDefault::toImportedMetaData(const AssetEntry& entry)
{
    ImportedMetaData record;
    if (entry.clip || entry.image || entry.file)
        record.name = entry.primaryFileLocation().path();
    if (entry.clip)
        record.clip = entry.clip->data();
    // A sequence's asset record is shared by every sequence: nothing of it is taken or written.
    const Quarn::AssetPtr asset = entry.asset();
    if (asset && !entry.sequence)
        record.asset = asset->assetData();
    return record;
}

// A record with a clip name answers with the clip's fileName(). Any other uses the last part of
// its path, so "/media/a.mov" gives "a.mov".
QString MetaDataImportDefault::displayName(const ImportedMetaData& record)
{
    if (!record.clip.metadata().clipName().isEmpty())
        return record.clip.fileName();
    return QFileInfo(record.name).fileName();
}

void MetaDataImportDefault::run(const QString& path, const Quarn::MetadataMapping& mapping,
                                const QList<AssetEntry>& assets, const MetaDataImportTemplate& importTemplate)
{
    // Runs parallel to m_records and marks the entries that hold a sequence and nothing else.
    QList<bool> sequences;
    for (const AssetEntry& entry : assets) {
        m_records.append(toImportedMetaData(entry));
        sequences.append(bool(entry.sequence) && !entry.clip && !entry.image && !entry.file);
    }
    QList<Quarn::CustomMetaDataFieldData> fields = importTemplate.fields;
    // Filled before the file is read, so the keys are those of the template alone. Whatever the
    // reading does to the field list, apply() accepts no further keys.
    for (const Quarn::CustomMetaDataFieldData& field : fields) {
        if (field.extends() == 0) {
            m_assetFields.append(field);
            m_templateKeys.insert(field.dbKey());
        }
    }
    QString error;
    if (m_records.size() == 1) {
        // The reading works on a copy, which replaces the record only if no error came back.
        QList<ImportedMetaData> targets{m_records.first()};
        QList<Quarn::MetadataMapping> mappings{mapping};
        error = runReading(importTemplate,
                           [&] { return importMetaData(path, targets, fields, mappings, pairEveryRecord); });
        if (error.isEmpty())
            m_records.first() = targets.first();
    } else if (m_records.size() > 1) {
        QList<ImportedMetaData> targets = m_records;
        QList<Quarn::MetadataMapping> mappings{mapping};
        error = runReading(importTemplate,
                           [&] { return importMetaData(path, targets, fields, mappings, sameDisplayName); });
        if (error.isEmpty())
            m_records = targets;
    }
    if (!error.isEmpty()) {
        // Nothing of a failed import may reach an asset.
        m_records.clear();
        m_summary = error;
        return;
    }
    // The field list goes back to the template's owner only after a successful import for at least
    // one asset.
    if (importTemplate.updateFields && !m_records.isEmpty())
        importTemplate.updateFields(fields);
    QStringList emptyLines;
    for (int i = 0; i < m_records.size(); ++i) {
        ImportedMetaData& record = m_records[i];
        // The message has to be added before report(), which prints the messages. The index check
        // covers a record list that is longer than the asset list after the reading.
        if (i < sequences.size() && sequences.at(i))
            record.messages.append(engineTr("Metadata is not applied to sequences."));
        m_summary += report(record) + summarySeparator();
        if (record.isEmpty())
            emptyLines.append(engineTr("No metadata for asset %1 in imported XML.").arg(displayName(record)));
    }
    m_summary += emptyLines.join(summarySeparator());
}

QString MetaDataImportDefault::report(ImportedMetaData& record) const
{
    QString text
        = QLatin1Char('\n') + engineTr("File name:\t") + QFileInfo(displayName(record)).fileName() + QLatin1Char('\n');
    // The record is passed by reference, so this message stays in it and importedMetaData()
    // returns it too.
    if (record.isEmpty())
        record.messages.prepend(engineTr("Failed to import any meta data."));
    if (!record.messages.isEmpty()) {
        text += QLatin1Char('\n') + engineTr("Import warnings:\n");
        for (const QString& message : qAsConst(record.messages))
            text += message + QLatin1Char('\n');
    }
    if (!record.isEmpty()) {
        const Quarn::ClipMetaData& metadata = record.clip.metadata();
        text += QLatin1Char('\n');
        text += QStringLiteral("Clip name:\t") + metadata.clipName() + QLatin1Char('\n');
        text += QStringLiteral("Comments:\t") + record.asset.comment() + QLatin1Char('\n');
        text += QStringLiteral("Scene:\t") + metadata.scene() + QLatin1Char('\n');
        text += QStringLiteral("Take:\t") + metadata.take() + QLatin1Char('\n');
        text += QStringLiteral("Project:\t") + record.clip.capture().project() + QLatin1Char('\n');
        text += QStringLiteral("Tape:\t") + record.clip.capture().tape() + QLatin1Char('\n');
    }
    const QVariantMap& custom = record.asset.custom();
    if (!custom.isEmpty()) {
        text += QLatin1Char('\n') + engineTr("Custom Metadata:\n\n");
        QStringList lines;
        for (auto it = custom.cbegin(); it != custom.cend(); ++it) {
            QString name;
            // Finds the display name for the key; the first field with that key wins. A key
            // without an asset field leaves the name empty.
            for (const Quarn::CustomMetaDataFieldData& field : m_assetFields) {
                if (field.dbKey() == it.key()) {
                    name = field.name();
                    break;
                }
            }
            lines.append(name + QStringLiteral(":\t") + customValueText(it.value()));
        }
        // The map is ordered by key, which the reader does not see, so the finished lines are
        // sorted by their text.
        lines.sort(Qt::CaseSensitive);
        for (const QString& line : qAsConst(lines))
            text += line + QLatin1Char('\n');
    }
    if (!record.logEntries.isEmpty()) {
        text += engineTr("Read %n log entries.", "%n is number of log entries (1 or more)", record.logEntries.size())
            + QLatin1Char('\n');
    }
    if (!record.markers.isEmpty())
        text += engineTr("Read %n marker(s).", "%n is number of markers (1 or more)", record.markers.size())
            + QLatin1Char('\n');
    return text;
}

// Returns a copy and leaves the record in place. If several records share the path, the last one
// is returned. Without a match, or once apply() has taken the record, the result is a default one.
ImportedMetaData MetaDataImportDefault::importedMetaData(const AssetEntry& entry)
{
    const QString key = toImportedMetaData(entry).name;
    for (int i = m_records.size() - 1; i >= 0; --i) {
        if (m_records.at(i).name == key)
            return m_records.at(i);
    }
    return ImportedMetaData();
}

void MetaDataImportDefault::apply(const AssetEntry& entry)
{
    const QString key = toImportedMetaData(entry).name;
    int index = -1;
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).name == key) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    // Taking the record out means it can be applied just once; a further call finds nothing unless
    // another record has the same path.
    const ImportedMetaData record = m_records.takeAt(index);
    const Quarn::AssetPtr asset = entry.asset();
    if (asset && !entry.sequence) {
        // A comment the record does not have set is skipped, so the asset keeps its own. The clip
        // fields below follow the same rule.
        if (record.asset.isFieldSet(Quarn::AssetData::FieldComment))
            asset->setComment(record.asset.comment(), 1);
        const QVariantMap& custom = record.asset.custom();
        for (auto it = custom.cbegin(); it != custom.cend(); ++it) {
            // Keys come from the file: only fields the template defines are written.
            if (!m_templateKeys.contains(it.key())) {
                qCWarning(Browser::lcMetadataDialogs)
                    << "MetaDataImport::apply: no template field has the key" << it.key().left(40);
                continue;
            }
            asset->setCustomValue(it.key(), it.value(), 1);
        }
    } else if (entry.sequence) {
        qCDebug(Browser::lcMetadataDialogs) << "MetaDataImport::apply: metadata is not applied to sequences";
    }
    // Tested apart from the asset branch, so an entry with both a sequence and a clip still gets
    // its clip fields.
    if (entry.clip) {
        const Quarn::ClipMetaData& metadata = record.clip.metadata();
        const Quarn::CaptureData& capture = record.clip.capture();
        if (metadata.isFieldSet(Quarn::ClipMetaData::FieldClipName))
            entry.clip->setClipName(metadata.clipName(), 1);
        if (metadata.isFieldSet(Quarn::ClipMetaData::FieldScene))
            entry.clip->setScene(metadata.scene(), 1);
        if (metadata.isFieldSet(Quarn::ClipMetaData::FieldTake))
            entry.clip->setTake(metadata.take(), 1);
        if (capture.isFieldSet(Quarn::CaptureData::FieldProject))
            entry.clip->setProject(capture.project(), 1);
        if (capture.isFieldSet(Quarn::CaptureData::FieldTape))
            entry.clip->setTape(capture.tape(), 1);
    }
}

QString MetaDataImportDefault::summary()
{
    // Composed once in run(); apply() does not change it. After a failed import it is the error
    // text alone.
    return m_summary;
}

} // namespace AssetIO
