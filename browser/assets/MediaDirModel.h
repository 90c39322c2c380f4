#pragma once

#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QFileSystemModel>

class DevicesMonitor;

// The folders of this machine for the folder pane: folders only (no files, no "." and ".."), network
// drives named "label(path)" with the server picture, device roots with the device picture and the card
// kind in front of their name, and the folder pictures marking the current folder. The roots are "/"
// and the mount points of network drives and devices. A drive's network flag and name are read once
// and kept for the model's life.
class MediaDirModel : public QFileSystemModel
{
public:
    // The devices monitor that knows the cards (the process-wide one when null).
    explicit MediaDirModel(QObject* parent = nullptr, DevicesMonitor* monitor = nullptr);
    ~MediaDirModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Qt::UserRole makes the index the current folder (the value is not used) and emits nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // True when the folder is the root of a known device, or a card layout is found in it (which adds it
    // as a device).
    bool checkDevice(const QModelIndex& index);
    QModelIndex currentFolder() const { return m_current; }

private:
    DevicesMonitor* monitor() const;
    bool isRootFolder(const QString& path) const;
    bool isNetworkRoot(const QString& path) const;
    QString rootName(const QString& path) const;

    DevicesMonitor* m_monitor;
    QPersistentModelIndex m_current;
    mutable QHash<QString, bool> m_networkDrives;
    mutable QHash<QString, QString> m_rootNames;
    mutable bool m_drivesRead = false;
    mutable QHash<QString, QString> m_driveLabels;
};
