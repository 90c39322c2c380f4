#pragma once

#include "core/filetype/FileType.h"
#include "devices/structure/LeafStructure.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>

#include <memory>

// True when folder holds a plain file (not hidden) matching one of the name filters (letter case
// ignored; no filters: any file). Stops at the first: a card folder may hold thousands.
bool folderHasFile(const QDir& folder, const QStringList& nameFilters = {});

// A layout whose clips lie in one folder.
class SimpleVideoFolder
{
public:
    virtual ~SimpleVideoFolder() = default;
    // The video folder exists and holds a file matching the name filters (letter case ignored).
    virtual bool hasVideo() const;
    virtual QDir videoFolder() const = 0;
    virtual QStringList videoNameFilters() const = 0;
};

// A leaf whose media files below the video folder are clips and every other file a single file.
class SimpleDeviceStructure : public LeafStructure, public SimpleVideoFolder
{
public:
    explicit SimpleDeviceStructure(const QDir& root);
    SimpleDeviceStructure();
    ~SimpleDeviceStructure() override;

    bool hasMedia() const override;
    // Also notes the video folder's path for the walk, so that each location does not look it up.
    void createWalker() override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    QString typeName() const override;

    virtual FileType mediaFileType() const = 0;

protected:
    // The root's sub-folder path, entered one folder at a time: a missing folder leaves the path at
    // the last one that exists.
    QDir enterFolders(const QStringList& names) const;
    // The video folder's absolute path as the current walk found it (looked up when no walk ran).
    QString walkVideoFolderPath() const;

private:
    // Whether files of the suffix are media, remembered for the last suffix of the walk. Called with
    // the walk lock held.
    bool isMediaSuffix(const QString& suffix);

    class SimpleDeviceStructurePrivate;
    std::unique_ptr<SimpleDeviceStructurePrivate> d;
};
