#pragma once

#include <QtCore/QString>

// The proxy files of clips: a row in corvanel.proxy_files and its link to the clip.
namespace Quarn::ProxyFile {

// The id of the new proxy_files row (version 2, source 1, the kind's name as type); -1 on failure or for
// an empty name or kind 0.
int addProxyFile(const QString& fileName, int proxyKind);

} // namespace Quarn::ProxyFile

namespace Quarn {

// The id of the new link row; -1 on failure or when either id is -1.
int linkFileToProxy(int clipID, int proxyFileID);

} // namespace Quarn
