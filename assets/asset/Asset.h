#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/asset/Field.h"
#include "core/async/UpdateThreadItem.h"

#include <QtCore/QObject>
#include <QtCore/QSharedData>
#include <QtGui/QImage>

#include <atomic>

class QMutex;

namespace Quarn {

class AssetData;

// When the data of an asset looked up by id is read: now, on the calling thread, or queued for the
// asset generator.
enum class Load { Queued = 0, Now = 1 };

// The live, shared object of one database asset (clip, file, image or sequence). Every holder of
// the same asset shares the one object and hears of each change through valueChanged. Held only
// through the pointer types of AssetPtr.h; the register keeps weak references.
class Asset : public QObject, public QSharedData, public UpdateThreadItem
{
    Q_OBJECT

public:
    enum GenerateResult { GenerateNone = 0, GenerateAgain = 1, GenerateDone = 2 };

    ~Asset() override;

    // Fills in the asset's data; run by the generator's pool threads or at once by a caller.
    virtual GenerateResult generate() = 0;
    // Queues the asset for generation unless a generation is pending already.
    virtual void requestGenerate(bool toHead = false);
    virtual bool isValid() const;
    // Clears the valid flag; emits FieldMediaData when it was set.
    virtual void invalidate() = 0;
    // A debug text: the kind's word and what names it.
    virtual QString description() const = 0;
    virtual QString displayName() const = 0;
    // The asset record's thumbnail, fetched on the calling thread the first time (blocking).
    virtual QImage thumbnail();
    // Stores the image without comparing.
    virtual void setThumbnail(const QImage& image, int source);
    // The record in place: readers that may meet a concurrent change hold recordLock().
    virtual const AssetData& assetData() const = 0;
    virtual AssetData& assetData() = 0;
    virtual int statusFlags() const = 0;

    // Emits valueChanged, and the relay's assetChanged while a watcher counts the asset.
    void emitValueChanged(Quarn::Field field);
    // Watchers of the relay: each counts the asset once while it wants its changes there.
    void addChangeWatcher() { m_changeWatchers.fetch_add(1); }
    void removeChangeWatcher() { m_changeWatchers.fetch_sub(1); }
    int changeWatchers() const { return m_changeWatchers.load(); }
    bool connectValueChanged(QObject* receiver, const char* slot);
    bool disconnectValueChanged(QObject* receiver, const char* slot);

    bool generatePending() const { return m_generatePending.load(); }
    int changeCount() const { return m_changeCount.load(); }

    void setComment(const QString& comment, int source);
    void setCustomValue(const QString& key, const QVariant& value, int source);

    // The lock that guards the kind's record: the clip's asset lock, else the update lock.
    virtual QMutex* recordLock() const;

    // Adds a reference unless the asset is already being destroyed (its count reached 0). Used by the
    // register, which sees assets only through weak references.
    bool tryRef() const;
    // Whether the register holds it; a registered asset leaves the register in its destructor.
    bool isRegistered() const { return m_registered.load(); }

signals:
    void valueChanged(Quarn::Field field);

protected:
    friend class AssetDataGenerator;

    Asset();

    void setGeneratePending(bool pending) { m_generatePending.store(pending); }
    // Sets the flag and answers whether it was clear before.
    bool claimGeneratePending() { return !m_generatePending.exchange(true); }
    void incrementChangeCount() { m_changeCount.fetch_add(1); }
    // update() of a kind whose one edited part is the asset record: sends its marked fields under
    // recordLock(), and a request made counts as a change and emits FieldMediaData.
    void pushAssetRecord();
    // The sending part of pushAssetRecord alone, for a kind that sends other parts of its record beside it:
    // true when a request was made.
    bool sendAssetRecord();
    // Fetches a thumbnail by name; a 404 gives the black placeholder.
    static QImage fetchThumbnail(const QString& name);
    // The data of an asset just made for an id, loaded now or queued on the generator. The one way
    // files and images of an id are filled.
    static void loadNewAsset(const AssetPtr& asset, Load load);

private:
    // Changes the record through the function while holding the update lock and the record lock,
    // runs update, and emits the field; nothing when the function answers false (no change).
    template <typename Change> void changeRecord(Quarn::Field field, Change change);

    friend class AssetRegister;

    std::atomic<bool> m_registered{false};
    std::atomic<bool> m_generatePending{true};
    std::atomic<int> m_changeCount{0};
    std::atomic<int> m_changeWatchers{0};
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::AssetPtr)
