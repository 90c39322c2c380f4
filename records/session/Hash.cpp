#include "records/session/Hash.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QList>

namespace Quarn {

namespace HashText {
const int DigestLength = 32;
}

Hash::Hash(int version, const QByteArray& hexDigest)
{
    if (version != Version1 && version != Version2 && version != Version4) {
        qCWarning(Records::lcSession) << "Quarn::Hash: unsupported hash version:" << version;
        return;
    }
    m_version = version;
    m_hash = hexDigest;
}

QByteArray Hash::toVersionedString() const
{
    if (!isValid())
        return QByteArray();
    switch (m_version) {
    case Version1:
        return m_hash;
    case Version2:
        return QByteArrayLiteral("1:") + m_hash;
    case Version4:
        return QByteArrayLiteral("2:") + m_hash;
    default:
        // The constructors admit no other version; a broken value is refused rather than ending the program.
        qCWarning(Records::lcSession) << "invalid hash version in Quarn::Hash::toVersionedString:" << m_version;
        return QByteArray();
    }
}

Hash Hash::fromVersionedString(const QByteArray& text)
{
    if (!text.contains(':') && text.size() == HashText::DigestLength)
        return Hash(Version1, text);
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 2) {
        qCWarning(Records::lcSession) << "Quarn::Hash::fromVersionedString: invalid string:" << Records::quoted(text);
        return Hash();
    }
    int version = NoHash;
    switch (parts.at(0).toInt()) {
    case 0:
        version = Version1;
        break;
    case 1:
        version = Version2;
        break;
    case 2:
        version = Version4;
        break;
    default:
        qCWarning(Records::lcSession) << "Quarn::Hash::fromVersionedString: unknown version:" << Records::quoted(text);
        return Hash();
    }
    if (parts.at(1).size() != HashText::DigestLength) {
        qCWarning(Records::lcSession) << "Quarn::Hash::fromVersionedString: hash was:" << parts.at(1).size()
                                      << "long.  Expected" << HashText::DigestLength << ":" << text;
        return Hash();
    }
    return Hash(version, parts.at(1));
}

} // namespace Quarn
