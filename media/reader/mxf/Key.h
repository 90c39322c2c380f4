#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QString>

namespace Mxf {

// A 16-byte SMPTE universal label. The key of an empty array is the null key, which every
// operation that cannot make a key returns.
class Key
{
public:
    static constexpr int size = 16;
    // Byte 7 of a label is its version; labels that differ only there name the same thing.
    static constexpr int versionByte = 7;

    Key() = default;

    // The key held in a 16-byte array; any other length warns and gives the null key.
    static Key fromSixteenByteArray(const QByteArray& bytes);
    // The key made of the 16 bytes at a place in memory.
    static Key fromSixteenBytes(const char* bytes);
    // The designator 06 0E 2B 34 followed by the 12 bytes at tail.
    static Key smpte(const quint8* tail);

    bool isNull() const { return m_bytes.isEmpty(); }
    QByteArray bytes() const { return m_bytes; }

    // Equal when both are 16 bytes long and every byte but the version byte matches.
    static bool equalsIgnoringVersion(const Key& a, const Key& b);
    // Whether 16 bytes read from a file can be a key: the SMPTE designator, or one of the two
    // older object-model labels.
    static bool looksLikeKey(const QByteArray& bytes);

    // The partition pack key of a kind (2 header, 3 body, 4 footer) and status (1 to 4).
    static Key partitionPack(quint8 kind, quint8 status);
    static bool isHeaderPartition(const Key& key);
    static bool isBodyPartition(const Key& key);
    static bool isFooterPartition(const Key& key);
    static bool isPartitionPack(const Key& key);

    static bool isEssenceElement(const Key& key);
    static bool isPictureElement(const Key& key);
    static bool isSoundElement(const Key& key);
    static bool isDataElement(const Key& key);
    static bool isSystemItem(const Key& key);

    static bool isAudioDescriptor(const Key& key);
    static bool isVideoDescriptor(const Key& key);
    static bool isAncDataDescriptor(const Key& key);

    static Key closedIncompleteHeader();
    static Key closedCompleteHeader();
    static Key closedIncompleteBody();
    static Key closedCompleteBody();
    static Key closedIncompleteFooter();
    static Key closedCompleteFooter();
    static Key primer();
    static Key randomIndexPack();
    static Key indexTableSegment();
    static Key klvFill();
    static Key essenceContainerData();
    static Key materialPackage();
    static Key sourcePackage();
    static Key track();
    static Key sequence();
    static Key sourceClip();
    static Key timecodeComponent();
    static Key networkLocator();
    static Key taggedValue();
    static Key aafImageSize();
    static Key aafFrameSampleSize();
    static Key avidResolutionId();

    // All 16 bytes compared; two null keys are equal.
    bool operator==(const Key& other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const Key& other) const { return m_bytes != other.m_bytes; }
    bool operator<(const Key& other) const { return m_bytes < other.m_bytes; }

private:
    explicit Key(const QByteArray& bytes)
        : m_bytes(bytes)
    {}

    QByteArray m_bytes;
};

// Readable names of labels, for logs only. Each registration object adds its key and name to
// one process-wide dictionary when it is constructed; the first name of a key stays.
class KeyName
{
public:
    KeyName(const Key& key, const QString& name);

    // The registered name of the key, or "[unknown]".
    static QString name(const Key& key);

private:
    Key m_key;
    QString m_name;
};

// The key's 32 lower-case hexadecimal digits, then its registered name.
QDebug operator<<(QDebug debug, const Key& key);

} // namespace Mxf
