#include "assets/store/StoreFactories.h"

#include "assets/AssetsLogging.h"
#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QDebug>

namespace {

AssetDataStore* missingStore(const char* function, const char* kind)
{
    qCWarning(Assets::lcStore) << function << "- no" << kind << "store in this build";
    return nullptr;
}

} // namespace

AssetDataStore* makeDeviceStore(const QList<QDir>&, QObject*)
{
    return missingStore("makeDeviceStore", "device");
}

AssetDataStore* makeDirectoryStore(const QDir&, QObject*)
{
    return missingStore("makeDirectoryStore", "directory");
}

AssetDataStore* makeMediaSpaceStore(const Quarn::MediaSpaceData&, QObject*)
{
    return missingStore("makeMediaSpaceStore", "search");
}

AssetDataStore* makeSearchStore(const Search::Description&, QObject*)
{
    return missingStore("makeSearchStore", "search");
}
