/*
 * Looks up stream kinds in a constant table, handing out copies so that callers cannot alter the
 * shared entries.
 */
#include "media/values/DataKind.h"

#include <QtCore/QMap>

namespace Media {

// Each id stands twice in an entry, as map key and as constructor argument, and the two must
// agree.
DataKind DataKind::fromId(int id)
{
    // Made once on first use (thread-safe) and only read afterwards.
    static const QMap<int, DataKind> registry = {
        {1, DataKind(1, 0, QStringLiteral("unknown"))},
        {2, DataKind(2, 8, QStringLiteral("rawVbi8bit"))},
        {3, DataKind(3, 10, QStringLiteral("rawVbi10bit"))},
        {4, DataKind(4, 10, QStringLiteral("rawAnc10bit"))},
        {100, DataKind(100, 8, QStringLiteral("qtClosedCaptions"))},
        {101, DataKind(101, 8, QStringLiteral("qtCcCEA608"))},
        {102, DataKind(102, 8, QStringLiteral("qtCcCEA708"))},
        {200, DataKind(200, 10, QStringLiteral("matroxRaw10bit"))},
        {201, DataKind(201, 16, QStringLiteral("matroxAnc16bit"))},
        {300, DataKind(300, 8, QStringLiteral("mxfData"))},
    };
    // QMap::value() gives a default-constructed DataKind for a missing id and inserts nothing.
    return registry.value(id);
}

} // namespace Media
