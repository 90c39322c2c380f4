/*
 * Builds the asset stores and returns them as their base class, parented to the object passed in.
 * A media space gets a SearchStore too, through a description made from the space.
 */
#include "assets/store/StoreFactories.h"

#include "assets/store/DeviceStore.h"
#include "assets/store/DirectoryStore.h"
#include "assets/store/SearchStore.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "search/description/Description.h"

AssetDataStore* makeDeviceStore(const QList<QDir>& folders, QObject* parent)
{
    return new DeviceStore(folders, parent);
}

AssetDataStore* makeDirectoryStore(const QDir& directory, QObject* parent)
{
    auto* store = new DirectoryStore(parent);
    store->setDirectory(directory);
    return store;
}

AssetDataStore* makeMediaSpaceStore(const Quarn::MediaSpaceData& space, QObject* parent)
{
    return makeSearchStore(Search::Description(space), parent);
}

AssetDataStore* makeSearchStore(const Search::Description& description, QObject* parent)
{
    auto* store = new SearchStore(parent);
    // Must come before init, which is left to the caller: no search runs yet.
    store->setDescription(description);
    return store;
}
