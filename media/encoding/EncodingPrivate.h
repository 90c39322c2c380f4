#pragma once

// The shared fields of Media::Encoding; used only by the encoding's own sources.

#include "media/encoding/Encoding.h"

#include <QtCore/QSharedData>

namespace Media {

class Encoding::EncodingPrivate : public QSharedData
{
public:
    qint32 id = 0;
    qint32 type = Encoding::NullType;
    QString internalName;
    QString name;
    Geometry geometry;
    PixelPacking pixelPacking = PixelPacking::invalid;
    std::optional<Dominance> dominance;
    std::optional<qint32> physicalDominance;
    FourCC fourCC;
    FourCC fourCC25;
    FourCC fourCC2997;
    std::optional<double> bitRate;
    std::optional<qint32> frameBytes;
    std::optional<AspectRatio> aspectRatio;
    std::optional<qint32> orientation;
    qint32 colourRange = 0;
    YcbcrMatrix colourMatrix = YcbcrMatrix::Unknown;
};

// The catalogue tables, built once on first use and read without locking afterwards.
class EncodingCatalogue
{
public:
    // A new private part for adopt() to take over.
    static Encoding::EncodingPrivate* newPrivate() { return new Encoding::EncodingPrivate; }
    // Takes ownership of the private part.
    static Encoding adopt(Encoding::EncodingPrivate* data) { return Encoding(data); }
    // Any catalogue entry by identifier, registered or not; the null encoding for an unknown one.
    static Encoding entry(qint32 id);
    // The registry entry, or the null encoding.
    static Encoding registered(qint32 id);
    static QList<Encoding> allRegistered();
    static QString familyName(qint32 type);
    static QStringList familyNames();
};

} // namespace Media
