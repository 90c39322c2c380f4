#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

namespace Cache {

// The identifier of a proxy file: the name-based uuid (version 5) of its URL's fully decoded path, so
// that one path on two servers is one file. Null for a URL without a path.
QUuid proxyFileId(const QString& url);

} // namespace Cache
