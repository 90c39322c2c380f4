/*
 * Turns the devices found for a set of root directories into clip rows, and later fills each clip
 * from the metadata file its device names. init asks the monitor for each root's device, and
 * addDevice walks that device's assets: a single clip gets a row of its own, while the parts of a
 * spanned clip get rows that share one sequence. prepareRow finds the device again from the clip's
 * path and runs the import. refresh wraps init between marking and removing stale entries, and the
 * removal of a listed device triggers it.
 */
#include "assets/store/DeviceStore.h"

#include "assetio/sidecar/ImportedMetaData.h"
#include "assetio/sidecar/MetaDataImport.h"
#include "assets/AssetsLogging.h"
#include "assets/clip/Clip.h"
#include "assets/custom/CustomUI.h"
#include "assets/sequence/Sequence.h"
#include "assets/store/StoreReports.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "devices/structure/StructureAsset.h"
#include "logentries/undo/QuarnSignals.h"
#include "media/stream/MediaFileSet.h"
#include "records/assetio/ImportExportFormat.h"
#include "services/scan/ScanAssetMetaData.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace {

// Sidecar values go in through the clip, under its lock, so a generator thread that fills or loads
// the same clip never races them, and each change is announced to the rows. They are marked for the
// server as the clip's other local values; a clip the library already holds keeps what it holds.
void applySidecarToClip(Quarn::Clip& clip, const ScanAssetMetaData& supplied, const QSet<QString>& templateKeys)
{
    // These six go along whether or not the sidecar gave them a value, while custom values must
    // first pass the key check below. Without a valid template configuration templateKeys is
    // empty, so each custom value is dropped with a warning and only these six are supplied.
    const QMap<Quarn::Field, QString> fields{
        {Quarn::FieldComment, supplied.comment}, {Quarn::FieldClipName, supplied.clipName},
        {Quarn::FieldScene, supplied.scene},     {Quarn::FieldTake, supplied.take},
        {Quarn::FieldTape, supplied.tape},       {Quarn::FieldProject, supplied.project}};
    QVariantMap custom;
    for (auto it = supplied.custom.cbegin(); it != supplied.custom.cend(); ++it) {
        // Keys come from the card's files: only the template's own fields become custom keys.
        if (!templateKeys.contains(it.key())) {
            qCWarning(Assets::lcStore) << "DeviceStore: no field of the template has the key" << it.key().left(40);
            continue;
        }
        custom.insert(it.key(), it.value());
    }
    clip.supplyValues(fields, custom);
}

} // namespace

// The monitor is settled here for the store's lifetime, but a null registry stays null and is
// looked up at each use by registry(). The template fields are loaded once now, since the signal
// only tells of later changes.
DeviceStore::DeviceStore(const QList<QDir>& roots, QObject* parent, DevicesMonitor* monitor, CustomUI* registry)
    : AssetDataStore(parent)
    , m_roots(roots)
    , m_monitor(monitor ? monitor : devicesMonitor())
    , m_registry(registry)
{
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this, &DeviceStore::onTemplateChanged);
    connect(m_monitor, &DevicesMonitor::deviceRemoved, this, &DeviceStore::onDeviceRemoved);
    loadTemplateFields();
}

DeviceStore::~DeviceStore() = default;

CustomUI* DeviceStore::registry() const
{
    return m_registry ? m_registry : CustomUI::instance();
}

void DeviceStore::loadTemplateFields()
{
    const Quarn::CustomConfiguration configuration = registry()->currentConfiguration();
    // An invalid configuration empties the list, so the next import does not go by the fields of a
    // former template.
    m_templateFields = configuration.isValid() ? configuration.fields(0) : QList<Quarn::CustomMetaDataFieldData>();
}

// Only the field list changes here: clips already imported are not imported again, and the new
// fields count from the next prepareRow on.
void DeviceStore::onTemplateChanged()
{
    loadTemplateFields();
}

void DeviceStore::init()
{
    // refresh comes through here too, so the list must start empty: addDevice returns early for a
    // device that is in it and would list none of its clips.
    m_devices.clear();
    Assets::reportStoreStarted();
    Assets::reportStoreRows(0);
    QStringList notices;
    for (const QDir& root : qAsConst(m_roots)) {
        if (Device* device = m_monitor->deviceForDir(root))
            addDevice(device, &notices);
        else
            qCWarning(Assets::lcStore) << "DeviceStore: device not found for" << root.absolutePath();
    }
    setNotices(notices);
}

// Marking must come before init and removal after it, so that only entries the new listing did not
// find again are dropped. The count is reported once more at the end because entryInserted tells
// of insertions, not of removals.
void DeviceStore::refresh()
{
    markAllStale();
    init();
    removeStaleEntries();
    Assets::reportStoreRows(count());
}

// When two roots resolve to the same device, the second call returns at once, so its clips are
// listed once and its notices are not repeated.
void DeviceStore::addDevice(Device* device, QStringList* notices)
{
    if (m_devices.contains(device))
        return;
    m_devices.append(device);
    const QList<StructureAssetPtr> assets = device->assets();
    for (const StructureAssetPtr& asset : assets) {
        if (const auto* single = dynamic_cast<const SingleClipStructureAsset*>(asset.data())) {
            const Quarn::ClipPtr clip = clipForStructureAsset(*single, device);
            if (clip)
                addEntry(entryForClip(clip, single->location().path(), device, notices));
        } else if (const auto* spanned = dynamic_cast<const SpannedClipStructureAsset*>(asset.data())) {
            addSpannedClip(*spanned, device, notices);
        }
    }
}

