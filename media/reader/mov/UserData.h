#pragma once

#include "core/binary/Reader.h"
#include "media/reader/mov/MovAtoms.h"

#include <QtCore/QMap>
#include <QtCore/QString>

namespace Mov {

// The text items of a movie's user data atom ("udta"): the QuickTime items whose type begins
// with the byte A9 (shown as ©), such as ©nam, ©trk and ©cmt.
class UserData
{
public:
    explicit UserData(Binary::Reader udta);
    virtual ~UserData();

    // The stored text; a null string when the type has none.
    QString text(const AtomType& type) const { return m_texts.value(type); }

private:
    static QString readText(Binary::Reader item);

    QMap<AtomType, QString> m_texts;
};

} // namespace Mov
