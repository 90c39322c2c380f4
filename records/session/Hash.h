#pragma once

#include <QtCore/QByteArray>

namespace Quarn {

// The fingerprint of a media file: the generation of the digest rule and the MD5 digest as
// hexadecimal text. Generation 0, 1 and 2 are the versions 1, 2 and 4; version 0 is no hash. The
// text form names the generation: the bare digest, "1:" or "2:" before it.
class Hash
{
public:
    enum Version { NoHash = 0, Version1 = 1, Version2 = 2, Version4 = 4 };

    // The invalid hash.
    Hash() = default;
    // A version other than 1, 2 or 4 warns and gives the invalid hash.
    Hash(int version, const QByteArray& hexDigest);

    int version() const { return m_version; }
    const QByteArray& hash() const { return m_hash; }
    bool isValid() const { return m_version != NoHash && !m_hash.isEmpty(); }

    // Empty for the invalid hash.
    QByteArray toVersionedString() const;
    // The invalid hash, with a warning, for any text that is not a versioned digest.
    static Hash fromVersionedString(const QByteArray& text);

    bool operator==(const Hash& other) const { return m_version == other.m_version && m_hash == other.m_hash; }
    bool operator!=(const Hash& other) const { return !(*this == other); }

private:
    int m_version = NoHash;
    QByteArray m_hash;
};

} // namespace Quarn
