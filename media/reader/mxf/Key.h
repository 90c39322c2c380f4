#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QString>

#include <array>
#include <cstring>

namespace Mxf {

// A 16-byte SMPTE universal label. The key of an empty array is the null key, which every
// operation that cannot make a key returns. The bytes are held in place: a file has a key per
// KLV, and the readers make and compare thousands of them at open.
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

    bool isNull() const { return !m_valid; }
    // A copy of the 16 bytes; empty for the null key.
    QByteArray bytes() const { return m_valid ? QByteArray(m_bytes.data(), size) : QByteArray(); }
    // Byte i of 0 to 15; 0 for the null key.
    quint8 byte(int i) const { return quint8(m_bytes[size_t(i)]); }
    // The 16 bytes in place, all zero for the null key.
    const char* data() const { return m_bytes.data(); }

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

    // Picture coding labels, one per coding the encoding tables and logs know; each is made on
    // every call, so the catalogue may take them at any time of static initialisation.
    static Key jfif2_1Ntsc();
    static Key jfif2_1Pal();
    static Key anotherJfif2_1Ntsc();
    static Key anotherJfif2_1Pal();
    static Key jfif10_1Ntsc();
    static Key jfif10_1Pal();
    static Key jfif20_1Ntsc();
    static Key jfif20_1Pal();
    static Key jfif14_1();
    static Key jfif28_1Ntsc();
    static Key jfif28_1Pal();
    static Key jfif35_1Ntsc();
    static Key jfif35_1Pal();
    static Key jfif3_1pNtsc();
    static Key jfif3_1pPal();
    static Key jfif3_1Pal();
    static Key jfif3_1Ntsc();
    static Key jfif14_1p();
    static Key jfif15_1Pal();
    static Key jfif15_1Ntsc();
    static Key jfif4_1Pal();
    static Key jfif4_1Ntsc();
    static Key dv25NtscIec();
    static Key dv25NtscSmpte322();
    static Key dv25Ntsc();
    static Key dv50Ntsc();
    static Key dv100Ntsc1080i();
    static Key dv100Ntsc720p();
    static Key dv100Ntsc720pP2();
    static Key dv25PalIec();
    static Key dv25PalSmpte322();
    static Key dv25Pal();
    static Key dv50Pal();
    static Key dv100Pal1080i();
    static Key dv100Pal720p();
    static Key dv100Pal720pP2();
    static Key dv100NtscQuarn();
    static Key dv100PalQuarn();
    static Key dv100Pal1080p();
    static Key genericDv();
    static Key xdcamDv25Pal();
    static Key xdcamDv25Ntsc();
    static Key imx50Pal();
    static Key imx50Ntsc();
    static Key imx40Pal();
    static Key imx40Ntsc();
    static Key imx30Pal();
    static Key imx30Ntsc();
    static Key xdcamHd420Vbr();
    static Key xdcamHd420Cbr();
    static Key xdcamHd422();
    static Key mpeg2_422IntraLongGop();
    static Key mpeg2Generic420LongGop();
    static Key mpeg2Generic422LongGop();
    static Key avcIntra50mbit1080i60();
    static Key avcIntra50mbit1080i50();
    static Key avcIntra50mbit1080p23976P2997();
    static Key avcIntra50mbit1080p25();
    static Key avcIntra50mbit720p23976P2997P5994();
    static Key avcIntra50mbit720p25P50();
    static Key avcIntra100mbit1080i60();
    static Key avcIntra100mbit1080i50();
    static Key avcIntra100mbit1080p23976P2997P60();
    static Key avcIntra100mbit1080p25P50();
    static Key avcIntra100mbit720p23976P2997P5994();
    static Key avcIntra100mbit720p25P50();
    static Key xavcL50mbit1080();
    static Key avcLongHigh();
    static Key avcIntraHigh422Unconstrained();
    static Key avcIntraHigh444Unconstrained();
    static Key vc3();
    static Key vc3_1080p1235();
    static Key vc3_1080p1237();
    static Key vc3_1080p1238();
    static Key vc3_1080i1241();
    static Key vc3_1080i1242();
    static Key vc3_1080i1243();
    static Key vc3_720p1250();
    static Key vc3_720p1251();
    static Key vc3_720p1252();
    static Key vc3_1080p1253();
    static Key vc3_720p1258();
    static Key vc3_1080p1259();
    static Key vc3_1080p1259V0D();
    static Key dnxhrLb();
    static Key dnxhrLbV0D();
    static Key dnxhrLbV01();
    static Key dnxhrSq();
    static Key dnxhrSqV0D();
    static Key dnxhrSqV01();
    static Key dnxhrHq();
    static Key dnxhrHqV0D();
    static Key dnxhrHqV01();
    static Key dnxhrHqx();
    static Key dnxhrHqxV0D();
    static Key dnxhrHqxV01();
    static Key dnxhr444();
    static Key dnxhr444V0D();
    static Key dnxhr444V01();
    static Key jpeg2000();
    static Key jpeg2000Profile02();
    static Key dnxhd();
    static Key avidH263Proxy();
    static Key avidH264Proxy();
    static Key avidUncompressed10BitHd();
    static Key avidUncompressed10BitSd();
    static Key arriraw();
    static Key avidProresHq();

    // All 16 bytes compared; two null keys are equal.
    bool operator==(const Key& other) const { return m_valid == other.m_valid && m_bytes == other.m_bytes; }
    bool operator!=(const Key& other) const { return !(*this == other); }
    // The null key first, then by unsigned bytes.
    bool operator<(const Key& other) const
    {
        if (m_valid != other.m_valid)
            return !m_valid;
        return std::memcmp(m_bytes.data(), other.m_bytes.data(), size) < 0;
    }

private:
    // The null key unless `bytes` holds exactly 16 bytes.
    explicit Key(const QByteArray& bytes);

    std::array<char, size> m_bytes{};
    bool m_valid = false;
};

inline uint qHash(const Key& key, uint seed = 0)
{
    return key.isNull() ? seed : qHashBits(key.data(), Key::size, seed);
}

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
