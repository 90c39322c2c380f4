#pragma once

#include "media/encoding/EncodingFactories.h"
#include "media/format/AspectRatio.h"
#include "media/format/Dominance.h"
#include "media/format/FourCC.h"
#include "media/format/PixelPacking.h"
#include "media/format/YcbcrMatrix.h"
#include "media/picture/Geometry.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QDataStream;
class QDebug;

namespace Media {

class FrameRate;

// One video encoding of the closed catalogue with the parameters it fixes. Values taken from the
// catalogue may be refined with what a file states; the setters refuse to overwrite a parameter
// the catalogue fixed unless forced. The identifier is a stored contract: it travels in streams
// and stored essence records, and fromId() resolves it.
class Encoding
{
public:
    // The encoding type, the family an entry belongs to. 7, 42, 43, 44 and 48 have no family name.
    enum Type : qint32 {
        NullType = 0,
        Unknown = 1,
        AvidUncompressed = 2,
        AvidPackedCodec = 3,
        Avid1to1x = 4,
        QuickTimeUncompressed = 5,
        AjaUncompressed = 6,
        MatroxUncompressed = 7,
        Jfif = 9,
        Dv = 10,
        Imx = 11,
        DnxHd = 12,
        Mpeg1 = 13,
        Xdcam = 14,
        AvcIntra = 15,
        Xavc = 16,
        ProRes = 17,
        Mpeg4 = 18,
        H264 = 19,
        Rle = 20,
        Wmv = 21,
        Mjpg = 24,
        Svq3 = 25,
        MiscAvCodec = 26,
        CineForm = 27,
        R3d = 28,
        AvidProxy = 29,
        DnxHr = 30,
        Cineon = 31,
        Dpx = 32,
        Dng = 33,
        OpenExr = 34,
        ArriRaw = 35,
        Bmp = 36,
        Png = 37,
        Jpeg = 38,
        Jpeg2000 = 39,
        Tiff = 40,
        Targa = 41,
        Mpeg4Proxy = 42,
        UncompressedYuv422Planar = 43,
        UncompressedYuv444Planar = 44,
        DnxHdx = 45,
        BlackmagicRaw = 46,
        Hevc = 47,
        UncompressedYuv420Planar = 48,
        UncompressedRgb16 = 49,
        SpeedHq = 50,
    };

    // The null encoding: identifier and type 0, nothing fixed.
    Encoding();
    // The one code fills all three code fields.
    Encoding(qint32 id, qint32 type, const QString& internalName, const QString& name, const Geometry& geometry,
             PixelPacking pixelPacking, std::optional<Dominance> dominance, const FourCC& fourCC,
             std::optional<double> bitRate, std::optional<AspectRatio> aspectRatio = std::nullopt);
    Encoding(const Encoding& other);
    Encoding& operator=(const Encoding& other);
    ~Encoding();

#define MEDIA_ENCODING_DECLARE_FACTORY(factory, id) static Encoding factory();
    MEDIA_ENCODING_FACTORIES(MEDIA_ENCODING_DECLARE_FACTORY)
#undef MEDIA_ENCODING_DECLARE_FACTORY

    // A copy of the registry entry; the null encoding for 0 and for identifiers the registry does
    // not hold (among them the few entries that exist only through their factories).
    static Encoding fromId(qint32 id);
    // Every registry entry in ascending identifier order, the null encoding first.
    static QList<Encoding> all();
    // The family name of a type ("ProRes"); empty for a type without one.
    static QString familyName(qint32 type);
    // All family names, "Null" and "Unknown" included, in QString order.
    static QStringList familyNames();

    qint32 id() const;
    qint32 type() const;
    QString internalName() const;
    QString name() const;
    Geometry geometry() const;
    FrameSize frameSize() const;
    FrameSize displaySize() const;
    PixelPacking pixelPacking() const;
    std::optional<Dominance> dominance() const;
    std::optional<qint32> physicalDominance() const;
    // The code of the QuickTime sample description, and the ones used at 25 and at 29.97 frames
    // per second; null codes when the encoding has none.
    FourCC fourCC() const;
    FourCC fourCC25() const;
    FourCC fourCC2997() const;
    // Nominal video bit rate in Mbit/s.
    std::optional<double> bitRate() const;
    // The size of every compressed frame, for encodings with a constant frame size.
    std::optional<qint32> frameBytes() const;
    std::optional<AspectRatio> aspectRatio() const;
    std::optional<qint32> orientation() const;
    // 0 not stated, 1 full range, 2 video (limited) range.
    qint32 colourRange() const;
    // The matrix of the YCbCr samples as the file states it; unknown where it does not.
    YcbcrMatrix colourMatrix() const;

    bool isNull() const { return type() == NullType; }
    // A type, a geometry and a pixel packing: entries that leave the size or packing open become
    // complete once a reader sets them.
    bool isComplete() const;

    void setGeometry(const Geometry& geometry, bool force = false);
    void setPixelPacking(PixelPacking packing, bool force = false);
    void setDominance(Dominance dominance, bool force = false);
    void setPhysicalDominance(qint32 physicalDominance, bool force = false);
    void setAspectRatio(const AspectRatio& ratio);
    void setOrientation(qint32 orientation);
    void setColourRange(qint32 colourRange);
    void setColourMatrix(YcbcrMatrix matrix);
    void setName(const QString& name);

    // The stored aspect ratio when valid, else the one the display size implies, else the
    // stored one as it is.
    std::optional<AspectRatio> displayAspectRatio() const;
    // The code to write or expect at a rate: the 25 fps code at exactly 25/1, the 29.97 one at
    // 30000/1001, the default code otherwise.
    FourCC fourCCForRate(const FrameRate& rate) const;
    // 10-bit ProRes, H.264, HEVC and "avc high" decode to yuv422p10; gives whether the packing changed.
    bool adaptPackingToBitDepth(int bitDepth);

    // Identifiers only.
    bool operator==(const Encoding& other) const { return id() == other.id(); }
    bool operator!=(const Encoding& other) const { return id() != other.id(); }
    // Same identifier and geometry; incomplete encodings never compare equal (with a warning).
    bool exactlyEquals(const Encoding& other) const;

private:
    class EncodingPrivate;
    friend class EncodingCatalogue;
    explicit Encoding(EncodingPrivate* data);
    // The setters' guard: warns and is true on the null encoding, or when the value set stays.
    bool refusesToSet(const char* nullWhat, const char* what, bool keepsSetValue) const;

    QSharedDataPointer<EncodingPrivate> d;
};

} // namespace Media

// The identifier and the geometry; everything else comes back from the catalogue on reading.
QDataStream& operator<<(QDataStream& stream, const Media::Encoding& encoding);
QDataStream& operator>>(QDataStream& stream, Media::Encoding& encoding);
// The internal name, the geometry and the pixel packing's name.
QDebug operator<<(QDebug debug, const Media::Encoding& encoding);

Q_DECLARE_METATYPE(Media::Encoding)
