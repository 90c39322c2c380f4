#pragma once

#include "assets/store/AssetDataStore.h"

#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>

class DirectoryMonitorQFS;

// The media files of one local directory as clip rows, kept current while files are copied into it
// or deleted from it. Main thread.
class DirectoryStore : public AssetDataStore
{
    Q_OBJECT

public:
    explicit DirectoryStore(QObject* parent = nullptr);
    ~DirectoryStore() override;

    // Set once, before init.
    void setDirectory(const QDir& directory) { m_directory = directory; }
    QDir directory() const { return m_directory; }
    // Null before init and for a directory that does not exist.
    DirectoryMonitorQFS* monitor() const { return m_monitor.get(); }

    // Lists the media files in code-unit order of their names and starts watching; once per store.
    void init() override;
    void insertEntry(AssetEntry* entry) override;
    // A file whose clip could not be made: its name and why become one of the store's notices.
    void entryLeftOut(AssetEntry* entry) override;
    void entryInserted(AssetEntry* entry) override;

public slots:
    // A file arrived: it becomes a row once its clip is valid, when it passes the same media test as
    // the first listing.
    void onFileAdded(const QString& name);
    // Removes the rows of the file's clip.
    void onFileRemoved(const QString& name);

private:
    // Drops the notice of a file once it is listed or gone.
    void forgetLeftOut(const QString& name);

    QDir m_directory;
    // The notices of the files left out, by file name, in name order.
    QMap<QString, QString> m_leftOut;
    std::unique_ptr<DirectoryMonitorQFS> m_monitor;
};
