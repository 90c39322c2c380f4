/*
 * Translates field orders to fixed texts and back.
 */
#include "media/format/Dominance.h"

#include <QtCore/QDebug>

namespace Media {

QString dominanceName(Dominance dominance)
{
    // Switches on the number because values outside the enumeration can arrive; they reach the
    // default case.
    switch (qint32(dominance)) {
    case 0:
        return QStringLiteral("undefined");
    case 1:
        return QStringLiteral("progressive");
    case 3:
        return QStringLiteral("top field first");
    case 4:
        return QStringLiteral("bottom field first");
    default:
        return QStringLiteral("error");
    }
}

Dominance dominanceFromName(const QString& text)
{
    // The match is exact and case-sensitive. Both "undefined" and "error" end as Undefined, so an
    // unnamed value does not survive the round trip.
    if (text == QLatin1String("progressive"))
        return Dominance::Progressive;
    if (text == QLatin1String("top field first"))
        return Dominance::TopFieldFirst;
    if (text == QLatin1String("bottom field first"))
        return Dominance::BottomFieldFirst;
    return Dominance::Undefined;
}

} // namespace Media

QDebug operator<<(QDebug debug, Media::Dominance dominance)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << Media::dominanceName(dominance);
    return debug;
}
