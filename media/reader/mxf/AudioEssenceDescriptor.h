#pragma once

#include "media/reader/mxf/LocalSet.h"
#include "media/reader/mxf/Primer.h"

#include <QtCore/QVariant>

namespace Mxf {

// The properties of a sound essence descriptor that the reader needs.
class AudioEssenceDescriptor
{
public:
    AudioEssenceDescriptor(const Primer& primer, LocalSet set);
    virtual ~AudioEssenceDescriptor();

    qint64 length() const { return m_length; }
    qint32 bitsPerSample() const { return m_bitsPerSample; }
    qint32 channels() const { return m_channels; }
    qint32 sampleRateNumerator() const { return m_sampleRateNumerator; }
    qint32 sampleRateDenominator() const { return m_sampleRateDenominator; }
    qint32 blockAlignment() const { return m_blockAlignment; }
    // The id of the track whose essence this describes; 0 when not given.
    quint32 linkedTrackId() const { return m_linkedTrackId; }

    QVariant toVariant() const;

private:
    qint64 m_length = 0;
    qint32 m_bitsPerSample = 0;
    qint32 m_channels = 0;
    qint32 m_sampleRateNumerator = 0;
    qint32 m_sampleRateDenominator = 0;
    qint32 m_blockAlignment = 0;
    bool m_locked = false;
    qint32 m_audioRefLevel = 0;
    qint32 m_dialNorm = 0;
    qint32 m_electroSpatialFormulation = 0;
    qint32 m_averageBytesPerSecond = 0;
    quint32 m_linkedTrackId = 0;
};

} // namespace Mxf
