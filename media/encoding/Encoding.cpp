/*
 * Implements a copy-on-write value that describes a video encoding. Copies share one private part
 * until a non-const member reaches through the pointer, which detaches it, so refining one
 * encoding leaves the catalogue's entry and other copies alone. Lookups by identifier and family
 * go to EncodingCatalogue, and readers then fill in what an entry leaves open through the setters,
 * some of which guard values already set. Streams carry just identifier and geometry, and reading
 * looks the rest up again and checks the two against each other.
 */
#include "media/encoding/Encoding.h"

#include "media/MediaLogging.h"
#include "media/encoding/EncodingPrivate.h"
#include "media/time/FrameRate.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Media {

Encoding::Encoding()
{
    // Null encodings share one private part.
    static const QSharedDataPointer<EncodingPrivate> null(new EncodingPrivate);
    // Only a reference is taken, so a default-constructed encoding costs no allocation after the
    // first. A later write detaches and cannot reach the shared null.
    d = null;
}

// Fields without a parameter, such as physical dominance, frame bytes, orientation and the colour
// fields, keep the defaults of EncodingPrivate.
Encoding::Encoding(qint32 id, qint32 type, const QString& internalName, const QString& name,
                   const Geometry& geometry, PixelPacking pixelPacking, std::optional<Dominance> dominance,
                   const FourCC& fourCC, std::optional<double> bitRate, std::optional<AspectRatio> aspectRatio)
    : d(new EncodingPrivate)
{
    d->id = id;
    d->type = type;
    d->internalName = internalName;
    d->name = name;
    d->geometry = geometry;
    d->pixelPacking = pixelPacking;
    d->dominance = dominance;
    d->fourCC = fourCC;
    d->fourCC25 = fourCC;
    d->fourCC2997 = fourCC;
    d->bitRate = bitRate;
    d->aspectRatio = aspectRatio;
}

// Takes a share in the data, which is deleted with its last reference, so it must come from new.
Encoding::Encoding(EncodingPrivate* data)
    : d(data)
{
}

// Defaulted here and not in the header, because copying and destroying the shared pointer need the
// complete EncodingPrivate, which the header only declares.
Encoding::Encoding(const Encoding& other) = default;
Encoding& Encoding::operator=(const Encoding& other) = default;
Encoding::~Encoding() = default;

Encoding Encoding::fromId(qint32 id)
{
    return EncodingCatalogue::registered(id);
}

QList<Encoding> Encoding::all()
{
    return EncodingCatalogue::allRegistered();
}

QString Encoding::familyName(qint32 type)
{
    return EncodingCatalogue::familyName(type);
}

QStringList Encoding::familyNames()
{
    return EncodingCatalogue::familyNames();
}

// Being const, these accessors read through the pointer without detaching, so they cost no copy of
// the private part.
qint32 Encoding::id() const { return d->id; }
qint32 Encoding::type() const { return d->type; }
QString Encoding::internalName() const { return d->internalName; }
QString Encoding::name() const { return d->name; }
Geometry Encoding::geometry() const { return d->geometry; }
FrameSize Encoding::frameSize() const { return d->geometry.frameSize(); }
FrameSize Encoding::displaySize() const { return d->geometry.displaySize(); }
PixelPacking Encoding::pixelPacking() const { return d->pixelPacking; }
std::optional<Dominance> Encoding::dominance() const { return d->dominance; }
std::optional<qint32> Encoding::physicalDominance() const { return d->physicalDominance; }
FourCC Encoding::fourCC() const { return d->fourCC; }
FourCC Encoding::fourCC25() const { return d->fourCC25; }
FourCC Encoding::fourCC2997() const { return d->fourCC2997; }
std::optional<double> Encoding::bitRate() const { return d->bitRate; }
std::optional<qint32> Encoding::frameBytes() const { return d->frameBytes; }
std::optional<AspectRatio> Encoding::aspectRatio() const { return d->aspectRatio; }
std::optional<qint32> Encoding::orientation() const { return d->orientation; }
qint32 Encoding::colourRange() const { return d->colourRange; }
YcbcrMatrix Encoding::colourMatrix() const { return d->colourMatrix; }

bool Encoding::isComplete() const
{
    return d->type != NullType && !d->geometry.isNull() && d->pixelPacking != PixelPacking::invalid;
}

// The null check comes first and force does not get past it, since callers fold force into
// keepsSetValue alone. The two texts differ where the warnings name the parameter differently.
bool Encoding::refusesToSet(const char* nullWhat, const char* what, bool keepsSetValue) const
{
    if (isNull()) {
        qCWarning(lcEncoding).noquote() << QStringLiteral("Media::Encoding: will not set %1 on null").arg(QLatin1String(nullWhat));
        return true;
    }
    if (keepsSetValue) {
        qCWarning(lcEncoding) << qPrintable(QStringLiteral("Media::Encoding: will not overwrite %1 for").arg(QLatin1String(what)))
                              << d->internalName;
        return true;
    }
    return false;
}

// Unforced, a geometry already set is kept even when the new one is equal, and a warning is
// logged. The dominance setters differ in this.
void Encoding::setGeometry(const Geometry& geometry, bool force)
{
    if (!refusesToSet("geometry", "geometry", !force && !d->geometry.isNull()))
        d->geometry = geometry;
}

