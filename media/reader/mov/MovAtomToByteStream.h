#pragma once

#include "media/reader/mov/PacketTransformer.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVector>

namespace Binary {
class BitReader;
}

namespace Media {

// Turns QuickTime/MP4 samples of length-prefixed NAL units into an Annex B byte stream (start
// codes, parameter sets in band), from the codec configuration record of the sample description.
class MovAtomToByteStream : public PacketTransformer
{
public:
    // One NAL unit of a sample: where its bytes lie in the sample.
    struct NalUnit
    {
        int offset = 0;
        int length = 0;
    };

    // Reads the configuration record; false refuses the stream.
    virtual bool configure(const QByteArray& config) = 0;
    std::unique_ptr<AbstractPacket> transform(int index, std::unique_ptr<AbstractPacket> packet) override;

    int nalLengthSize() const { return m_nalLengthSize; }
    // The NAL units of a sample; splitting stops, with a warning, at the first bad length.
    QVector<NalUnit> splitNalUnits(const QByteArray& sample) const;

protected:
    // Whether a unit of this type is delivered; the warning is the converter's own.
    virtual bool acceptsUnit(const QByteArray& sample, const NalUnit& unit) const;
    virtual void warnSplit(const char* problem) const = 0;
    virtual QByteArray rebuild(int index, const QByteArray& sample, const QVector<NalUnit>& units) = 0;
    virtual bool readParameterSets(int count, Binary::BitReader& reader) = 0;

    // The record's configurationVersion, which must be 1; `converter` names the warning's source.
    static bool readVersionOne(Binary::BitReader& reader, const char* converter);
    static void appendUnit(QByteArray& out, const QByteArray& sample, const NalUnit& unit, bool longStartCode);

    QByteArray m_config;
    int m_nalLengthSize = 0;
};

// avcC to H.264 Annex B: the stored parameter sets go before the first I slice of a sample unless
// the sample carries its own.
class MovAvcToH264ByteStream : public MovAtomToByteStream
{
public:
    bool configure(const QByteArray& config) override;
    const QList<QByteArray>& sequenceParameterSets() const { return m_sps; }
    const QList<QByteArray>& pictureParameterSets() const { return m_pps; }

protected:
    void warnSplit(const char* problem) const override;
    QByteArray rebuild(int index, const QByteArray& sample, const QVector<NalUnit>& units) override;
    bool readParameterSets(int count, Binary::BitReader& reader) override;

private:
    QList<QByteArray> m_sps;
    QList<QByteArray> m_pps;
};

// hvcC to HEVC Annex B: every stored parameter set goes before the first sample's units.
class MovHevcToH265ByteStream : public MovAtomToByteStream
{
public:
    bool configure(const QByteArray& config) override;
    const QList<QByteArray>& parameterSets() const { return m_parameterSets; }

protected:
    bool acceptsUnit(const QByteArray& sample, const NalUnit& unit) const override;
    void warnSplit(const char* problem) const override;
    QByteArray rebuild(int index, const QByteArray& sample, const QVector<NalUnit>& units) override;
    bool readParameterSets(int count, Binary::BitReader& reader) override;

private:
    QList<QByteArray> m_parameterSets;
};

} // namespace Media
