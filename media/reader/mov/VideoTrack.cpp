/*
 * Reads the visual sample description with its extension atoms, and answers questions about frames
 * from the sample table. Three numberings meet here: samples as the table stores them, decode
 * frames, which are samples less prerollFrames(), and display frames, which follow from
 * composition offsets. displayOfSample() is the one conversion to display frames, shared by
 * keyFrames() and displayFrameOfDecoded(). The key frame list is built on first use and then kept,
 * so samples added to the table later do not appear in it.
 */
#include "media/reader/mov/VideoTrack.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/MovAtoms.h"

#include <QtCore/QtEndian>

#include <algorithm>

namespace Mov {

// With varying durations this is the mean: three samples lasting 3003 units together give 1001. An
// empty table gives 0 instead of a division by zero.
double VideoTrack::nominalFrameDuration() const
{
    if (!hasVariableDurations())
        return double(sampleTable().sampleDuration(0));
    const qint64 count = sampleTable().sampleCount();
    return count > 0 ? double(sampleTable().totalDuration()) / double(count) : 0.0;
}

double VideoTrack::nominalDuration() const
{
    if (!hasVariableDurations())
        return Track::nominalDuration();
    return double(sampleTable().sampleCount()) * nominalFrameDuration();
}

// Fails only when the data ends before the depth field. A missing colour table ID is accepted and
// leads to the default table for the depth.
bool VideoTrack::readSampleDescription(Binary::Reader reader)
{
    const std::optional<quint16> version = reader.readUInt16();
    if (!version)
        return false;
    if (*version > 1)
        qCWarning(Media::lcFileFormat) << "Mov::VideoTrack: version not 0 or 1 but" << *version;
    m_resolutionId = qint16(*version);
    if (!reader.skipBytes(2 + 4 + 4 + 4))
        return false;
    const std::optional<quint16> width = reader.readUInt16();
    const std::optional<quint16> height = reader.readUInt16();
    if (!width || !height || !reader.skipBytes(4 + 4 + 4 + 2 + 32))
        return false;
    const std::optional<quint16> depth = reader.readUInt16();
    if (!depth)
        return false;
    m_width = qint16(*width);
    m_height = qint16(*height);
    m_depth = qint16(*depth);
    const std::optional<quint16> colorTableId = reader.readUInt16();
    // The low five bits hold the bit count, so a depth of 40 counts as 8 bits here and 24 stays
    // 24. Only 1, 2, 4 and 8 bits combined with ID 0 have a table read from the description.
    const int bits = m_depth & 0x1F;
    if (colorTableId && *colorTableId == 0 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) {
        Binary::Reader table = reader;
        m_colorTable = Media::ColorTable::read(table);
    } else {
        m_colorTable = Media::ColorTable::forDepth(m_depth);
    }
    readExtensionAtoms(reader.subReaderToEnd());
    return true;
}

// Types not listed are passed over. An "ARES", "pasp", "colr" or "fiel" atom too short for its
// fields leaves the earlier value standing, and a later valid one replaces it.
void VideoTrack::readExtensionAtoms(const Binary::Reader& reader)
{
    Parser parser(reader);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        const AtomType& type = atom.type();
        Binary::Reader payload = parser.subReader(atom);
        if (type == "avcC" || type == "hvcC") {
            m_codecConfiguration = readWhole(payload, "codec configuration");
        } else if (type == "esds") {
            setEsDescriptor(EsDescriptor::read(payload));
        } else if (type == "ARES") {
            if (!payload.skipBytes(8))
                continue;
            const std::optional<quint32> id = payload.readUInt32();
            if (!id)
                continue;
            // Up to 1 the stored value is just an ordinary description version, so only a larger
            // one can contradict the atom. The atom's id wins either way.
            if (m_resolutionId > 1 && m_resolutionId != qint32(*id))
                qCWarning(Media::lcFileFormat).noquote()
                    << "mismatch between resolution id specified on 'stsd' and 'ARES' atoms\n  stsd" << m_resolutionId
                    << "\n  ARES:" << qint32(*id);
            m_resolutionId = qint32(*id);
        } else if (type == "pasp") {
            const std::optional<quint32> h = payload.readUInt32();
            const std::optional<quint32> v = payload.readUInt32();
            if (h && v)
                m_pixelAspect = Rational(qint32(*h), qint32(*v), true);
        } else if (type == "colr") {
            // QuickTime's "nclc" and ISO's "nclx": primaries, transfer function and matrix, each as the codes
            // of ISO/IEC 23091-2; an ICC profile ("prof", "rICC") names no matrix.
            const std::optional<quint32> kind = payload.readUInt32();
            // The four skipped bytes are the 16-bit primaries and transfer codes, which puts the
            // reader on the matrix code.
            if (!kind || (*kind != 0x6E636C63 && *kind != 0x6E636C78) || !payload.skipBytes(4))
                continue;
            if (const std::optional<quint16> matrix = payload.readUInt16())
                m_colourMatrix = Media::ycbcrMatrixFromCode(*matrix);
        } else if (type == "fiel") {
            const std::optional<quint8> fields = payload.readUInt8();
            const std::optional<quint8> detail = payload.readUInt8();
            if (!fields || !detail)
                continue;
            // A count of 1 settles both values whatever the detail says. With 2 the detail picks
            // the pair: 6 and 14 both give dominance 4, but physical dominance 2 and 1. An
            // unlisted detail is logged and changes neither value.
            const int f = qint8(*fields);
            const int d = qint8(*detail);
            if (f == 1) {
                m_dominance = 1;
                m_physicalDominance = 1;
            } else if (f == 2) {
                switch (d) {
                case 0:
                    m_dominance = 1;
                    m_physicalDominance = 1;
                    break;
                case 1:
                case 9:
                    m_dominance = 3;
                    m_physicalDominance = 1;
                    break;
                case 6:
                    m_dominance = 4;
                    m_physicalDominance = 2;
                    break;
                case 14:
                    m_dominance = 4;
                    m_physicalDominance = 1;
                    break;
                default:
                    qCWarning(Media::lcFileFormat) << "Mov::VideoTrack: order not 0, 1, 6, 9 or 14 but" << d;
                }
            } else {
                qCWarning(Media::lcFileFormat) << "Mov::VideoTrack: dominance not 1 or 2 but" << f;
            }
        }
    }
}

