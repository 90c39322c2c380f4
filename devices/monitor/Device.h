#pragma once

#include "devices/structure/Structure.h"

#include <QtCore/QDir>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <mutex>

// One removable volume, a folder on it, or a folder named on the command line, with the card
// structure detected in it. Lives on the main thread; structure() may also be read from others.
class Device
{
public:
    explicit Device(const QDir& root);
    virtual ~Device();

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QDir rootDir() const { return m_root; }
    // Never null. Safe on any thread: the pointer keeps the structure alive for its holder.
    StructurePtr structure() const;

    QString format() const { return m_info.format; }
    QString model() const { return m_info.model; }
    QString serialNumber() const { return m_info.serialNumber; }
    QString discId() const { return m_info.discId; }
    int cardIndex() const { return m_info.cardIndex; }
    int cardCount() const { return m_info.cardCount; }
    bool slow() const { return m_info.slow; }
    bool fullPass() const { return m_fullPass; }
    void setFullPass(bool fullPass) { m_fullPass = fullPass; }

    QList<StructureAssetPtr> assets() const;
    Media::FileMetadata clipMetaData(const QString& path) const;
    QString clipTitle(const QString& path) const;
    QString clipNotice(const QString& path) const;
    QString proxyFile(const QString& path) const;
    QString metaDataFile(const QString& path) const;
    QPair<bool, int> formatCode() const;

    // The structure combined with other's; true when it changed (the information is read again).
    bool combineWith(Device* other);
    // The structure without other's leaves; true when it changed.
    bool separateFrom(Device* other);
    bool isValid() const;

private:
    void setStructure(const StructurePtr& structure);

    QDir m_root;
    DeviceInfo m_info;
    QString m_name;
    mutable std::mutex m_structureLock; // the pointer only: generator threads read it
    StructurePtr m_structure;
    bool m_fullPass = true;
};
