#pragma once

#include <QtCore/QString>

// Where the servers keep resource files: each type in a folder of its own, sharded into
// sub-folders by two characters of the name ("proxy/proxy-34/abcd1234.mov").
class ResourceLocation
{
public:
    enum ResourceType { Proxy = 1, Images = 2, Aaf = 3, Shared = 4, Asset = 5, Transcript = 6 };

    // The type word, "/", the sharded folder and the name. A name too short to shard gives "/" and the name.
    static QString filePath(int resourceType, const QString& name);
    // The same without the leading type folder.
    static QString shardedFilePath(int resourceType, const QString& name);
    // A proxy file below the proxy root of the file service: "proxy-34/abcd1234.mov".
    static QString proxyFilePath(const QString& name) { return shardedFilePath(Proxy, name); }
    // "proxy", "images", "aaf", "shared", "asset", "transcript"; "unknown" with a warning for any other.
    static QString typeWord(int resourceType);
};