// The listed pixel aspects give exactly 4:3 or 16:9 whatever the frame size, because multiplying
// them out would often miss those ratios slightly. Without a usable pixel aspect the frame size
// alone decides.
Media::AspectRatio VideoTrack::displayAspectRatio() const
{
    if (!m_pixelAspect || m_pixelAspect->denominator() <= 0)
        return Media::AspectRatio::fromFrameSize(m_width, m_height);
    const int h = m_pixelAspect->numerator();
    const int v = m_pixelAspect->denominator();
    const auto is = [h, v](int a, int b) { return h == a && v == b; };
    if (is(10, 11) || is(59, 54))
        return Media::AspectRatio(4, 3, true);
    if (is(4, 3) || is(40, 33) || is(118, 81) || is(113, 118) || is(509, 531))
        return Media::AspectRatio(16, 9, true);
    // 64-bit products keep the multiplication from overflowing. A 720x576 frame with 16:15 pixels
    // gives 11520 and 8640, whose divisor 2880 leaves 4:3. The divisor is 0 when both products are
    // 0, which must be caught before dividing.
    const qint64 n = qint64(h) * m_width;
    const qint64 d = qint64(v) * m_height;
    const qint64 gcd = Rational::greatestCommonDivisor(n, d);
    if (gcd == 0 || n / gcd > std::numeric_limits<qint32>::max() || d / gcd > std::numeric_limits<qint32>::max())
        return Media::AspectRatio::fromFrameSize(m_width, m_height);
    return Media::AspectRatio(qint32(n / gcd), qint32(d / gcd), true);
}

