/*
 * Inserts proxy file rows and their links to clips, and gives back the new ids. Both functions
 * test their input, then run their statement through insertedID, with -1 as the common sign of
 * failure. The file row must come first, because the link needs its id.
 */
#include "database/proxy/ProxyRows.h"

#include "database/DatabaseLogging.h"
#include "database/query/Queries.h"
#include "media/values/ValueNames.h"

#include <QtCore/QDebug>

namespace Database::ProxyRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

int insertedID(const QString& statement, const QList<QVariant>& values)
{
    int id = -1;
    // The new id comes back through the last argument and is used only when the insert succeeded.
    if (!executeInsertQuery(statement, connectionName, values, &id))
        return -1;
    return id;
}

} // namespace Database::ProxyRowsInternal

namespace Quarn::ProxyFile {

int addProxyFile(const QString& fileName, int proxyKind)
{
    if (fileName.isEmpty() || proxyKind == 0) {
        qCWarning(Database::lcRows) << "Quarn::ProxyFile::addProxyFile: bad inputs " << fileName
                                    << proxyKindName(proxyKind);
        // No statement has run at this point, so a rejected call leaves no row.
        return -1;
    }
    return Database::ProxyRowsInternal::insertedID(
        QStringLiteral("INSERT INTO corvanel.proxy_files (filename, version, source, type) VALUES (?, ?, ?, ?)"),
        {fileName, 2, 1, proxyKindName(proxyKind)});
}

} // namespace Quarn::ProxyFile

namespace Quarn {

int linkFileToProxy(int clipID, int proxyFileID)
{
    // The result of addProxyFile can be passed straight on: its -1 ends here, before a link is
    // written.
    if (clipID == -1 || proxyFileID == -1) {
        qCWarning(Database::lcRows) << "Quarn::linkFileToProxy: invalid ids:" << clipID << proxyFileID;
        return -1;
    }
    return Database::ProxyRowsInternal::insertedID(
        QStringLiteral("INSERT INTO corvanel.link_clips_proxies (clip_id, proxy_file_id) VALUES (?, ?)"),
        {clipID, proxyFileID});
}

} // namespace Quarn
