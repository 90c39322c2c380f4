/*
 * Builds the layer stack for media files and decides at each opening whether blocks already held
 * may still be used. The HTTP layer supplies validators describing the server's file; the file
 * layer keeps a copy of them beside its blocks, which is what a later run compares against.
 * addFile() does the comparison and then records the current validators, and releaseFile() records
 * them once more. Without a usable folder the stack has no file layer, and the recording does
 * nothing.
 */
#include "playback/cache/ProxyFilePrimaryCache.h"

#include "core/settings/Settings.h"
#include "playback/PlaybackLogging.h"
#include "playback/cache/FileLayer.h"
#include "playback/cache/HttpLayer.h"
#include "playback/cache/MemLayer.h"
#include "playback/cache/PrefetchLayer.h"
#include "playback/cache/ProxyCacheSettings.h"
#include "playback/cache/ProxyFileId.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Cache;

ProxyFilePrimaryCache::ProxyFilePrimaryCache()
{
    const ProxyCacheSettings::BuildValues values = ProxyCacheSettings::buildValues();
    addLayer(std::make_unique<HttpLayer>(values.blockSizeBytes, values.timeoutMs));
    QString folder;
    // cacheFolder() creates the folder as a side effect, so it is called only when a file layer is
    // wanted.
    if (values.fileCacheEnabled && values.fileBlocks != 0)
        folder = cacheFolder();
    if (!folder.isEmpty()) {
        qCDebug(lcCache) << "ProxyFilePrimaryCache: cache dir is" << folder;
        addLayer(std::make_unique<FileLayer>(folder, values.blockSizeBytes, values.fileBlocks));
    } else {
        qCDebug(lcCache) << "ProxyFilePrimaryCache: file cache disabled";
    }
    addLayer(std::make_unique<MemLayer>(values.blockSizeBytes, values.memBlocks));
    addLayer(std::make_unique<PrefetchLayer>(values.blockSizeBytes, values.prefetchBlocks));
}

ProxyFilePrimaryCache::~ProxyFilePrimaryCache() = default;

QString ProxyFilePrimaryCache::cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty()) {
        qCWarning(lcCache) << "ProxyFilePrimaryCache: could not find temp location";
        return QString();
    }
    const QString path = base + QStringLiteral("/proxy-cache");
    qCDebug(lcCache) << "ProxyFilePrimaryCache: cache dir is" << path;
    const QByteArray encoded = QFile::encodeName(path);
    // mkpath() makes only the parent; the last folder is left to mkdir(), which gives it mode 0700
    // from the start. A folder that already exists is no failure here, as the check below decides
    // whether it will do.
    if (!QDir().mkpath(base) || (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)) {
        qCWarning(lcCache) << "ProxyFilePrimaryCache: could not create path " << path;
        return QString();
    }
    // Blocks of the user's media must not be read or planted by others: the folder itself (not a link)
    // must be the user's and closed to everyone else.
    struct stat info;
    // lstat() does not follow a link, so a link fails the directory test. The mask 077 picks out
    // the rights of group and others: 0700 leaves 0 and passes, 0750 leaves 050 and is refused.
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 077) != 0) {
        qCWarning(lcCache) << "ProxyFilePrimaryCache: cache dir is not private to this user, not used:" << path;
        return QString();
    }
    if (!QFileInfo(path).isReadable()) {
        qCWarning(lcCache) << "ProxyFilePrimaryCache: cannot access path " << path;
        return QString();
    }
    return path;
}

QUuid ProxyFilePrimaryCache::urlToFileId(const QString& url)
{
    return proxyFileId(url);
}

void ProxyFilePrimaryCache::addFile(const QUuid& id, const QString& url)
{
    qCDebug(lcCache) << "PRIMARY:" << url;
    Cache::Cache::addFile(id, url);
    auto* http = findLayer<HttpLayer>();
    // Null when the constructor added no file layer.
    auto* files = findLayer<FileLayer>();
    // These settings are read at each opening, not with the build values, so a change applies to
    // the next file opened. An unconditional clear comes first because it makes any comparison
    // pointless.
    if (Settings::instance()->value(ProxyCacheSettings::clearCacheOnReload(), false, Settings::Level::Local).toBool()) {
        clearFile(id);
    } else if (http && http->lastValidators(id).size >= 0) {
        // Opened before in this run.
        if (Settings::instance()
                ->value(ProxyCacheSettings::clearCacheOnReloadIfChanged(), true, Settings::Level::Local)
                .toBool()
            && http->hasFileChanged(id))
            clearFile(id);
    } else if (http && files) {
        // The first opening in this run: blocks kept from an earlier one serve only the file they came from.
        const HttpLayer::Validators now = http->refreshValidators(id);
        if (files->holdsFile(id) && !now.confirm(files->validators(id))) {
            qCInfo(lcCache) << "ProxyFilePrimaryCache::addFile: the server's file changed since its blocks were kept;"
                            << "fetching it again:" << url;
            clearFile(id);
        }
    }
    // Must follow the comparison above: recorded earlier, the new validators would take the place
    // of the stored ones they are checked against.
    recordValidators(id);
}

void ProxyFilePrimaryCache::releaseFile(const QUuid& id)
{
    Cache::Cache::releaseFile(id);
    recordValidators(id);
}

void ProxyFilePrimaryCache::recordValidators(const QUuid& id)
{
    auto* http = findLayer<HttpLayer>();
    auto* files = findLayer<FileLayer>();
    if (!http || !files)
        return;
    const HttpLayer::Validators known = http->lastValidators(id);
    // A negative size means that nothing is known of the server's file yet; the validators already
    // stored then stay as they are.
    if (known.size >= 0)
        files->setValidators(id, known);
}
