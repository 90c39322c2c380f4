/*
 * Derives a file's identifier from the path of its URL alone, so that host, port and query do not
 * change it.
 */
#include "playback/cache/ProxyFileId.h"

#include "core/util/UuidV5.h"

#include <QtCore/QUrl>

namespace Cache {

QUuid proxyFileId(const QString& url)
{
    static const QUuid nameSpace(QStringLiteral("bbb3e1d0-f2b8-4f82-85d9-03e619f3cb1a"));
    const QUrl parsed(url);
    const QString path = parsed.path(QUrl::FullyDecoded);
    if (!parsed.isValid() || path.isEmpty())
        return QUuid();
    return createUuidV5(nameSpace, path);
}

} // namespace Cache
