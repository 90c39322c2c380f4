/*
 * Serves audio encodings out of one constant table and turns them into names, sample layouts and
 * back. The factories fetch a row by its code; the first search by name or packing copies the
 * whole table into two lookup structures, which live until the program ends. Searches accept
 * exactly one hit and otherwise log a warning and give the null encoding. Streams carry just the
 * internal name, so a value read back has whatever bits its table row holds. Three factories
 * bypass the table to carry a caller's bits under a shared code.
 */
#include "media/audio/AudioEncoding.h"

#include "core/text/QuotedPrefix.h"
#include "media/MediaLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QMultiHash>
#include <QtCore/QVector>

#include <iterator>

namespace Media {

namespace AudioEncodingCatalogue {

struct Row
{
    // The identity of an encoding: AudioEncoding compares by this number alone, so it must be
    // unique in the table. rowOfCode stops at the first row that has it.
    qint32 code;
    // Must be unique as well, since lookUpInternalName refuses a name it finds twice.
    const char* internalName;
    AudioEncoding::Family family;
    qint32 bits;
    // %1 stands for the bits.
    const char* displayName;
};

// The catalogue in ascending code order, the order every lookup visits it. Of the SMPTE 302M
// encodings only the 24-bit one is held: all sizes share one code.
// clang-format off
constexpr Row rows[] = {
    {1, "unknown", AudioEncoding::UnknownFamily, 0, "Unknown"},
    {100, "pcm8s", AudioEncoding::Pcm, 8, "PCM 8 bit signed"},
    {101, "pcm8u", AudioEncoding::Pcm, 8, "PCM 8 bit unsigned"},
    {200, "pcm16le", AudioEncoding::Pcm, 16, "PCM %1 bit little-endian"},
    {250, "pcm16be", AudioEncoding::Pcm, 16, "PCM %1 bit big-endian"},
    {300, "pcm24le", AudioEncoding::Pcm, 24, "PCM %1 bit little-endian"},
    {301, "pcm24in32le", AudioEncoding::Pcm, 24, "PCM %1/32 bit little-endian"},
    {350, "pcm24be", AudioEncoding::Pcm, 24, "PCM %1 bit big-endian"},
    {351, "pcm24in32be", AudioEncoding::Pcm, 24, "PCM %1/32 bit big-endian"},
    {400, "pcm32le", AudioEncoding::Pcm, 32, "PCM %1 bit little-endian"},
    {450, "pcm32be", AudioEncoding::Pcm, 32, "PCM %1 bit big-endian"},
    {500, "pcm64le", AudioEncoding::Pcm, 64, "PCM %1 bit little-endian"},
    {550, "pcm64be", AudioEncoding::Pcm, 64, "PCM %1 bit big-endian"},
    {600, "pcmf16le", AudioEncoding::Pcm, 16, "PCM %1 bit float little-endian"},
    {601, "pcmf24le", AudioEncoding::Pcm, 24, "PCM %1 bit float little-endian"},
    {602, "pcmf32le", AudioEncoding::Pcm, 32, "PCM %1 bit float little-endian"},
    {603, "pcmf64le", AudioEncoding::Pcm, 64, "PCM %1 bit float little-endian"},
    {650, "pcmf32be", AudioEncoding::Pcm, 32, "PCM %1 bit float big-endian"},
    {700, "alaw", AudioEncoding::ALaw, 8, "A-law"},
    {800, "mulaw", AudioEncoding::MuLaw, 8, "\xce\xbc-law"},
    {900, "aes316", AudioEncoding::Aes3, 16, "AES3 16-bit eight-channel"},
    {901, "aes320", AudioEncoding::Aes3, 20, "AES3 20-bit eight-channel"},
    {902, "aes324", AudioEncoding::Aes3, 24, "AES3 24-bit eight-channel"},
    {903, "aes3302m24", AudioEncoding::Aes3, 24, "AES3 other"},
    {1000, "mp1", AudioEncoding::MpegAudio, 16, "MPEG layer 1"},
    {1001, "mp2", AudioEncoding::MpegAudio, 16, "MPEG layer 2"},
    {1002, "mp3", AudioEncoding::MpegAudio, 16, "MP3"},
    {1100, "wma", AudioEncoding::Wma, 16, "WMA"},
    {1200, "aac", AudioEncoding::Aac, 16, "AAC"},
    {1300, "ndiFloat", AudioEncoding::NdiFloat, 32, "NDI float"},
    {1400, "ac3", AudioEncoding::Ac3, 16, "AC3"},
    {1401, "eac3", AudioEncoding::Ac3, 16, "EAC3"},
    {1500, "alac", AudioEncoding::Alac, 16, "ALAC"},
    {1600, "dvdlpcm", AudioEncoding::DvdLpcm, 16, "DVD LPCM"},
};
// clang-format on

const Row* rowOfCode(qint32 code)
{
    for (const Row& row : rows) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// The sample layout a PCM entry stands for, told by its code and bits.
AudioPacking packingOf(const AudioEncoding& encoding)
{
    const qint32 code = encoding.code();
    // These code lists repeat facts that the table holds only in its names, so a new PCM row that
    // is big-endian, padded or float must be added here too; otherwise it counts as a
    // little-endian, unpadded integer.
    const bool bigEndian = code == 250 || code == 350 || code == 351 || code == 450 || code == 550 || code == 650;
    const bool in32 = code == 301 || code == 351;
    const bool isFloat = code == 650 || (code >= 600 && code <= 603);
    // Code 351 with 24 bits gives (24, 1, 32, 0), equal to AudioPacking::be24in32(); code 602
    // gives (32, 0, 32, 1).
    return AudioPacking(encoding.bits(), bigEndian ? 1 : 0, in32 ? 32 : encoding.bits(), isFloat ? 1 : 0);
}

} // namespace AudioEncodingCatalogue

// The table indexed for searches, built once by catalogue() and constant from then on.
struct AudioEncoding::Catalogue
{
    // A multi-hash keeps rows of equal name side by side, so that lookUpInternalName can notice a
    // duplicate where a plain hash would silently keep the last one.
    QMultiHash<QString, AudioEncoding> byName;
    // Scanned from end to end by fromAudioPacking, which has to count the matches; rows of other
    // families stay out.
    QVector<QPair<AudioPacking, AudioEncoding>> pcm;
};

AudioEncoding::AudioEncoding(qint32 code, Family family, qint32 bits, const QString& internalName)
    : m_code(code)
    , m_family(family)
    , m_bits(bits)
    , m_internalName(internalName)
{}

AudioEncoding AudioEncoding::fromCatalogueCode(qint32 code)
{
    const AudioEncodingCatalogue::Row* row = AudioEncodingCatalogue::rowOfCode(code);
    // Q_ASSERT vanishes when QT_NO_DEBUG is defined, and the next line dereferences the row, so
    // only codes known to be in the table may be passed.
    Q_ASSERT(row);
    return AudioEncoding(row->code, row->family, row->bits, QString::fromUtf8(row->internalName));
}

const AudioEncoding::Catalogue& AudioEncoding::catalogue()
{
    // Built on the first call. C++11 makes concurrent first callers wait for that one
    // initialisation, and afterwards the object is only read.
    static const Catalogue built = [] {
        Catalogue c;
        for (const AudioEncodingCatalogue::Row& row : AudioEncodingCatalogue::rows) {
            const AudioEncoding encoding = fromCatalogueCode(row.code);
            c.byName.insert(encoding.internalName(), encoding);
            if (encoding.family() == Pcm)
                c.pcm.append(qMakePair(AudioEncodingCatalogue::packingOf(encoding), encoding));
        }
        return c;
    }();
    return built;
}

// clang-format off
AudioEncoding AudioEncoding::unknown() { return fromCatalogueCode(1); }
// This and the factories down to eac3() pick a row by its number, so a row can be renumbered only
// together with its factory.
AudioEncoding AudioEncoding::pcm8s() { return fromCatalogueCode(100); }
AudioEncoding AudioEncoding::pcm8u() { return fromCatalogueCode(101); }
AudioEncoding AudioEncoding::pcm16le() { return fromCatalogueCode(200); }
AudioEncoding AudioEncoding::pcm16be() { return fromCatalogueCode(250); }
AudioEncoding AudioEncoding::pcm24le() { return fromCatalogueCode(300); }
AudioEncoding AudioEncoding::pcm24be() { return fromCatalogueCode(350); }
AudioEncoding AudioEncoding::pcm32le() { return fromCatalogueCode(400); }
AudioEncoding AudioEncoding::pcm32be() { return fromCatalogueCode(450); }
AudioEncoding AudioEncoding::pcm64le() { return fromCatalogueCode(500); }
AudioEncoding AudioEncoding::pcm64be() { return fromCatalogueCode(550); }
AudioEncoding AudioEncoding::pcmf16le() { return fromCatalogueCode(600); }
AudioEncoding AudioEncoding::pcmf24le() { return fromCatalogueCode(601); }
AudioEncoding AudioEncoding::pcmf32le() { return fromCatalogueCode(602); }
AudioEncoding AudioEncoding::pcmf64le() { return fromCatalogueCode(603); }
AudioEncoding AudioEncoding::pcmf32be() { return fromCatalogueCode(650); }
AudioEncoding AudioEncoding::alaw() { return fromCatalogueCode(700); }
AudioEncoding AudioEncoding::mulaw() { return fromCatalogueCode(800); }
AudioEncoding AudioEncoding::aes316() { return fromCatalogueCode(900); }
AudioEncoding AudioEncoding::aes320() { return fromCatalogueCode(901); }
AudioEncoding AudioEncoding::aes324() { return fromCatalogueCode(902); }
AudioEncoding AudioEncoding::mp1() { return fromCatalogueCode(1000); }
AudioEncoding AudioEncoding::mp2() { return fromCatalogueCode(1001); }
AudioEncoding AudioEncoding::mp3() { return fromCatalogueCode(1002); }
AudioEncoding AudioEncoding::wma() { return fromCatalogueCode(1100); }
AudioEncoding AudioEncoding::aac() { return fromCatalogueCode(1200); }
AudioEncoding AudioEncoding::ac3() { return fromCatalogueCode(1400); }
AudioEncoding AudioEncoding::eac3() { return fromCatalogueCode(1401); }
// clang-format on

AudioEncoding AudioEncoding::aes3302m(int bits)
{
    // All sizes share code 903, so aes3302m(16) == aes3302m(24) is true although their bits and
    // names differ.
    return AudioEncoding(903, Aes3, bits, QStringLiteral("aes3302m%1").arg(bits));
}

AudioEncoding AudioEncoding::alac(int bits)
{
    return AudioEncoding(1500, Alac, bits, QStringLiteral("alac"));
}

AudioEncoding AudioEncoding::dvdLpcm(int bits)
{
    return AudioEncoding(1600, DvdLpcm, bits, QStringLiteral("dvdlpcm"));
}

AudioEncoding AudioEncoding::fromAudioPacking(const AudioPacking& packing)
{
    AudioEncoding found;
    // The loop does not stop at the first hit, since a second one makes the answer ambiguous.
    // pcm8s and pcm8u both map to (8, 0, 8, 0), so that packing yields two matches and the null
    // encoding; (16, 0, 16, 0) matches just pcm16le.
    int matches = 0;
    for (const auto& entry : catalogue().pcm) {
        if (entry.first == packing) {
            found = entry.second;
            ++matches;
        }
    }
    if (matches == 1)
        return found;
    if (matches == 0)
        qCWarning(lcAudio) << "AudioEncoding::fromAudioPacking: can't find" << packing;
    else
        qCWarning(lcAudio) << "AudioEncoding::fromAudioPacking: multiple entries for" << packing;
    return AudioEncoding();
}

AudioEncoding AudioEncoding::fromInternalName(const QString& name)
{
    return lookUpInternalName(name, QString());
}

// Shared by fromInternalName and the stream operator, so the warnings of both begin with
// fromInternalName; a non-empty source tells them apart.
AudioEncoding AudioEncoding::lookUpInternalName(const QString& name, const QString& source)
{
    const QList<AudioEncoding> found = catalogue().byName.values(name);
    if (found.size() == 1)
        return found.first();
    const char* problem = found.isEmpty() ? "can't find" : "multiple entries for";
    if (source.isEmpty())
        qCWarning(lcAudio).noquote() << "AudioEncoding::fromInternalName:" << problem << Core::quotedPrefix(name);
    else
        qCWarning(lcAudio).noquote() << "AudioEncoding::fromInternalName:" << problem << Core::quotedPrefix(name)
                                     << "in" << source;
    return AudioEncoding();
}

// The PCM texts come from the table, the other families' from the literals below, so a change of
// wording has to be made in the place that is read for that family.
QString AudioEncoding::packingDisplayName() const
{
    switch (m_family) {
    case NullFamily:
        return QStringLiteral("Null");
    case Pcm: {
        const AudioEncodingCatalogue::Row* row = AudioEncodingCatalogue::rowOfCode(m_code);
        const QString text
            = row && row->family == Pcm ? QString::fromUtf8(row->displayName) : QStringLiteral("PCM %1 bit unknown");
        // The 8-bit texts have no %1, and QString::arg would log a missing-argument warning for
        // them. "PCM %1/32 bit little-endian" with 24 bits becomes "PCM 24/32 bit little-endian".
        return text.contains(QLatin1String("%1")) ? text.arg(m_bits) : text;
    }
    case ALaw:
        return QStringLiteral("A-law");
    case MuLaw:
        return QStringLiteral("\u03bc-law");
    case Aes3:
        switch (m_code) {
        case 900:
            return QStringLiteral("AES3 16-bit eight-channel");
        case 901:
            return QStringLiteral("AES3 20-bit eight-channel");
        case 902:
            return QStringLiteral("AES3 24-bit eight-channel");
        // Code 903 comes here at every sample size.
        default:
            return QStringLiteral("AES3 other");
        }
    case MpegAudio:
        switch (m_code) {
        case 1000:
            return QStringLiteral("MPEG layer 1");
        case 1001:
            return QStringLiteral("MPEG layer 2");
        case 1002:
            return QStringLiteral("MP3");
        default:
            return QStringLiteral("MPEG unknown");
        }
    case Wma:
        return QStringLiteral("WMA");
    case Aac:
        return QStringLiteral("AAC");
    case NdiFloat:
        return QStringLiteral("NDI float");
    case Ac3:
        return m_code == 1400 ? QStringLiteral("AC3")
            : m_code == 1401  ? QStringLiteral("EAC3")
                              : QStringLiteral("AC3 unknown");
    case Alac:
        return QStringLiteral("ALAC");
    case DvdLpcm:
        return QStringLiteral("DVD LPCM");
    // A default-constructed encoding lands here as well, because its family is UnknownFamily, not
    // NullFamily.
    default:
        return QStringLiteral("Unknown");
    }
}

// Tells codes apart only for MPEG and AC3, where one family covers several formats; AES3 gives
// "AES" for each of its codes.
QString AudioEncoding::shortName() const
{
    switch (m_family) {
    case Pcm:
        return QStringLiteral("PCM");
    case ALaw:
        return QStringLiteral("A-law");
    case MuLaw:
        return QStringLiteral("\u03bc-law");
    case Aes3:
        return QStringLiteral("AES");
    case MpegAudio:
        return m_code == 1000 ? QStringLiteral("MP1")
            : m_code == 1001  ? QStringLiteral("MP2")
            : m_code == 1002  ? QStringLiteral("MP3")
                              : QStringLiteral("MP?");
    case Wma:
        return QStringLiteral("WMA");
    case Aac:
        return QStringLiteral("AAC");
    case NdiFloat:
        return QStringLiteral("NDI");
    case Ac3:
        return m_code == 1400 ? QStringLiteral("AC3")
            : m_code == 1401  ? QStringLiteral("EAC3")
                              : QStringLiteral("AC3?");
    case Alac:
        return QStringLiteral("ALAC");
    case DvdLpcm:
        return QStringLiteral("LPCM");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::AudioEncoding& encoding)
{
    // Writes a single QString, so the codes may differ between writer and reader as long as the
    // names agree.
    return stream << encoding.internalName();
}

QDataStream& operator>>(QDataStream& stream, Media::AudioEncoding& encoding)
{
    // Taken before the read, so that the position handed to streamPlace is where the name starts,
    // not where it ends.
    const qint64 offset = Media::streamOffset(stream);
    QString name;
    stream >> name;
    // A failed read skips the search: it gives the null encoding without a lookup warning, and the
    // error stays in the stream's status for the caller.
    encoding = stream.status() == QDataStream::Ok
        ? Media::AudioEncoding::lookUpInternalName(name, Media::streamPlace(stream, offset))
        : Media::AudioEncoding();
    return stream;
}
