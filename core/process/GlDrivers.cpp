#include "core/process/GlDrivers.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <dlfcn.h>
#include <link.h>

namespace Core {

void keepGlDriversLoaded()
{
    QList<QByteArray> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const QByteArray path(info->dlpi_name);
            if (path.endsWith("_dri.so"))
                static_cast<QList<QByteArray>*>(found)->append(path);
            return 0;
        },
        &drivers);
    // Each open only adds the no-delete mark to a module already there (and a count never dropped).
    for (const QByteArray& path : qAsConst(drivers))
        dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace Core
