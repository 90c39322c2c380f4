#include "media/reader/container/Container.h"

namespace Media {

namespace {
constexpr qint32 XdcamEncodingType = 14;
}

Container::Container(MediaFileSet fileSet)
    : m_primary(fileSet.primary())
    , m_audio(fileSet.audio())
    , m_data(fileSet.data())
    , m_fileType(fileSet.containerType())
    , m_audioOffset(fileSet.audioOffset())
    , m_flag(fileSet.flag())
{}

Container::~Container() = default;

bool Container::setMovReader(Mov::Reader*)
{
    return false;
}

ColorTable Container::colorTable()
{
    return {};
}

FrameRate Container::frameRateAt(int)
{
    return frameRate();
}

QString Container::scene()
{
    return {};
}

QString Container::take()
{
    return {};
}

QString Container::project()
{
    return {};
}

QImage Container::thumbnail()
{
    return {};
}

QVariantMap Container::metadata()
{
    return {};
}

int Container::setDecodeResolution(int)
{
    return 0;
}

bool Container::setDecodeQuality(int)
{
    return false;
}

bool Container::setBitDepth(int bits)
{
    m_bitDepth = bits;
    return true;
}

void Container::setUseStartOffset(bool)
{}

bool Container::setRawAudioPacking(const AudioPacking& packing)
{
    m_rawAudioPacking = packing;
    return true;
}

bool Container::hasVariableFrameDurations()
{
    return false;
}

FrameRate Container::averageFrameRate()
{
    return frameRate();
}

qint64 Container::timeForFrame(int frame)
{
    return qint64(frame) * frameRate().denominator();
}

qint64 Container::frameForTime(qint64 time)
{
    const qint64 denominator = frameRate().denominator();
    return denominator > 0 ? time / denominator : 0;
}

std::optional<VideoDescriptor> Container::videoDescriptor(int)
{
    return std::nullopt;
}

std::optional<AudioDescriptor> Container::audioDescriptor(int)
{
    return std::nullopt;
}

MediaFileSet Container::fileSet() const
{
    MediaFileSet set;
    set.setPrimary(m_primary);
    set.setAudio(m_audio);
    set.setData(m_data);
    set.setContainerType(m_fileType);
    set.setAudioOffset(m_audioOffset);
    set.setFlag(m_flag);
    return set;
}

bool Container::hasXdcamEncoding()
{
    return encoding().type() == XdcamEncodingType;
}

} // namespace Media
