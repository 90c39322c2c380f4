/*
 * Sends the request on the thread that runs the operation and takes the store's lock only to hand
 * over the list, before done() reports the end.
 */
#include "rpc/storage/GetMediaSpacesOp.h"

#include "assets/user/CurrentUser.h"
#include "rpc/storage/StorageStore.h"
#include "services/admin/AdminJSONClient.h"

#include <QtCore/QMutexLocker>

namespace Storage {

void GetMediaSpacesOp::run()
{
    const QList<Quarn::MediaSpaceData> spaces
        = Admin::JSONClient(Assets::CurrentUser::credentials()).getUserMediaSpaces();
    {
        QMutexLocker locker(&store()->lock);
        store()->fetched = spaces;
    }
    done();
}

} // namespace Storage
