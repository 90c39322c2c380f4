#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDebug;

namespace Media {

// The field order of pictures. Value 2 has no name of its own and counts as progressive; values
// outside the enumeration may arrive from streams and files and have the text "error".
enum class Dominance : qint32 { Undefined = 0, Progressive = 1, TopFieldFirst = 3, BottomFieldFirst = 4 };

// True for 1 and 2.
constexpr bool isProgressiveScan(Dominance dominance)
{
    return dominance == Dominance::Progressive || qint32(dominance) == 2;
}
constexpr bool isInterlaced(Dominance dominance)
{
    return dominance == Dominance::TopFieldFirst || dominance == Dominance::BottomFieldFirst;
}
// "undefined", "progressive", "top field first", "bottom field first"; any other value "error".
QString dominanceName(Dominance dominance);
// The reverse of dominanceName for the three named field orders; Undefined for any other text.
Dominance dominanceFromName(const QString& text);

} // namespace Media

QDebug operator<<(QDebug debug, Media::Dominance dominance);

Q_DECLARE_METATYPE(Media::Dominance)
