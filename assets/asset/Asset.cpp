/*
 * Gives live assets their shared behaviour: guarded edits of the record, the push of edited fields
 * to the server, change signals, generation requests and thumbnail loading. A setter goes through
 * changeRecord, which takes the update lock first and the record lock inside it, changes the
 * record, calls update() and emits the field once its locks are released. Values from the server
 * lose their edit mark before update() runs, so they are not sent back.
 */
#include "assets/asset/Asset.h"

#include "assets/AssetsLogging.h"
#include "assets/asset/AssetChangeRelay.h"
#include "assets/asset/EditedFields.h"
#include "assets/asset/RecordPush.h"
#include "assets/asset/ThumbnailFetch.h"
#include "assets/generator/AssetDataGenerator.h"
#include "records/asset/AssetData.h"
#include "services/json/JSONClient.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QMutex>

namespace Quarn {

namespace {

// Locks the asset's record lock unless it is the update lock, which the caller holds already.
class RecordUnderUpdateLock
{
public:
    explicit RecordUnderUpdateLock(const Asset* asset)
        : m_lock(asset->recordLock() == asset->updateLock() ? nullptr : asset->recordLock())
    {
        if (m_lock)
            m_lock->lock();
    }
    ~RecordUnderUpdateLock()
    {
        if (m_lock)
            m_lock->unlock();
    }
    RecordUnderUpdateLock(const RecordUnderUpdateLock&) = delete;
    RecordUnderUpdateLock& operator=(const RecordUnderUpdateLock&) = delete;

private:
    QMutex* m_lock;
};

} // namespace

Asset::Asset()
{
    // Queued connections can carry a Quarn::Field only once the type is registered, so this runs
    // before the asset can emit.
    Assets::registerAssetMetaTypes();
}

Asset::~Asset() = default;

void Asset::requestGenerate(bool toHead)
{
    // The pending flag starts out set, so a request on a new asset does nothing until the flag has
    // been cleared.
    if (!claimGeneratePending())
        return;
    AssetDataGenerator* generator = AssetDataGenerator::instance();
    if (!generator) {
        qCWarning(Assets::lcAsset) << "Asset::requestGenerate: no generator for" << description();
        // Gives the claim back, or later requests would be turned away.
        setGeneratePending(false);
        return;
    }
    generator->submitAsset(AssetPtr(this), toHead);
}

bool Asset::isValid() const
{
    return true;
}

QMutex* Asset::recordLock() const
{
    return updateLock();
}

bool Asset::sendAssetRecord()
{
    return Assets::pushMarkedFields(
        recordLock(), [this]() -> AssetData& { return assetData(); },
        [](const AssetData& asset) { return asset.assetID() > 0; },
        [](AssetData& asset) { return QuarnAPI::client()->updateAssetData(asset); },
        [this](const AssetData& sent) { return Assets::refusedEdit(displayName(), sent); }, Assets::carriesPicture,
        Assets::forgetUnsentPicture);
}

void Asset::pushAssetRecord()
{
    if (sendAssetRecord()) {
        incrementChangeCount();
        emitValueChanged(FieldMediaData);
    }
}

bool Asset::tryRef() const
{
    // Adds one only if the count is still the one read. If it was 1 and another thread drops it to
    // 0 in between, the exchange fails, the reload gives 0 and the answer is false; a plain
    // increment would revive an asset under destruction. On true the caller owns the added
    // reference.
    int count = ref.loadAcquire();
    while (count > 0) {
        if (ref.testAndSetOrdered(count, count + 1))
            return true;
        count = ref.loadAcquire();
    }
    return false;
}

void Asset::loadNewAsset(const AssetPtr& asset, Load load)
{
    // Submits directly, since requestGenerate would find the pending flag of a new asset set and
    // do nothing.
    if (load == Load::Now)
        asset->generate();
    else if (AssetDataGenerator* generator = AssetDataGenerator::instance())
        generator->submitAsset(asset, false);
}

QImage Asset::fetchThumbnail(const QString& name)
{
    return Assets::fetchThumbnail(name);
}

QImage Asset::thumbnail()
{
    QString name;
    {
        QMutexLocker locker(recordLock());
        const AssetData& record = assetData();
        if (record.thumbnail().isEmpty() || !record.thumbnailImage().isNull())
            return record.thumbnailImage();
        name = record.thumbnail();
    }
    // Fetched without holding the record lock, since the download blocks. Two threads may fetch
    // the same picture; the first to store it wins.
    const QImage image = fetchThumbnail(name);
    QMutexLocker locker(recordLock());
    AssetData& record = assetData();
    // Another thread may have fetched it meanwhile, or the reference changed: keep what is there.
    if (record.thumbnail() == name && record.thumbnailImage().isNull()) {
        record.setThumbnailImage(image);
        // A fetched picture is no edit, so it must not stay marked for sending.
        record.unmarkFieldSet(AssetData::FieldThumbnail);
    }
    return record.thumbnailImage();
}

template <typename Change> void Asset::changeRecord(Quarn::Field field, Change change)
{
    {
        QMutexLocker updateLocker(updateLock());
        {
            RecordUnderUpdateLock recordLocker(this);
            if (!change(assetData()))
                return;
        }
        // Runs after the record lock is released, if that is a separate one, but still under the
        // update lock.
        update();
    }
    emitValueChanged(field);
}

void Asset::setThumbnail(const QImage& image, int source)
{
    changeRecord(FieldThumbnail, [&](AssetData& record) {
        record.setThumbnailImage(image);
        if (source == SourceServer)
            record.unmarkFieldSet(AssetData::FieldThumbnail);
        return true;
    });
}

void Asset::setComment(const QString& comment, int source)
{
    changeRecord(FieldComment, [&](AssetData& record) {
        if (record.comment() == comment)
            return false;
        record.setComment(comment);
        if (source == SourceServer)
            record.unmarkFieldSet(AssetData::FieldComment);
        return true;
    });
}

void Asset::setCustomValue(const QString& key, const QVariant& value, int source)
{
    changeRecord(FieldCustom, [&](AssetData& record) {
        if (record.customValue(key) == value)
            return false;
        record.setCustomValue(key, value);
        // Only this key loses its mark; unsent edits of other keys keep theirs.
        if (source == SourceServer)
            record.unmarkCustomKeySet(key);
        return true;
    });
}

void Asset::emitValueChanged(Quarn::Field field)
{
    emit valueChanged(field);
    if (m_changeWatchers.load() > 0)
        emit AssetChangeRelay::instance()->assetChanged(this, field);
}

bool Asset::connectValueChanged(QObject* receiver, const char* slot)
{
    if (!receiver) {
        qCWarning(Assets::lcAsset) << "Asset::connectValueChanged - no target for connection to" << slot;
        return false;
    }
    if (!connect(this, SIGNAL(valueChanged(Quarn::Field)), receiver, slot, Qt::AutoConnection)) {
        qCWarning(Assets::lcAsset) << "Asset::connectValueChanged - failed to connect";
        return false;
    }
    return true;
}

bool Asset::disconnectValueChanged(QObject* receiver, const char* slot)
{
    // QObject::disconnect takes a null receiver with a null slot as any receiver, which would cut
    // off everyone listening to this signal.
    if (!receiver) {
        qCWarning(Assets::lcAsset) << "Asset::disconnectValueChanged - no target for connection to" << slot;
        return false;
    }
    return disconnect(this, SIGNAL(valueChanged(Quarn::Field)), receiver, slot);
}

} // namespace Quarn
