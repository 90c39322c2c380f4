/*
 * Holds the 16-byte keys that label MXF data, sorts them into kinds by their bytes, and names them
 * for the log. Keys are built from raw bytes or hex, and one built from an array of the wrong size
 * is null. Partition and essence tests look at fixed byte positions, while descriptor tests
 * compare whole keys. Names live in one dictionary, which KeyName objects fill as they are
 * constructed and the debug operator reads.
 */
#include "media/reader/mxf/Key.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"

#include <QtCore/QMap>

#include <cstring>
#include <vector>

namespace Mxf {

namespace KeyTests {

// Shared by smpte(), which puts these bytes in front of a tail, and looksLikeKey(), which takes
// them as enough to accept a key.
const quint8 designator[4] = {0x06, 0x0e, 0x2b, 0x34};

} // namespace KeyTests

namespace KeyDictionary {

// Registrations run during static initialisation, so the dictionary is made on first use rather
// than depending on the order of initialisers.
QMap<Key, QString>& names()
{
    static QMap<Key, QString> dictionary;
    return dictionary;
}

} // namespace KeyDictionary

// Any size but 16 gives a null key without a warning; fromSixteenByteArray() does the same with
// one.
Key::Key(const QByteArray& bytes)
    : m_valid(bytes.size() == size)
{
    if (m_valid)
        std::memcpy(m_bytes.data(), bytes.constData(), size);
}

Key Key::fromSixteenByteArray(const QByteArray& bytes)
{
    if (bytes.size() != size) {
        qCWarning(Media::lcReader) << "Mxf::Key::fromSixteenByteArray: not 16 bytes but" << bytes.size();
        return Key();
    }
    return Key(bytes);
}

// Takes a bare pointer, so no length can be checked: the caller must have 16 readable bytes there.
// The key is valid whatever they hold, all zeros included.
Key Key::fromSixteenBytes(const char* bytes)
{
    Key key;
    std::memcpy(key.m_bytes.data(), bytes, size);
    key.m_valid = true;
    return key;
}

// `tail` must point to the 12 bytes that follow the designator, as the copy takes size - 4 of them
// unchecked.
Key Key::smpte(const quint8* tail)
{
    Key key;
    std::memcpy(key.m_bytes.data(), KeyTests::designator, 4);
    std::memcpy(key.m_bytes.data() + 4, tail, size - 4);
    key.m_valid = true;
    return key;
}

// A null key matches nothing, not even another null key, so two failed parses never count as the
// same label. All bytes but the one at versionByte must agree.
bool Key::equalsIgnoringVersion(const Key& a, const Key& b)
{
    if (a.isNull() || b.isNull()) {
        qCDebug(Media::lcMxf) << "Mxf::Key::equalsIgnoringVersion: not comparing" << b << "with" << a;
        return false;
    }
    for (int i = 0; i < size; ++i) {
        if (i != versionByte && a.m_bytes[size_t(i)] != b.m_bytes[size_t(i)])
            return false;
    }
    return true;
}

KeyName::KeyName(const Key& key, const QString& name)
    : m_key(key)
    , m_name(name)
{
    QMap<Key, QString>& dictionary = KeyDictionary::names();
    // The first name registered for a key stays. A later one is logged and left out of the
    // dictionary, though its KeyName object still holds the key and name it was given.
    if (dictionary.contains(key)) {
        qCWarning(Media::lcReader) << "Mxf::KeyName::KeyName: duplicate" << key << name;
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

namespace KeyTests {

// QByteArray::fromHex drops characters that are not hex digits, so the length check after it is
// what catches a literal that is too short: it is logged and gives a null key.
Key fromHex(const char* hex)
{
    return Key::fromSixteenByteArray(QByteArray::fromHex(hex));
}

// Bytes 8 to 11 of essence element and system item keys: the three element families.
int elementFamily(const Key& key)
{
    // Bytes 0 to 7 and 12 to 15 play no part here. 0 stands for no family, null keys included; the
    // numbers 1 to 3 just tell the patterns apart, which lets isSystemItem() leave out the third.
    if (key.isNull())
        return 0;
    const auto at = [&key](int i) { return key.byte(i); };
    if (at(8) == 0x0d && at(9) == 0x01 && at(10) == 0x03 && at(11) == 0x01)
        return 1;
    if (at(8) == 0x0e && at(9) == 0x04 && at(10) == 0x03 && at(11) == 0x01)
        return 2;
    if (at(8) == 0x0f && at(9) == 0x01 && at(10) == 0x03 && at(11) == 0x01)
        return 3;
    return 0;
}

quint8 itemType(const Key& key)
{
    return key.byte(12);
}

// Every key of a kind and status 1 to 4, with this exact version byte.
bool isPartitionOfKind(const Key& key, quint8 kind)
{
    static const quint8 prefix[13] = {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0d, 0x01, 0x02, 0x01, 0x01};
    // closedCompleteHeader() ends in 01 02 04 00: the 01 closes the prefix, the kind is 2, the
    // status 4 and the last byte 0, so it passes as a header. primer() has 5 in the kind place and
    // matches none of the three kinds asked for.
    if (key.isNull() || std::memcmp(key.data(), prefix, sizeof prefix) != 0 || key.byte(13) != kind
        || key.byte(15) != 0)
        return false;
    const quint8 status = key.byte(14);
    return status >= 1 && status <= 4;
}

} // namespace KeyTests

// A quick test of plausibility, not of a known key: any 16 bytes that begin with the designator
// pass. Two keys without it are accepted only whole.
bool Key::looksLikeKey(const QByteArray& bytes)
{
    if (bytes.size() != size)
        return false;
    if (std::memcmp(bytes.constData(), KeyTests::designator, 4) == 0)
        return true;
    // The space in the literal does not count, as QByteArray::fromHex skips what is not a hex
    // digit; the 32 digits left give 16 bytes.
    static const QByteArray root = QByteArray::fromHex("805308003621 0804b3b398a51c9011d4");
    static const QByteArray directory = QByteArray::fromHex("9613b38a87348746f10296f056e04d2a");
    return bytes == root || bytes == directory;
}

// Fills kind and status into a template whose bytes 13 and 14 are 0, without checking either: 2
// and 4 give the bytes of closedCompleteHeader(), while a status outside 1 to 4 gives a key that
// isPartitionPack() rejects.
Key Key::partitionPack(quint8 kind, quint8 status)
{
    Key key(QByteArray::fromHex("060e2b34020501010d01020101000000"));
    key.m_bytes[13] = char(kind);
    key.m_bytes[14] = char(status);
    return key;
}

bool Key::isHeaderPartition(const Key& key)
{
    return KeyTests::isPartitionOfKind(key, 2);
}

bool Key::isBodyPartition(const Key& key)
{
    return KeyTests::isPartitionOfKind(key, 3);
}

bool Key::isFooterPartition(const Key& key)
{
    return KeyTests::isPartitionOfKind(key, 4);
}

bool Key::isPartitionPack(const Key& key)
{
    return isHeaderPartition(key) || isBodyPartition(key) || isFooterPartition(key);
}

// The eight types listed are split without overlap among the picture, sound and data tests below,
// so an essence element passes exactly one of them. A type added here needs a place in one of
// those too, or none of them will claim it.
bool Key::isEssenceElement(const Key& key)
{
    if (KeyTests::elementFamily(key) == 0)
        return false;
    switch (KeyTests::itemType(key)) {
    case 0x01:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
        return true;
    default:
        return false;
    }
}

bool Key::isPictureElement(const Key& key)
{
    if (!isEssenceElement(key))
        return false;
    const quint8 type = KeyTests::itemType(key);
    return type == 0x01 || type == 0x05 || type == 0x15 || type == 0x18;
}

bool Key::isSoundElement(const Key& key)
{
    if (!isEssenceElement(key))
        return false;
    const quint8 type = KeyTests::itemType(key);
    return type == 0x06 || type == 0x16;
}

bool Key::isDataElement(const Key& key)
{
    if (!isEssenceElement(key))
        return false;
    const quint8 type = KeyTests::itemType(key);
    return type == 0x07 || type == 0x17;
}

bool Key::isSystemItem(const Key& key)
{
    const int family = KeyTests::elementFamily(key);
    // A family 3 key of type 0x04 or 0x14 is thus neither a system item nor an essence element.
    if (family != 1 && family != 2)
        return false;
    const quint8 type = KeyTests::itemType(key);
    return type == 0x04 || type == 0x14;
}

bool Key::isAudioDescriptor(const Key& key)
{
    static const Key generic = KeyTests::fromHex("060e2b34025301010d01010101014200");
    static const Key wave = KeyTests::fromHex("060e2b34025301010d01010101014800");
    static const Key aes3 = KeyTests::fromHex("060e2b34025301010d01010101014700");
    return key == generic || key == wave || key == aes3;
}

bool Key::isVideoDescriptor(const Key& key)
{
    static const Key cdci = KeyTests::fromHex("060e2b34025301010d01010101012800");
    static const Key mpeg2 = KeyTests::fromHex("060e2b34025301010d01010101015100");
    static const Key rgba = KeyTests::fromHex("060e2b34025301010d01010101012900");
    static const Key arri = KeyTests::fromHex("060e2b340253010d0f01010101010100");
    return key == cdci || key == mpeg2 || key == rgba || key == arri;
}

bool Key::isAncDataDescriptor(const Key& key)
{
    static const Key anc = KeyTests::fromHex("060e2b34025301010d01010101015c00");
    return key == anc;
}

// Each constant is made once; the readers compare every KLV's key with several of them.
#define MXF_KEY_CONSTANT(function, hex)                                                                                \
    Key Key::function()                                                                                                \
    {                                                                                                                  \
        static const Key constant(QByteArray::fromHex(hex));                                                           \
        return constant;                                                                                               \
    }

// Each line defines a function that returns a copy of a static made inside it, so the constants
// can be used during the static initialisation of other files. The hex goes through the plain
// constructor: a literal of the wrong length would give a null key and no warning.
MXF_KEY_CONSTANT(closedIncompleteHeader, "060e2b34020501010d01020101020200")
MXF_KEY_CONSTANT(closedCompleteHeader, "060e2b34020501010d01020101020400")
MXF_KEY_CONSTANT(closedIncompleteBody, "060e2b34020501010d01020101030200")
MXF_KEY_CONSTANT(closedCompleteBody, "060e2b34020501010d01020101030400")
MXF_KEY_CONSTANT(closedIncompleteFooter, "060e2b34020501010d01020101040200")
MXF_KEY_CONSTANT(closedCompleteFooter, "060e2b34020501010d01020101040400")
MXF_KEY_CONSTANT(primer, "060e2b34020501010d01020101050100")
MXF_KEY_CONSTANT(randomIndexPack, "060e2b34020501010d01020101110100")
MXF_KEY_CONSTANT(indexTableSegment, "060e2b34025301010d01020101100100")
MXF_KEY_CONSTANT(klvFill, "060e2b34010101010301021001000000")
MXF_KEY_CONSTANT(essenceContainerData, "060e2b34025301010d01010101012300")
MXF_KEY_CONSTANT(materialPackage, "060e2b34025301010d01010101013600")
MXF_KEY_CONSTANT(sourcePackage, "060e2b34025301010d01010101013700")
MXF_KEY_CONSTANT(track, "060e2b34025301010d01010101013b00")
MXF_KEY_CONSTANT(sequence, "060e2b34025301010d01010101010f00")
MXF_KEY_CONSTANT(sourceClip, "060e2b34025301010d01010101011100")
MXF_KEY_CONSTANT(timecodeComponent, "060e2b34025301010d01010101011400")
MXF_KEY_CONSTANT(networkLocator, "060e2b34025301010d01010101013200")
MXF_KEY_CONSTANT(taggedValue, "060e2b34025301010d01010101013f00")
MXF_KEY_CONSTANT(aafImageSize, "a024006094eb75cbce2aca4f51ab11d3")
MXF_KEY_CONSTANT(aafFrameSampleSize, "a024006094eb75cbce2aca5051ab11d3")
MXF_KEY_CONSTANT(avidResolutionId, "a024006094eb75cbce2aca4d51ab11d3")

#undef MXF_KEY_CONSTANT

} // namespace Mxf

namespace Mxf::KeyNames {

// Plain pointers to literals, so the table needs no code to run to be filled and is ready when
// registerNamedLabels() reads it.
struct NamedLabel
{
    const char* name;
    const char* hex;
};

// The labels this reader knows by name; they serve log output only.
const NamedLabel namedLabels[] = {
    {"open incomplete header", "060e2b34020501010d01020101020100"},
    {"closed incomplete header", "060e2b34020501010d01020101020200"},
    {"open complete header", "060e2b34020501010d01020101020300"},
    {"closed complete header", "060e2b34020501010d01020101020400"},
    {"open incomplete body", "060e2b34020501010d01020101030100"},
    {"closed incomplete body", "060e2b34020501010d01020101030200"},
    {"open complete body", "060e2b34020501010d01020101030300"},
    {"closed complete body", "060e2b34020501010d01020101030400"},
    {"open incomplete footer", "060e2b34020501010d01020101040100"},
    {"closed incomplete footer", "060e2b34020501010d01020101040200"},
    {"open complete footer", "060e2b34020501010d01020101040300"},
    {"closed complete footer", "060e2b34020501010d01020101040400"},
    {"primer", "060e2b34020501010d01020101050100"},
    {"randomIndexPack", "060e2b34020501010d01020101110100"},
    {"indexTableSegment", "060e2b34025301010d01020101100100"},
    {"klvFill", "060e2b34010101010301021001000000"},
    {"preface", "060e2b34025301010d01010101012f00"},
    {"identification", "060e2b34025301010d01010101013000"},
    {"contentStorage", "060e2b34025301010d01010101011800"},
    {"essenceContainerData", "060e2b34025301010d01010101012300"},
    {"materialPackage", "060e2b34025301010d01010101013600"},
    {"sourcePackage", "060e2b34025301010d01010101013700"},
    {"track", "060e2b34025301010d01010101013b00"},
    {"sequence", "060e2b34025301010d01010101010f00"},
    {"sourceClip", "060e2b34025301010d01010101011100"},
    {"timecodeComponent", "060e2b34025301010d01010101011400"},
    {"cdciEssenceDescriptor", "060e2b34025301010d01010101012800"},
    {"rgbaVideoDescriptor", "060e2b34025301010d01010101012900"},
    {"mpeg2VideoDescriptor", "060e2b34025301010d01010101015100"},
    {"multipleDescriptor", "060e2b34025301010d01010101014400"},
    {"genericAudioDescriptor", "060e2b34025301010d01010101014200"},
    {"aes3AudioDescriptor", "060e2b34025301010d01010101014700"},
    {"waveAudioDescriptor", "060e2b34025301010d01010101014800"},
    {"ancDataDescriptor", "060e2b34025301010d01010101015c00"},
    {"arriVideoDescriptor", "060e2b340253010d0f01010101010100"},
    {"arriColorProcessingMetadataLocalSet", "060e2b340213010d0f01040201010100"},
    {"timecodeTrack12mInactive", "060e2b34040101010103020101000000"},
    {"timecodeTrack12mActive", "060e2b34040101010103020102000000"},
    {"timecodeTrack309m", "060e2b34040101010103020103000000"},
    {"descriptiveMetadataTrack", "060e2b34040101010103020110000000"},
    {"pictureEssenceTrack", "060e2b34040101010103020201000000"},
    {"soundEssenceTrack", "060e2b34040101010103020202000000"},
    {"dataEssenceTrack", "060e2b34040101010103020203000000"},
    {"legacyPictureEssenceTrack", "807d006008143e6f6f3c8ce16cef11d2"},
    {"legacySoundEssenceTrack", "807d006008143e6f78e1ebe16cef11d2"},
    {"legacyTimecodeTrack", "807f006008143e6f7f275e8177e511d2"},
    {"anotherPictureEssenceTrack", "6760f556044811df8a74b31b54dc4861"},
    {"anotherSoundEssenceTrack", "6760f61e044811df8a7483c382e7da40"},
    {"anotherTimecodeTrack", "6760f934044811df8a74164081c23164"},
    {"quarnEssenceDictionary", "060e2b34010201010e04030115010101"},
    {"anotherQuarnEssenceDictionary", "060e2b34010201010e04030118010201"},
    {"avidOrP2VideoEssenceDictionary", "060e2b34010201010d01030118010201"},
    {"p2AudioEssenceDictionary", "060e2b34010201010d01030116010401"},
    {"avidAudioEssenceDictionary", "060e2b34010201010d01030116010201"},
    {"xdcamHdVideoEssenceDictionary", "060e2b34010201010d01030115010500"},
    {"xdcamVideoEssenceDictionary", "060e2b34010201010d01030118010100"},
    {"xdcamImxVideoEssenceDictionary", "060e2b34010201010d01030105010100"},
    {"aafObjectModelRoot", "805308003621 0804b3b398a51c9011d4"},
    {"aafObjectDirectory", "9613b38a87348746f10296f056e04d2a"},
    {"aafImageSize", "a024006094eb75cbce2aca4f51ab11d3"},
    {"aafFrameSampleSize", "a024006094eb75cbce2aca5051ab11d3"},
    {"avidResolutionId", "a024006094eb75cbce2aca4d51ab11d3"},
};

// Constructing each KeyName is what fills the dictionary; the vector just keeps the objects. If
// two entries had the same hex, the first name would stay and the second be logged as a duplicate.
// A hex string of the wrong length would be logged and its name registered under the null key.
std::vector<KeyName> registerNamedLabels()
{
    std::vector<KeyName> registrations;
    for (const NamedLabel& label : namedLabels) {
        registrations.emplace_back(Key::fromSixteenByteArray(QByteArray::fromHex(label.hex)),
                                   QString::fromLatin1(label.name));
    }
    return registrations;
}

// The initialiser does the registering, so the variable matters although nothing here reads it. A
// key printed by another file's static initialiser that runs earlier shows the placeholder name.
const std::vector<KeyName> registrations = registerNamedLabels();

} // namespace Mxf::KeyNames
