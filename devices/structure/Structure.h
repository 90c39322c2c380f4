#pragma once

#include "core/util/Counter.h"
#include "media/stream/FileMetadata.h"

#include <QtCore/QDir>
#include <QtCore/QExplicitlySharedDataPointer>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSharedData>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <mutex>

class Structure;
class StructureAsset;
class StructureLocation;

// Structures are reference-counted and never copied: copies of the pointer share one object, which
// goes with the last of them. The count is atomic, so a pointer may be handed to another thread.
using StructurePtr = QExplicitlySharedDataPointer<Structure>;
using StructureAssetPtr = QSharedPointer<StructureAsset>;

// What a card tells of its medium; each layout fills it.
struct DeviceInfo
{
    QString format; // display name of the card format
    QString model;
    QString serialNumber;
    QString discId; // the user disc id
    int cardIndex = 1; // 1-based number of this card in a spanned set
    int cardCount = 1;
    bool slow = false; // clips are not fully scanned by default
};

// How the files of a camera card or folder belong together: where the clips are, which files make
// one clip, where a clip's metadata, title and proxy are. Every card layout derives from it.
//
// Walks: a structure's walk state lives in it, so the walking operations (assets, the validator's
// search) hold the walk locks of all its leaves for the whole walk; walks of one structure follow
// one another, also across threads. Absent results are empty texts, records, invalid values or null
// pointers with a warning; nothing throws.
class Structure : public QSharedData, public Counter<Structure>
{
public:
    class Validator
    {
    public:
        virtual ~Validator() = default;
        virtual bool isValid() = 0;
    };

    explicit Structure(const QDir& root);
    Structure();
    virtual ~Structure();

    Structure(const Structure&) = delete;
    Structure& operator=(const Structure&) = delete;

    virtual bool hasMedia() const;
    virtual bool isUnknown() const;
    virtual DeviceInfo deviceInfo() const = 0;
    virtual Media::FileMetadata clipMetaData(const QString& clipFile);
    virtual QString clipTitle(const QString& path);
    // What the card could not tell of the clip, in words for its user ("its sound files ... are not on
    // the card"); empty when nothing is amiss.
    virtual QString clipNotice(const QString& clipFile);
    virtual QString proxyFile(const QString& path);
    // The value an expression of the card XML (DeviceXML) gives in metaDataFile(path), converted to
    // the QMetaType type; invalid when there is no such file or value.
    virtual QVariant metaDataValue(const QString& path, const QString& expression, int type);
    virtual QString metaDataFile(const QString& path);
    // {has format, AssetIO::ImportExportFormat}
    virtual QPair<bool, int> formatCode() const;

    // The walk: hand out every file of the structure as a location. Callers hold walkLock().
    virtual void createWalker() = 0;
    virtual bool hasMoreLocations() const = 0;
    virtual StructureLocation nextLocation() = 0;
    virtual StructurePtr substructures() const = 0;
    virtual void setFilters(const QStringList& fileWhiteList, const QStringList& fileBlackList,
                            const QStringList& directoryBlackList);
    virtual StructureAssetPtr assetForLocation(const StructureLocation& location) = 0;

    virtual bool isPlainFolder() const;
    // This structure combined with other when both hold one recording set, else this structure.
    virtual StructurePtr combineWith(const StructurePtr& other);
    virtual QList<StructurePtr> leaves();

    virtual QVariant toVariant() const;
    virtual bool fromVariant(const QVariant& form);
    virtual QString typeName() const;
    virtual Validator* createValidator();

    QDir rootDir() const;
    StructurePtr self();

    // Every file of the structure once, clips grouped into one asset whichever of their files the walk
    // meets first; an asset is listed when its first file lies below the root (a recording spanning
    // cards by the card it starts on). A clip lacking files is listed file by file, with a warning
    // naming it. The order is not defined.
    QList<StructureAssetPtr> assets();
    // Whether the card is still there (a cached validator; true without one). A card whose root
    // folder is gone is not.
    bool validate();
    // This structure with other's leaves taken away; null when nothing is left.
    StructurePtr without(const StructurePtr& other);

    // True when path, with links resolved, lies at or below the root: card files that point
    // elsewhere count as missing.
    bool containsPath(const QString& path) const;

    // Locks the walk state of every leaf (in one order, so two walkers never deadlock).
    class WalkLock
    {
    public:
        explicit WalkLock(Structure& structure);
        ~WalkLock();
        WalkLock(const WalkLock&) = delete;
        WalkLock& operator=(const WalkLock&) = delete;
        // The distinct leaves locked: one walks no file twice, several may.
        int leafCount() const { return int(m_leaves.size()); }

    private:
        QList<StructurePtr> m_leaves;
    };

protected:
    void setRootDir(const QDir& root);
    // True when path lies below folder (the folder's absolute path, then a slash): "/media/CARD10"
    // is not below "/media/CARD1".
    static bool isBelow(const QString& path, const QDir& folder);
    static bool isBelow(const QString& path, const QString& folderPath);

private:
    QDir m_root;
    std::unique_ptr<Validator> m_validator;
    // std::mutex rather than QMutex: a thread sanitizer sees its hand-overs (Qt is not built for it).
    std::mutex m_walkMutex;
};

// The structures left over after combining first with each of others in turn, followed by the
// combined one.
QList<StructurePtr> combineAll(StructurePtr first, const QList<StructurePtr>& others);

// One file of a structure. Equal when the structure object and the path are equal.
class StructureLocation
{
public:
    StructureLocation() = default;
    StructureLocation(const StructurePtr& structure, const QString& path);
    virtual ~StructureLocation();
    StructureLocation(const StructureLocation&) = default;
    StructureLocation& operator=(const StructureLocation&) = default;

    const QString& path() const { return m_path; }
    StructurePtr structure() const { return m_structure; }
    bool isNull() const { return !m_structure; }
    QFileInfo fileInfo() const;

    bool operator==(const StructureLocation& other) const
    {
        return m_structure.data() == other.m_structure.data() && m_path == other.m_path;
    }
    bool operator!=(const StructureLocation& other) const { return !(*this == other); }

private:
    StructurePtr m_structure;
    QString m_path;
};

uint qHash(const StructureLocation& location, uint seed = 0);
