#include "media/reader/mxf/Key.h"

#include "media/MediaLogging.h"

#include <QtCore/QMap>

namespace Mxf {

namespace KeyDictionary {

// Registrations run during static initialisation, so the dictionary is made on first use rather
// than depending on the order of initialisers.
QMap<Key, QString>& names()
{
    static QMap<Key, QString> dictionary;
    return dictionary;
}

} // namespace KeyDictionary

Key Key::fromSixteenByteArray(const QByteArray& bytes)
{
    if (bytes.size() != size) {
        qCWarning(Media::lcMxf) << "Mxf::Key::fromSixteenByteArray: not 16 bytes";
        return Key();
    }
    return Key(bytes);
}

Key Key::fromSixteenBytes(const char* bytes)
{
    return Key(QByteArray(bytes, size));
}

Key Key::smpte(const quint8* tail)
{
    QByteArray bytes("\x06\x0e\x2b\x34", 4);
    bytes.append(reinterpret_cast<const char*>(tail), size - 4);
    return Key(bytes);
}

bool Key::equalsIgnoringVersion(const Key& a, const Key& b)
{
    if (a.m_bytes.size() != size || b.m_bytes.size() != size) {
        qCDebug(Media::lcMxf) << "Mxf::Key::equalsIgnoringVersion: not comparing" << b.m_bytes.toHex();
        qCDebug(Media::lcMxf) << "Mxf::Key::equalsIgnoringVersion: with" << a;
        return false;
    }
    for (int i = 0; i < size; ++i) {
        if (i != versionByte && a.m_bytes.at(i) != b.m_bytes.at(i))
            return false;
    }
    return true;
}

KeyName::KeyName(const Key& key, const QString& name)
    : m_key(key)
    , m_name(name)
{
    QMap<Key, QString>& dictionary = KeyDictionary::names();
    if (dictionary.contains(key)) {
        qCWarning(Media::lcMxf) << "Mxf::KeyName duplicate" << key << name;
        return;
    }
    dictionary.insert(key, name);
}

QString KeyName::name(const Key& key)
{
    return KeyDictionary::names().value(key, QStringLiteral("[unknown]"));
}

QDebug operator<<(QDebug debug, const Key& key)
{
    return debug << QString::fromLatin1(key.bytes().toHex()) << KeyName::name(key);
}

} // namespace Mxf
