#pragma once

#include "assets/store/AssetDataStore.h"
#include "records/custom/CustomMetaDataFieldData.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QSharedPointer>

class CustomUI;
class Device;
class DevicesMonitor;
class SingleClipStructureAsset;
class SpannedClipStructureAsset;

// The clips of camera cards and device folders as rows. A clip's sidecar metadata is imported, through
// the custom-metadata registry's mapping for the card's format, when its row is first shown. Follows
// the removal of devices and changes of the template. Main thread.
class DeviceStore : public AssetDataStore
{
    Q_OBJECT

public:
    // The devices come from the monitor and the mappings and template from the registry; null for
    // either asks the process-wide one.
    DeviceStore(const QList<QDir>& roots, QObject* parent = nullptr, DevicesMonitor* monitor = nullptr,
                CustomUI* registry = nullptr);
    ~DeviceStore() override;

    // Lists the devices of the roots; each device once.
    void init() override;
    // Lists again: rows still there keep their entries, the others go.
    void refresh() override;
    bool kindFlag() const override { return false; }
    // Imports the sidecar metadata of the entry's clip before its row is shown.
    void prepareRow(AssetEntry* entry) override;
    void entryInserted(AssetEntry* entry) override;

    QList<Device*> devices() const { return m_devices; }
    const QList<Quarn::CustomMetaDataFieldData>& templateFields() const { return m_templateFields; }

public slots:
    void onTemplateChanged();
    void onDeviceRemoved(Device* device);

private:
    void loadTemplateFields();
    // Lists the device's clips, adding what its card could not tell of them to notices.
    void addDevice(Device* device, QStringList* notices);
    Quarn::ClipPtr clipForStructureAsset(const SingleClipStructureAsset& asset, Device* device);
    // The row of a card's clip, with what the card could not tell of it, added to notices too.
    AssetEntry* entryForClip(const Quarn::ClipPtr& clip, const QString& path, Device* device, QStringList* notices);
    void addSpannedClip(const SpannedClipStructureAsset& asset, Device* device, QStringList* notices);
    void importSidecarMetaData(const Quarn::ClipPtr& clip);
    CustomUI* registry() const;

    QList<QDir> m_roots;
    QList<Quarn::CustomMetaDataFieldData> m_templateFields;
    QList<Device*> m_devices;
    DevicesMonitor* m_monitor;
    CustomUI* m_registry;
};