std::optional<int> VideoTrack::getOrientation() const
{
    const QByteArray& data = matrix();
    if (data.size() != 36) {
        qCWarning(Media::lcFileFormat) << "getOrientation: invalid matrix data size:" << data.size();
        return std::nullopt;
    }
    // The matrix is nine big-endian 32-bit values in rows of three, so indices 0, 1, 3 and 4 are
    // its upper left 2x2 part. These are 16.16 fixed point, where 65536 is 1.0. The translation is
    // not looked at, and a mirrored or scaled matrix matches none of the four cases.
    const auto at = [&data](int i) { return qFromBigEndian<qint32>(data.constData() + 4 * i); };
    const qint32 a = at(0), b = at(1), c = at(3), d = at(4);
    constexpr qint32 one = 65536;
    if (a == one && b == 0 && c == 0 && d == one)
        return 0;
    if (a == 0 && b == one && c == -one && d == 0)
        return 1;
    if (a == -one && b == 0 && c == 0 && d == -one)
        return 2;
    if (a == 0 && b == -one && c == one && d == 0)
        return 3;
    return std::nullopt;
}

qint64 VideoTrack::displayDelta(qint64 frame) const
{
    if (!hasCompositionOffsets()) {
        qCWarning(Media::lcFileFormat) << "Mov::VideoTrack::displayDelta: not available";
        return 0;
    }
    const std::optional<qint64> sample = sampleForFrame(frame);
    const qint64 step = qint64(frameDuration());
    if (!sample || step == 0)
        return 0;
    // Counted in whole frames from the earliest presentation time: an offset of 3003 with an
    // earliest time of 1001 and a step of 1001 gives 2.
    return (sampleTable().compositionOffset(*sample) - sampleTable().earliestPresentationTime()) / step;
}

// The sample behind frame 0 is also the number of samples before it: if frame 0 is sample 2,
// samples 0 and 1 are the preroll. A frame 0 without a sample counts as no preroll.
qint64 VideoTrack::prerollFrames() const
{
    // Without an edit past the first sample, frame 0 is the first sample.
    if (editStart() <= 0 || sampleTable().sampleCount() <= 0)
        return 0;
    return sampleForFrame(0).value_or(0);
}

Binary::Section VideoTrack::frameLocation(qint64 frame) const
{
    if (frame >= 0)
        return sampleLocation(frame);
    // With two preroll samples, frame -1 is sample 1 and frame -2 is sample 0. Frame -3 would be
    // sample -1 and gets an empty section.
    const qint64 sample = prerollFrames() + frame;
    return sample >= 0 ? sampleTable().location(sample) : Binary::Section();
}

const std::vector<VideoTrack::KeyFrame>& VideoTrack::keyFrames() const
{
    if (m_keyFrames)
        return *m_keyFrames;
    // Created before the sync check, so a track without sync samples also keeps its empty list and
    // later calls return at once. The list is not rebuilt, which keeps the returned reference
    // valid as long as the track.
    m_keyFrames.emplace();
    const SampleTable& table = sampleTable();
    if (!hasSyncSamples())
        return *m_keyFrames;
    const qint64 first = prerollFrames();
    const qint64 count = table.sampleCount();
    for (qint64 sample = 0; sample < count; ++sample) {
        const int type = table.isSyncSample(sample) ? 2 : table.isPartialSyncSample(sample) ? 1 : 0;
        if (type == 0)
            continue;
        const qint64 decode = sample - first;
        m_keyFrames->push_back(KeyFrame{displayOfSample(sample, decode), decode, type});
    }
    // Samples were added in decode order, and the stable sort keeps that order among key frames
    // with equal display numbers.
    std::stable_sort(m_keyFrames->begin(), m_keyFrames->end(),
                     [](const KeyFrame& a, const KeyFrame& b) { return a.display < b.display; });
    return *m_keyFrames;
}

// The duration is tested after truncation because displayOfSample() divides by the truncated
// value; 0.5 would become a divisor of 0.
bool VideoTrack::displaysReordered() const
{
    return hasCompositionOffsets() && !hasVariableDurations() && qint64(frameDuration()) > 0;
}

