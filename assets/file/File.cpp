/*
 * Keeps a file's location record behind a mutex, with an atomic flag beside it that tells whether
 * the record can be relied on. Files are looked up or made through the asset register when there
 * is one, and stand alone otherwise. A file made from an id starts with a record holding just that
 * id, which generate() later replaces with the service's answer.
 */
#include "assets/file/File.h"

#include "assets/AssetsLogging.h"
#include "assets/register/AssetRegister.h"
#include "records/file/FileLocationData.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

#include <atomic>

namespace Quarn {

class File::FilePrivate
{
public:
    mutable QMutex lock;
    // Atomic so that isValid() can be asked without the lock, even by a thread that already holds
    // it.
    std::atomic<bool> valid{false};
    FileLocationData record;
};

namespace {

FileLocationData recordWithFileId(int fileId)
{
    FileLocationData record;
    record.fileData().setFileID(fileId);
    return record;
}

} // namespace

File::File(const FileLocationData& record)
    : File(record, true, Registration::Self)
{}

File::File(int fileId)
    : File(recordWithFileId(fileId), false, Registration::Self)
{}

File::File(const FileLocationData& record, bool valid, Registration registration)
    : d(std::make_unique<FilePrivate>())
{
    d->record = record;
    d->valid = valid;
    if (valid)
        setGeneratePending(false);
    // With ByRegister the object does not add itself; that value is reachable only from this class
    // and its friend, the register.
    if (registration == Registration::Self)
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->addFile(this);
}

File::~File()
{
    disconnect();
    if (isRegistered())
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->removeFile(this);
}

FilePtr File::fileForId(int fileId, Load load)
{
    AssetRegister* assetRegister = AssetRegister::instance();
    // Stays true when there is no register, so that a file made directly here is loaded as well.
    bool created = true;
    FilePtr file = assetRegister ? assetRegister->fileForId(fileId, &created) : FilePtr(new File(fileId));
    if (created)
        loadNewAsset(file, load);
    return file;
}

FilePtr File::fileFromData(const FileLocationData& record)
{
    if (AssetRegister* assetRegister = AssetRegister::instance())
        return assetRegister->fileForData(record);
    return FilePtr(new File(record));
}

int File::fileId() const
{
    QMutexLocker locker(&d->lock);
    return d->record.fileID();
}

const FileLocationData& File::fileData() const
{
    return d->record;
}

FileLocationData File::fileDataCopy() const
{
    QMutexLocker locker(&d->lock);
    return d->record;
}

void File::setFileData(const FileLocationData& record)
{
    QMutexLocker locker(&d->lock);
    d->record = record;
}

// The request runs before either lock is taken, so readers are not held up by the service. The
// change is announced after a failure too, because the valid flag may have dropped.
Asset::GenerateResult File::generate()
{
    setGeneratePending(false);
    const int id = fileId();
    const FileLocationData answer = QuarnAPI::client()->getFileLocations(id);
    {
        // The update lock is taken before the record lock; code that needs both must keep this
        // order to avoid a deadlock.
        QMutexLocker updateLocker(updateLock());
        QMutexLocker locker(&d->lock);
        // A failed request answers an empty record: the old one stays and the file is not valid.
        const bool loaded = answer.fileID() == id && id > 0;
        if (loaded)
            d->record = answer;
        else
            qCWarning(Assets::lcAsset) << "File::generate: failed to load file" << id;
        d->valid = loaded;
    }
    // Both locks are released by now, so a slot that calls fileId() or displayName() does not
    // block on the record lock.
    incrementChangeCount();
    emitValueChanged(FieldMediaData);
    return GenerateDone;
}

bool File::isValid() const
{
    return d->valid;
}

void File::invalidate()
{
    // The exchange lets only the call that turns the flag off emit; repeated calls stay silent.
    if (d->valid.exchange(false))
        emitValueChanged(FieldMediaData);
}

QString File::description() const
{
    return QStringLiteral("FILE ") + QString::number(fileId());
}

QString File::displayName() const
{
    QMutexLocker locker(&d->lock);
    const QString path = d->record.path();
    // Only the last suffix is cut: "/a/shot.v2.mov" gives "shot.v2".
    return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

QImage File::thumbnail()
{
    return QImage();
}

const AssetData& File::assetData() const
{
    return d->record.fileData().assetData();
}

AssetData& File::assetData()
{
    return d->record.fileData().assetData();
}

int File::statusFlags() const
{
    QMutexLocker locker(&d->lock);
    return d->record.statusFlags();
}

// The mutex is not recursive: a thread holding it must read through fileData() or assetData(),
// since fileId() and fileDataCopy() would lock it again and hang.
QMutex* File::recordLock() const
{
    return &d->lock;
}

bool File::update()
{
    pushAssetRecord();
    return true;
}

} // namespace Quarn
