/*
 * Counts the users of the DNxHR SDK in one process-wide record and runs the SDK's initialise and
 * finalise calls under that record's mutex, so that two threads cannot overlap them. Each init()
 * has to be paired with one release().
 */
#include "media/reader/decoding/avid/AvidDNxHDCodec.h"

#include "media/reader/decoding/DecoderLogging.h"
#include "media/reader/decoding/mainconcept/standin/dnxhr.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace Media {

namespace {

struct DnxSdkUse
{
    QMutex lock;
    int status = -1;
    int users = 0;
};

DnxSdkUse& dnxSdkUse()
{
    static DnxSdkUse use;
    return use;
}

} // namespace

void AvidDNxHDCodec::init()
{
    DnxSdkUse& use = dnxSdkUse();
    qCDebug(lcDecoder) << "aviddnxhd_global_init_lock: " << static_cast<const void*>(&use.lock);
    QMutexLocker locker(&use.lock);
    ++use.users;
    // The use is counted even when this fails, so the caller owes a release() either way.
    if (use.status != 0) {
        use.status = DNX_Initialize();
        if (use.status != 0)
            qCWarning(lcDecoder) << "AvidDNxHDCodec::init: failed to DNX_Initialize:" << use.status;
    }
}

void AvidDNxHDCodec::release()
{
    DnxSdkUse& use = dnxSdkUse();
    qCDebug(lcDecoder) << "aviddnxhd_global_init_lock: " << static_cast<const void*>(&use.lock);
    QMutexLocker locker(&use.lock);
    --use.users;
    if (use.users == 0 && use.status == 0) {
        DNX_Finalize();
        use.status = -1;
    }
}

} // namespace Media
