#pragma once

#include <QtCore/QDir>
#include <QtCore/QList>

class AssetDataStore;
class QObject;

namespace Quarn {
class MediaSpaceData;
}

namespace Search {
class Description;
}

// The stores the asset browser shows, each a child of the given parent.
AssetDataStore* makeDeviceStore(const QList<QDir>& folders, QObject* parent);
AssetDataStore* makeDirectoryStore(const QDir& directory, QObject* parent);
// A search store for all assets of the media space.
AssetDataStore* makeMediaSpaceStore(const Quarn::MediaSpaceData& space, QObject* parent);
AssetDataStore* makeSearchStore(const Search::Description& description, QObject* parent);
