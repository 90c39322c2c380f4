#pragma once

#include "media/format/AspectRatio.h"
#include "media/format/YcbcrMatrix.h"
#include "media/picture/ColorTable.h"
#include "media/reader/mov/Track.h"
#include "media/time/FrameRate.h"
#include "media/values/Rational.h"

#include <QtCore/QByteArray>

#include <optional>
#include <vector>

namespace Mov {

// A "vmhd" track: the visual sample description and its extension atoms (codec configuration,
// elementary stream descriptor, Avid resolution, pixel aspect, field order), and what the video
// stream needs to pick an encoding and read frames.
class VideoTrack : public Track
{
public:
    bool isVideo() const override { return true; }
    double nominalFrameDuration() const override;
    double nominalDuration() const override;
    bool acceptsVariableDurations() const override { return true; }
    bool readSampleDescription(Binary::Reader reader) override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return m_depth; }
    // The description's version word, unless an "ARES" atom names the resolution.
    int resolutionId() const { return m_resolutionId; }
    Media::ColorTable colorTable() const { return m_colorTable; }
    // The payload of the "avcC" or "hvcC" atom; empty when there is none.
    QByteArray codecConfiguration() const { return m_codecConfiguration; }
    Media::AspectRatio displayAspectRatio() const;
    std::optional<int> dominance() const { return m_dominance; }
    std::optional<int> physicalDominance() const { return m_physicalDominance; }
    // The matrix of the samples' YCbCr a "colr" atom of colour parameters ("nclc", "nclx") states; unknown
    // without one.
    Media::YcbcrMatrix colourMatrix() const { return m_colourMatrix; }
    // Quarter turns (0 to 3) from the track header matrix; absent for any other matrix.
    std::optional<int> getOrientation() const;
    // How many frames the frame's presentation lies from its decode position.
    qint64 displayDelta(qint64 frame) const;

    // A sample decoding can start from, by the frame it shows (display order) and the frame it is
    // read as (decode order). Frames count from the edit's first; the samples a cut keeps before
    // its edit have negative numbers.
    struct KeyFrame
    {
        qint64 display = 0;
        qint64 decode = 0;
        // 2 sync sample, 1 partial sync sample.
        int type = 0;
    };
    // The track's key frames in display order; made on first use. Empty without sync samples.
    const std::vector<KeyFrame>& keyFrames() const;
    // The samples before frame 0 that decoding it may need: those a cut keeps before its edit.
    qint64 prerollFrames() const;
    // sampleLocation() for frames from -prerollFrames() on.
    Binary::Section frameLocation(qint64 frame) const;
    // The frame a sample read as frame `decode` (decode order, as KeyFrame::decode) shows, where
    // the sample table tells it exactly: absent for reordered samples of varying durations.
    std::optional<qint64> displayFrameOfDecoded(qint64 decode) const;
    // 2 sync sample, 1 partial sync sample, 0 neither.
    int frameSyncType(qint64 frame) const;
    bool hasCompositionOffsets() const { return sampleTable().hasCompositionOffsets(); }
    bool hasSyncSamples() const { return sampleTable().hasSyncSamples(); }
    double averageFrameRate() const;
    qint64 firstSampleSize() const { return sampleTable().firstSampleSize(); }
    Media::FrameRate sampleFrameRate(qint64 sample) const;
    qint64 sampleForTime(qint64 time) const;
    qint64 timeForSample(qint64 sample) const;

private:
    void readExtensionAtoms(const Binary::Reader& reader);
    // Composition offsets and one frame duration: display frames follow from presentation times.
    bool displaysReordered() const;
    qint64 displayOfSample(qint64 sample, qint64 decode) const;

    int m_resolutionId = 0;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 0;
    Media::ColorTable m_colorTable;
    QByteArray m_codecConfiguration;
    std::optional<int> m_dominance;
    std::optional<int> m_physicalDominance;
    std::optional<Rational> m_pixelAspect;
    Media::YcbcrMatrix m_colourMatrix = Media::YcbcrMatrix::Unknown;
    mutable std::optional<std::vector<KeyFrame>> m_keyFrames;
};

} // namespace Mov