// The asset's own location becomes the primary file and its related locations all count as audio.
// The result may be null, which both callers take as a clip to skip.
Quarn::ClipPtr DeviceStore::clipForStructureAsset(const SingleClipStructureAsset& asset, Device* device)
{
    MediaFileSet files;
    files.setPrimary(asset.location().path());
    QStringList audio;
    for (const StructureLocation& location : asset.relatedLocations())
        audio.append(location.path());
    files.setAudio(audio);
    files.setContainerType(asset.fileType());
    files.setFlag(device->fullPass());
    const Quarn::ClipPtr clip = Quarn::Clip::createClip(files);
    if (clip)
        clip->requestGenerate(false);
    return clip;
}

AssetEntry* DeviceStore::entryForClip(const Quarn::ClipPtr& clip, const QString& path, Device* device,
                                      QStringList* notices)
{
    auto* entry = new AssetEntry(clip);
    entry->notice = device->clipNotice(path);
    // The two-argument arg fills both places in one pass, so a "%2" inside a file name is not
    // taken for a placeholder. completeBaseName cuts only the last suffix: A001.B.mov is announced
    // as "A001.B".
    if (!entry->notice.isEmpty())
        *notices << tr("%1: %2").arg(QFileInfo(path).completeBaseName(), entry->notice);
    return entry;
}

void DeviceStore::addSpannedClip(const SpannedClipStructureAsset& asset, Device* device, QStringList* notices)
{
    // Both lists grow together, so an index means the same part in each. If the second of three
    // parts gives no clip, both end up with two items and index 1 is the third part; positions in
    // asset.parts() do not apply here.
    QList<Quarn::ClipPtr> clips;
    QStringList paths;
    for (const StructureAssetPtr& part : asset.parts()) {
        const auto* single = dynamic_cast<const SingleClipStructureAsset*>(part.data());
        if (!single)
            continue;
        if (const Quarn::ClipPtr clip = clipForStructureAsset(*single, device)) {
            clips.append(clip);
            paths.append(single->location().path());
        }
    }
    if (clips.isEmpty())
        return;
    // Built from the complete list before the first row is made, so each part's entry shares one
    // finished sequence. spanSequence is set before addEntry, which hands the entry to the store.
    const Quarn::SequencePtr sequence(new Quarn::Sequence(clips, Quarn::Sequence::CaptureSequence));
    for (int i = 0; i < clips.size(); ++i) {
        AssetEntry* entry = entryForClip(clips.at(i), paths.at(i), device, notices);
        entry->spanSequence = sequence;
        addEntry(entry);
    }
}

void DeviceStore::prepareRow(AssetEntry* entry)
{
    if (entry->clip)
        importSidecarMetaData(entry->clip);
}

void DeviceStore::importSidecarMetaData(const Quarn::ClipPtr& clip)
{
    const QString path = clip->videoFilePath();
    Device* device = m_monitor->deviceForFile(path);
    if (!device)
        return;
    // Set before the format is asked for, so clips of a device without a format code or a mapping
    // still get their proxy path.
    clip->setLocalProxyPath(device->proxyFile(path));
    const QPair<bool, int> format = device->formatCode();
    if (!format.first)
        return;
    // Serves the log line only: an unknown code is printed as its number, and the mapping lookup
    // below goes by the raw code either way.
    const AssetIO::OptionalFormat known = AssetIO::formatFromInt(format.second);
    qCDebug(Assets::lcStore) << "DeviceStore: device:"
                             << (known.valid ? AssetIO::formatDisplayName(known.format)
                                             : QString::number(format.second));
    const QPair<bool, Quarn::MetadataMapping> mapping = registry()->mappingForBaseFormat(format.second);
    if (!mapping.first)
        return;
    qCDebug(Assets::lcStore) << "DeviceStore: device mapping:" << mapping.second.name();
    const QString sidecar = device->metaDataFile(path);
    // A card file that is not there was said once by the card's listing, and the row's notice says it.
    if (sidecar.isEmpty() || !QFileInfo::exists(sidecar)) {
        qCDebug(Assets::lcStore) << "SingleClipScan: no metadata file for this clip";
        return;
    }
    AssetIO::ImportedMetaData imported;
    imported.name = path;
    imported.clip = clip->data();
    // Read from imported.clip, so the clip has to be assigned first.
    imported.asset = imported.clip.assetData();
    // A local copy, so the import cannot alter the store's own list.
    QList<Quarn::CustomMetaDataFieldData> fields = m_templateFields;
    const QString error = AssetIO::importMetaDataWithMapping(sidecar, &imported, fields, mapping.second);
    // A non-empty text means failure; the clip then receives nothing, not even values already read
    // into imported.
    if (!error.isEmpty()) {
        qCWarning(Assets::lcStore) << "DeviceStore: device mapping error:" << error;
        return;
    }
    qCDebug(Assets::lcStore) << "DeviceStore: device mapping imported metadata";
    const ScanAssetMetaData supplied = AssetIO::toScanAssetMetaData(imported);
    qCDebug(Assets::lcStore).noquote() << "  data:\n" << QJsonDocument::fromVariant(supplied.toJSON()).toJson();
    QSet<QString> templateKeys;
    for (const Quarn::CustomMetaDataFieldData& field : qAsConst(m_templateFields))
        templateKeys.insert(field.dbKey());
    applySidecarToClip(*clip, supplied, templateKeys);
}

void DeviceStore::entryInserted(AssetEntry*)
{
    Assets::reportStoreRows(count());
}

// A device this store does not list is ignored. Otherwise the relisting asks the monitor for each
// root again; a root that no longer has a device is logged and skipped.
void DeviceStore::onDeviceRemoved(Device* device)
{
    // Only compared: the monitor deletes the device once the signal has been handled.
    if (m_devices.contains(device))
        refresh();
}