void Encoding::setPixelPacking(PixelPacking packing, bool force)
{
    if (!refusesToSet("pixel packing", "pixel packing", !force && d->pixelPacking != PixelPacking::invalid))
        d->pixelPacking = packing;
}

void Encoding::setDominance(Dominance dominance, bool force)
{
    // Setting the same dominance again passes silently; only a different value over a set one is
    // refused.
    if (!refusesToSet("dominance", "dominance", !force && d->dominance && *d->dominance != dominance))
        d->dominance = dominance;
}

void Encoding::setPhysicalDominance(qint32 physicalDominance, bool force)
{
    if (!refusesToSet("dominance", "physical dominance",
                      !force && d->physicalDominance && *d->physicalDominance != physicalDominance))
        d->physicalDominance = physicalDominance;
}

// This setter and those below it have no guard: they overwrite what is there and also work on a
// null encoding, which stays null because the type is not touched.
void Encoding::setAspectRatio(const AspectRatio& ratio)
{
    d->aspectRatio = ratio;
}

void Encoding::setOrientation(qint32 orientation)
{
    d->orientation = orientation;
}

void Encoding::setColourRange(qint32 colourRange)
{
    d->colourRange = colourRange;
}

void Encoding::setColourMatrix(YcbcrMatrix matrix)
{
    d->colourMatrix = matrix;
}

void Encoding::setName(const QString& name)
{
    d->name = name;
}

std::optional<AspectRatio> Encoding::displayAspectRatio() const
{
    if (d->aspectRatio && d->aspectRatio->isValid())
        return d->aspectRatio;
    const FrameSize size = displaySize();
    const AspectRatio implied = AspectRatio::fromFrameSize(size.width(), size.height());
    if (implied.isValid())
        return implied;
    // Reached when neither ratio is valid, for example while the size is still open. The result
    // may be empty or hold an invalid ratio, so callers have to check both.
    return d->aspectRatio;
}

FourCC Encoding::fourCCForRate(const FrameRate& rate) const
{
    if (rate == FrameRate(25, 1, false))
        return d->fourCC25;
    // Compares the terms alone, without the third constructor argument that the 25 fps test
    // includes.
    if (rate.numerator() == 30000 && rate.denominator() == 1001)
        return d->fourCC2997;
    return d->fourCC;
}

// Writes the packing directly, because setPixelPacking() would refuse to replace one the catalogue
// has set. The result says that the rule applied: it is true even if the packing was yuv422p10
// before. ProRes with 8 bits gives false and keeps its packing.
bool Encoding::adaptPackingToBitDepth(int bitDepth)
{
    const bool decodesToTenBit = d->type == ProRes || d->type == H264 || d->type == Hevc || d->id == 1106;
    if (!decodesToTenBit || bitDepth != 10)
        return false;
    d->pixelPacking = PixelPacking::yuv422p10;
    return true;
}

// Stricter than operator==, which looks at identifiers only. Two null encodings are equal there
// but not here, since null is never complete.
bool Encoding::exactlyEquals(const Encoding& other) const
{
    if (!isComplete() || !other.isComplete()) {
        qCWarning(Media::lcEncoding) << "Encoding::exactlyEquals on incomplete encodings";
        return false;
    }
    return d->id == other.d->id && d->geometry == other.d->geometry;
}

} // namespace Media

// The order, a 32-bit identifier and then the geometry, is the stream format that operator>>
// relies on.
QDataStream& operator<<(QDataStream& stream, const Media::Encoding& encoding)
{
    return stream << qint32(encoding.id()) << encoding.geometry();
}

QDataStream& operator>>(QDataStream& stream, Media::Encoding& encoding)
{
    // Taken before anything is read, so that the warnings can point to where this record begins.
    const qint64 offset = Media::streamOffset(stream);
    qint32 id = 0;
    Media::Geometry geometry;
    stream >> id >> geometry;
    // After a short or corrupt read the values mean nothing, so the target becomes null and the
    // stream keeps its error status for the caller.
    if (stream.status() != QDataStream::Ok) {
        encoding = Media::Encoding();
        return stream;
    }

    Media::Encoding result = Media::Encoding::fromId(id);
    // Identifier 0 is a properly written null encoding and gives no warning. In either case the
    // geometry has been consumed, so the next read starts at the right place.
    if (result.isNull()) {
        if (id != 0)
            qCWarning(Media::lcEncoding).noquote()
                << "unknown encoding from stream" << id << "in" << Media::streamPlace(stream, offset);
    } else if (!result.isComplete()) {
        // An entry that leaves the size open takes the one the writer's reader had found.
        result.setGeometry(geometry);
    } else if (result.geometry() != geometry) {
        qCWarning(Media::lcEncoding).noquote() << "unexpected encoding geometry from stream" << result.name() << "in"
                                               << Media::streamPlace(stream, offset);
        // A complete entry fixes its geometry, so a different one in the stream means the
        // identifier and the data disagree. The result is null instead of a mix of both.
        result = Media::Encoding();
    }
    encoding = result;
    return stream;
}

QDebug operator<<(QDebug debug, const Media::Encoding& encoding)
{
    return debug << encoding.internalName() << encoding.geometry() << Media::pixelPackingName(encoding.pixelPacking());
}
