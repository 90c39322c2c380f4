#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/asset/Field.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <memory>

class MediaFileSet;

namespace Quarn {

class ClipData;
class FileLocationData;
class ImageEssenceData;

// The one process-wide map from database ids to live assets. It hands out exactly one live object
// per id, applies the changes other clients make, and runs every registered asset's update on its
// update thread every 2000 ms. It holds weak references only: an asset leaves it in its destructor.
// Every list has its own lock, and no lock is held while the register calls into an asset.
class AssetRegister : public QObject
{
    Q_OBJECT

public:
    // Builds the register, starts its update thread, publishes it and builds the generator.
    static void create();
    // Tears down the generator, then the register; instance() is null afterwards.
    static void destroy();
    static AssetRegister* instance();

    ~AssetRegister() override;

    // Stops the update thread's loop; removals are ignored from now on.
    void shutdown();

    // Registration, called by the kinds' constructors and destructors. A second add of one object
    // warns and changes nothing; a removal waits while the asset's update runs elsewhere.
    void addImpl(Quarn::Clip* clip);
    void removeImpl(Quarn::Clip* clip);
    void addFile(Quarn::File* file);
    void removeFile(Quarn::File* file);
    void addImage(Quarn::Image* image);
    void removeImage(Quarn::Image* image);
    void addSequence(Quarn::Sequence* sequence);
    void removeSequence(Quarn::Sequence* sequence);
    // A registered clip's id or local file changed: its index entries follow.
    void clipKeysChanged(Quarn::Clip* clip, int oldClipId);
    // A registered sequence got its id from the server.
    void sequenceKeysChanged(Quarn::Sequence* sequence, int oldSequenceId);

    Quarn::ClipPtr clipById(int clipId) const;
    Quarn::ClipPtr clipByAssetId(int assetId) const;
    Quarn::ClipPtrList clipsByCaptureId(int captureId) const;
    Quarn::FilePtr fileById(int fileId) const;
    Quarn::FilePtr fileByAssetId(int assetId) const;
    Quarn::ImagePtr imageById(int imageId) const;
    Quarn::ImagePtr imageByAssetId(int assetId) const;
    Quarn::SequencePtr sequenceById(int sequenceId) const;

    // Lookup or create: one live object per id even when several threads ask at once. created tells
    // whether the object returned is new.
    Quarn::ClipPtr clipForData(const Quarn::ClipData& record, bool* created = nullptr);
    Quarn::ClipPtr clipForFiles(const MediaFileSet& files, bool* created = nullptr);
    Quarn::ClipPtr clipForId(int clipId, bool* created = nullptr);
    Quarn::FilePtr fileForData(const Quarn::FileLocationData& record, bool* created = nullptr);
    Quarn::FilePtr fileForId(int fileId, bool* created = nullptr);
    Quarn::ImagePtr imageForData(const Quarn::ImageEssenceData& record, bool* created = nullptr);
    Quarn::ImagePtr imageForId(int imageId, bool* created = nullptr);
    Quarn::SequencePtr sequenceForId(int sequenceId, bool* created = nullptr);

    // Message handlers' operations, on the main thread.
    void invalidateClip(int clipId);
    void regenerateAsset(int assetId);
    void refreshSequence(int sequenceId);
    void setSequenceOwner(int sequenceId, const QString& ownerName);
    void notifyFilesChanged();
    void notifySequenceChanged(int sequenceId);

    // Live clips, files, images and sequences registered now.
    int clipCount() const;
    int fileCount() const;
    int imageCount() const;
    int sequenceCount() const;
    // Whether the clip id is in the capturing list.
    bool isCapturing(int clipId) const;
    // Runs one update pass on the calling thread; the update thread does this every 2000 ms.
    void runUpdatePass();

signals:
    // Declared for listeners; the register never emits it.
    void valueChanged(int clip_id, Quarn::Field field, QVariant value);
    void filesChanged();
    void sequenceChanged(int sequence_db_id);

public slots:
    void updateClipMetaData(int clip_meta_id, Quarn::Field f, QVariant value);
    void updateClipCaptureMetaData(int clip_capture_id, Quarn::Field f, QVariant value);
    void updateAssetMetaData(int asset_id, Quarn::Field f, QVariant value);
    void updateAssetCustomMetaData(int asset_id, QString db_key, QVariant value);
    void setCapturingFiles(QList<int> fileIDs);

private:
    AssetRegister();

    Quarn::AssetPtr assetByAssetId(int assetId) const;

    class AssetRegisterPrivate;
    std::unique_ptr<AssetRegisterPrivate> d;
};

} // namespace Quarn
