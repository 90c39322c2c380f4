#include "assets/store/StoreFactories.h"

#include "assets/AssetsLogging.h"
#include "assets/store/SearchStore.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "search/description/Description.h"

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

AssetDataStore* makeMediaSpaceStore(const Quarn::MediaSpaceData& space, QObject* parent)
{
    return makeSearchStore(Search::Description(space), parent);
}

AssetDataStore* makeSearchStore(const Search::Description& description, QObject* parent)
{
    auto* store = new SearchStore(parent);
    store->setDescription(description);
    return store;
}
