/*
 * Decodes a picture descriptor's local set into fields and exports a selection of them as a
 * variant map. Most items have fixed tags, but a few are found through the partition's primer, so
 * the primer passed in must belong to the same partition as the set. Items that are absent mostly
 * become 0, while those whose absence matters stay optional and are left out of the map.
 */
#include "media/reader/mxf/VideoEssenceDescriptor.h"

#include <QtCore/QVariantMap>

#include <tuple>

namespace Mxf {

namespace {

// The matrix of a coding equations label (SMPTE's labels 04.01.01.01.02.0n: 01 BT.601, 02 BT.709, 06
// BT.2020 non-constant luminance), whatever its version byte.
Media::YcbcrMatrix matrixOfCodingEquations(const Key& label)
{
    static const quint8 bt601[12] = {0x04, 0x01, 0x01, 0x01, 0x04, 0x01, 0x01, 0x01, 0x02, 0x01, 0x00, 0x00};
    static const quint8 bt709[12] = {0x04, 0x01, 0x01, 0x01, 0x04, 0x01, 0x01, 0x01, 0x02, 0x02, 0x00, 0x00};
    static const quint8 bt2020[12] = {0x04, 0x01, 0x01, 0x0D, 0x04, 0x01, 0x01, 0x01, 0x02, 0x06, 0x00, 0x00};
    // A null label and a label matching none of the three both give Unknown, so the result does
    // not tell them apart.
    if (label.isNull())
        return Media::YcbcrMatrix::Unknown;
    if (Key::equalsIgnoringVersion(label, Key::smpte(bt601)))
        return Media::YcbcrMatrix::Bt601;
    if (Key::equalsIgnoringVersion(label, Key::smpte(bt709)))
        return Media::YcbcrMatrix::Bt709;
    if (Key::equalsIgnoringVersion(label, Key::smpte(bt2020)))
        return Media::YcbcrMatrix::Bt2020Ncl;
    return Media::YcbcrMatrix::Unknown;
}

} // namespace

VideoEssenceDescriptor::VideoEssenceDescriptor(const Primer& primer, LocalSet set)
{
    m_length = set.int64Value(0x3002).value_or(0);
    // This item's tag is assigned by each file, so it is looked up by label. If the primer does
    // not map the label, localTag() returns 0 and the set is asked for tag 0. The 64-bit value is
    // then narrowed to 32 bits.
    m_frameSampleSize = qint32(set.int64Value(primer.localTag(Key::aafFrameSampleSize())).value_or(0));
    m_extraEssenceOffset = set.int32Value(0xfff3).value_or(0);
    m_storedWidth = set.int32Value(0x3203).value_or(0);
    m_storedHeight = set.int32Value(0x3202).value_or(0);
    m_sampledWidth = set.int32Value(0x3205).value_or(0);
    m_sampledHeight = set.int32Value(0x3204).value_or(0);
    m_sampledXOffset = set.int32Value(0x3206).value_or(0);
    m_sampledYOffset = set.int32Value(0x3207).value_or(0);
    m_displayWidth = set.int32Value(0x3209).value_or(0);
    m_displayHeight = set.int32Value(0x3208).value_or(0);
    m_displayXOffset = set.int32Value(0x320a).value_or(0);
    m_displayYOffset = set.int32Value(0x320b).value_or(0);
    // Assigned only when the item is present, so that an absent one leaves the member's default in
    // place instead of forcing 0.
    if (const std::optional<quint8> dominance = set.uint8Value(0x3212))
        m_fieldDominance = *dominance;
    m_imageSize = qint32(set.int64Value(primer.localTag(Key::aafImageSize())).value_or(0));
    m_blackRefLevel = set.int32Value(0x3304).value_or(0);
    m_whiteRefLevel = set.int32Value(0x3305).value_or(0);
    m_colorRange = set.int32Value(0x3306).value_or(0);
    m_componentDepth = set.int32Value(0x3301).value_or(0);
    std::tie(m_editRateNumerator, m_editRateDenominator) = set.rationalValue(0x3001);
    m_videoLineMap = set.int32ArrayValue(0x320d);
    m_pictureEssenceCoding = set.keyValue(0x3201);
    m_resolutionId = set.int32Value(primer.localTag(Key::avidResolutionId())).value_or(0);
    if (const std::optional<qint32> layout = set.int32Value(0x320c))
        m_frameLayout = frameLayoutFromValue(quint32(*layout));
    // Kept optional, without value_or(0), so that a stored 0 remains distinct from a missing item.
    m_horizontalSubsampling = set.int32Value(0x3302);
    m_verticalSubsampling = set.int32Value(0x3308);
    // The same item as m_componentDepth, read again to keep its absence visible: when it is
    // missing, m_componentDepth is 0 and this one is empty.
    m_optionalComponentDepth = set.int32Value(0x3301);
    std::tie(m_aspectNumerator, m_aspectDenominator) = set.rationalValue(0x320e);
    m_codingEquations = matrixOfCodingEquations(set.keyValue(0x321a));
}

VideoEssenceDescriptor::~VideoEssenceDescriptor() = default;

// Field dominance, the picture coding label and the coding equations matrix are among the fields
// that are not exported, so code needing them has to ask the descriptor itself.
QVariant VideoEssenceDescriptor::toVariant() const
{
    QVariantMap map;
    // Both halves are passed on as read, with no division, so whoever uses the map must allow for
    // a zero denominator.
    map.insert(QStringLiteral("aspectRatio"),
               QVariantMap{{QStringLiteral("numerator"), m_aspectNumerator},
                           {QStringLiteral("denominator"), m_aspectDenominator}});
    if (m_horizontalSubsampling)
        map.insert(QStringLiteral("horizontalSubsampling"), *m_horizontalSubsampling);
    if (m_verticalSubsampling)
        map.insert(QStringLiteral("verticalSubsampling"), *m_verticalSubsampling);
    map.insert(QStringLiteral("storedHeight"), m_storedHeight);
    map.insert(QStringLiteral("storedWidth"), m_storedWidth);
    map.insert(QStringLiteral("sampledHeight"), m_sampledHeight);
    map.insert(QStringLiteral("sampledWidth"), m_sampledWidth);
    map.insert(QStringLiteral("sampledXOffset"), m_sampledXOffset);
    map.insert(QStringLiteral("sampledYOffset"), m_sampledYOffset);
    map.insert(QStringLiteral("displayHeight"), m_displayHeight);
    map.insert(QStringLiteral("displayWidth"), m_displayWidth);
    map.insert(QStringLiteral("displayXOffset"), m_displayXOffset);
    map.insert(QStringLiteral("displayYOffset"), m_displayYOffset);
    map.insert(QStringLiteral("didResolutionID"), m_resolutionId);
    map.insert(QStringLiteral("didImageSize"), m_imageSize);
    map.insert(QStringLiteral("frameSampleSize"), m_frameSampleSize);
    map.insert(QStringLiteral("blackRefLevel"), m_blackRefLevel);
    map.insert(QStringLiteral("whiteRefLevel"), m_whiteRefLevel);
    map.insert(QStringLiteral("colorRange"), m_colorRange);
    // The key says width, but the value is the component depth, with 0 for a missing item.
    map.insert(QStringLiteral("componentWidth"), m_componentDepth);
    // Tests whether a layout is present, not its value, so a layout whose number is 0 is still
    // exported.
    if (m_frameLayout)
        map.insert(QStringLiteral("frameLayout"), int(*m_frameLayout));
    map.insert(QStringLiteral("length"), m_length);
    // An empty line map leaves the key out altogether. Otherwise the numbers are copied one by
    // one, because the map needs a QVariantList.
    if (!m_videoLineMap.isEmpty()) {
        QVariantList lines;
        for (int line : m_videoLineMap)
            lines.append(line);
        map.insert(QStringLiteral("videoLineMap"), lines);
    }
    // A constant, the same for each descriptor; nothing in the set influences it.
    map.insert(QStringLiteral("offsetToRLEFrameIndexes"), -1);
    // The guard prevents a division by zero and leaves the key out when there is no usable rate. A
    // rate of 30000/1001 is exported as about 29.97, so the exact fraction is lost here.
    if (m_editRateDenominator > 0)
        map.insert(QStringLiteral("editRate"), float(m_editRateNumerator) / float(m_editRateDenominator));
    return map;
}

} // namespace Mxf