qint64 VideoTrack::displayOfSample(qint64 sample, qint64 decode) const
{
    // Display frames come from the presentation times where frames are reordered and last alike;
    // frame 0 is shown at the earliest presentation time plus the edit's start.
    if (!displaysReordered())
        return decode;
    const SampleTable& table = sampleTable();
    const qint64 step = qint64(frameDuration());
    // With a step of 1001, decode time 2002, composition offset 2002, earliest time 1001 and edit
    // start 1001, the result is 2002, which is display frame 2. An offset of -500 gives frame -1,
    // where plain division would give 0 and merge it with the first frame.
    const qint64 offset
        = table.decodeTime(sample) + table.compositionOffset(sample) - (table.earliestPresentationTime() + editStart());
    // Rounded down, also below 0.
    return offset >= 0 ? offset / step : -((-offset + step - 1) / step);
}

// Accepts frames from -prerollFrames() up to the table's last sample. Without composition offsets
// the answer is the decode number itself, even when durations vary.
std::optional<qint64> VideoTrack::displayFrameOfDecoded(qint64 decode) const
{
    if (hasCompositionOffsets() && !displaysReordered())
        return std::nullopt;
    const qint64 sample = prerollFrames() + decode;
    if (sample < 0 || sample >= sampleTable().sampleCount())
        return std::nullopt;
    return displayOfSample(sample, decode);
}

// Without sync information each frame is reported as a sync sample, whereas keyFrames() is empty
// for such a track. A frame that maps to no sample gives 0.
int VideoTrack::frameSyncType(qint64 frame) const
{
    if (!hasSyncSamples()) {
        qCWarning(Media::lcFileFormat) << "Mov::VideoTrack::frameSyncType: no sync info available";
        return 2;
    }
    const std::optional<qint64> sample = sampleForFrame(frame);
    if (!sample)
        return 0;
    if (sampleTable().isSyncSample(*sample))
        return 2;
    return sampleTable().isPartialSyncSample(*sample) ? 1 : 0;
}

// Samples per second over the whole table: 300 samples lasting 300300 units at a time scale of
// 30000 take 10.01 seconds, about 29.97 per second.
double VideoTrack::averageFrameRate() const
{
    const qint64 total = sampleTable().totalDuration();
    if (total <= 0 || mediaTimeScale() <= 0)
        return 0;
    return double(sampleTable().sampleCount()) / (double(total) / double(mediaTimeScale()));
}

// The time scale over the duration keeps the rate an exact fraction, such as 30000/1001. Values
// that do not fit 32 bits, or a duration of 0, give a default rate.
Media::FrameRate VideoTrack::sampleFrameRate(qint64 sample) const
{
    const qint64 duration = sampleTable().sampleDuration(sample);
    if (duration <= 0 || duration > std::numeric_limits<qint32>::max()
        || mediaTimeScale() > std::numeric_limits<qint32>::max())
        return {};
    return Media::FrameRate(qint32(mediaTimeScale()), qint32(duration), false);
}

// With one duration, time 2500 at 1001 units per sample falls in sample 2. That quotient is not
// compared with the sample count, so it can lie past the last sample; -1 means no sample was
// found.
qint64 VideoTrack::sampleForTime(qint64 time) const
{
    if (!hasVariableDurations()) {
        const qint64 duration = sampleTable().sampleDuration(0);
        return duration > 0 ? time / duration : -1;
    }
    const std::optional<qint64> sample = sampleTable().sampleAtTime(time);
    return sample ? *sample : -1;
}

// Gives the start of the sample in decode time, without composition offset or edit: sample 2 at
// 1001 units starts at 2002.
qint64 VideoTrack::timeForSample(qint64 sample) const
{
    if (hasVariableDurations())
        return sampleTable().decodeTime(sample);
    return sampleTable().sampleDuration(0) * sample;
}

} // namespace Mov
