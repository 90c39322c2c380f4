#pragma once

#include "media/format/YcbcrMatrix.h"
#include "media/reader/mxf/FrameLayout.h"
#include "media/reader/mxf/LocalSet.h"
#include "media/reader/mxf/Primer.h"

#include <QtCore/QVariant>

#include <optional>

namespace Mxf {

// The properties of a picture essence descriptor that the reader needs.
class VideoEssenceDescriptor
{
public:
    VideoEssenceDescriptor(const Primer& primer, LocalSet set);
    virtual ~VideoEssenceDescriptor();

    qint64 length() const { return m_length; }
    qint32 editRateNumerator() const { return m_editRateNumerator; }
    qint32 editRateDenominator() const { return m_editRateDenominator; }
    qint32 frameSampleSize() const { return m_frameSampleSize; }
    qint32 extraEssenceOffset() const { return m_extraEssenceOffset; }
    qint32 storedWidth() const { return m_storedWidth; }
    qint32 storedHeight() const { return m_storedHeight; }
    qint32 displayWidth() const { return m_displayWidth; }
    qint32 displayHeight() const { return m_displayHeight; }
    // 1 when the first field in time is the first stored (top), 2 when it is the second; absent when not stored.
    std::optional<qint32> fieldDominance() const { return m_fieldDominance; }
    qint32 resolutionId() const { return m_resolutionId; }
    Key pictureEssenceCoding() const { return m_pictureEssenceCoding; }
    std::optional<FrameLayout> frameLayout() const { return m_frameLayout; }
    std::optional<qint32> componentDepth() const { return m_optionalComponentDepth; }
    qint32 aspectRatioNumerator() const { return m_aspectNumerator; }
    qint32 aspectRatioDenominator() const { return m_aspectDenominator; }
    // The matrix the coding equations label names (BT.601, BT.709, BT.2020); unknown without one, and for
    // any other label.
    Media::YcbcrMatrix codingEquations() const { return m_codingEquations; }

    // The properties under the names stored with an asset's descriptor.
    QVariant toVariant() const;

private:
    qint64 m_length = 0;
    qint32 m_editRateNumerator = 0;
    qint32 m_editRateDenominator = 0;
    qint32 m_frameSampleSize = 0;
    qint32 m_extraEssenceOffset = 0;
    qint32 m_storedWidth = 0;
    qint32 m_storedHeight = 0;
    qint32 m_sampledWidth = 0;
    qint32 m_sampledHeight = 0;
    qint32 m_sampledXOffset = 0;
    qint32 m_sampledYOffset = 0;
    qint32 m_displayWidth = 0;
    qint32 m_displayHeight = 0;
    qint32 m_displayXOffset = 0;
    qint32 m_displayYOffset = 0;
    qint32 m_imageSize = 0;
    qint32 m_blackRefLevel = 0;
    qint32 m_whiteRefLevel = 0;
    qint32 m_colorRange = 0;
    qint32 m_componentDepth = 0;
    Key m_pictureEssenceCoding;
    qint32 m_resolutionId = 0;
    std::optional<FrameLayout> m_frameLayout;
    std::optional<qint32> m_fieldDominance;
    std::optional<qint32> m_horizontalSubsampling;
    std::optional<qint32> m_verticalSubsampling;
    std::optional<qint32> m_optionalComponentDepth;
    qint32 m_aspectNumerator = 0;
    qint32 m_aspectDenominator = 0;
    Media::YcbcrMatrix m_codingEquations = Media::YcbcrMatrix::Unknown;
    QList<int> m_videoLineMap;
};

} // namespace Mxf
