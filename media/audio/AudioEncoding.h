#pragma once

#include "media/audio/AudioPacking.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDataStream;

namespace Media {
class AudioEncoding;
}
QDataStream& operator>>(QDataStream& stream, Media::AudioEncoding& encoding);

namespace Media {

// One entry of the closed catalogue of audio encodings. The internal name is the stored form:
// it travels in settings, messages, data streams and the server's media records.
class AudioEncoding
{
public:
    enum Family : qint32 {
        NullFamily = 0,
        UnknownFamily = 1,
        Pcm = 2,
        ALaw = 3,
        MuLaw = 4,
        Aes3 = 5,
        MpegAudio = 6,
        Wma = 7,
        Aac = 8,
        NdiFloat = 9,
        Ac3 = 10,
        Alac = 11,
        DvdLpcm = 12,
    };

    // The null (empty) audio encoding: code 0, family unknown, no bits, no name.
    AudioEncoding() = default;

    static AudioEncoding unknown();
    static AudioEncoding pcm8s();
    static AudioEncoding pcm8u();
    static AudioEncoding pcm16le();
    static AudioEncoding pcm16be();
    static AudioEncoding pcm24le();
    static AudioEncoding pcm24be();
    static AudioEncoding pcm32le();
    static AudioEncoding pcm32be();
    static AudioEncoding pcm64le();
    static AudioEncoding pcm64be();
    static AudioEncoding pcmf16le();
    static AudioEncoding pcmf24le();
    static AudioEncoding pcmf32le();
    static AudioEncoding pcmf64le();
    static AudioEncoding pcmf32be();
    static AudioEncoding alaw();
    static AudioEncoding mulaw();
    static AudioEncoding aes316();
    static AudioEncoding aes320();
    static AudioEncoding aes324();
    static AudioEncoding mp1();
    static AudioEncoding mp2();
    static AudioEncoding mp3();
    static AudioEncoding wma();
    static AudioEncoding aac();
    static AudioEncoding ac3();
    static AudioEncoding eac3();
    // SMPTE 302M AES3 audio of any sample size, named "aes3302m<bits>". Only the 24-bit one is in
    // the catalogue, so the others do not come back from their internal names.
    static AudioEncoding aes3302m(int bits);
    // Apple Lossless of any sample size. One catalogue entry, "alac", stands for every size: the
    // stream's bits travel beside it, and the name reads back as the 16-bit one.
    static AudioEncoding alac(int bits);
    // DVD LPCM of 16, 20 or 24 bits (MPEG program streams), whose samples come in blocks behind a
    // header of each packet. One catalogue entry, "dvdlpcm", stands for every size, as for ALAC.
    static AudioEncoding dvdLpcm(int bits);

    // The PCM entry whose sample layout is exactly the packing; the null encoding, with a
    // warning, when none or several are.
    static AudioEncoding fromAudioPacking(const AudioPacking& packing);
    // The entry of that internal name (case-sensitive); the null encoding, with a warning, when none.
    static AudioEncoding fromInternalName(const QString& name);

    qint32 code() const { return m_code; }
    Family family() const { return m_family; }
    qint32 bits() const { return m_bits; }
    QString internalName() const { return m_internalName; }

    // The name shown to users: "PCM 24/32 bit little-endian", "AES3 other", "Unknown".
    QString packingDisplayName() const;
    // The short name of the family: "PCM", "AES", "MP2", "EAC3".
    QString shortName() const;

    bool operator==(const AudioEncoding& other) const { return m_code == other.m_code; }
    bool operator!=(const AudioEncoding& other) const { return m_code != other.m_code; }

private:
    struct Catalogue;
    AudioEncoding(qint32 code, Family family, qint32 bits, const QString& internalName);
    static AudioEncoding fromCatalogueCode(qint32 code);
    // fromInternalName, naming where the name came from in its warning.
    static AudioEncoding lookUpInternalName(const QString& name, const QString& source);
    friend QDataStream& ::operator>>(QDataStream& stream, AudioEncoding& encoding);
    static const Catalogue& catalogue();

    qint32 m_code = 0;
    Family m_family = UnknownFamily;
    qint32 m_bits = 0;
    QString m_internalName;
};

} // namespace Media

// The internal name as a QString; reading looks the name up in the catalogue.
QDataStream& operator<<(QDataStream& stream, const Media::AudioEncoding& encoding);
QDataStream& operator>>(QDataStream& stream, Media::AudioEncoding& encoding);

Q_DECLARE_METATYPE(Media::AudioEncoding)
