// AIFF and AIFF-C files (Apple's Audio Interchange File Format 1.3 and its compressed form): the
// FORM, COMM and SSND chunks. Principle: the header is parsed once (aiff/AiffFile.cpp) and the
// sound data is one audio stream read in place; only PCM, float and the G.711 laws are taken.
#include "media/reader/aiff/AiffContainer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/aiff/AiffFile.h"
#include "media/reader/audioonly/SingleBlockAudioStream.h"
#include "media/reader/io/UrlOpener.h"

#include <QtCore/QIODevice>

namespace Media {

AiffContainer::AiffContainer(MediaFileSet fileSet)
    : AudioOnlyContainer(std::move(fileSet))
{}

AiffContainer::~AiffContainer()
{
    m_stream.reset();
    m_device.reset();
}

AudioEncoding AiffContainer::encodingFor(const Aiff::Common& common)
{
    const bool bigEndian = common.compression() == Aiff::Common::BigEndian;
    switch (common.compression()) {
    case Aiff::Common::BigEndian:
    case Aiff::Common::LittleEndian:
        switch (common.bits()) {
        case 8:
            return AudioEncoding::pcm8s();
        case 12:
        case 16:
            return bigEndian ? AudioEncoding::pcm16be() : AudioEncoding::pcm16le();
        case 24:
            return bigEndian ? AudioEncoding::pcm24be() : AudioEncoding::pcm24le();
        case 32:
            return bigEndian ? AudioEncoding::pcm32be() : AudioEncoding::pcm32le();
        }
        qCWarning(lcFileFormat) << "AiffContainer: unhandled bit depth" << common.bits();
        return AudioEncoding::unknown();
    case Aiff::Common::Float32:
        return AudioEncoding::pcmf32be();
    case Aiff::Common::ALaw:
        return AudioEncoding::alaw();
    case Aiff::Common::MuLaw:
        return AudioEncoding::mulaw();
    case Aiff::Common::Float64:
    case Aiff::Common::Unknown:
        break;
    }
    qCWarning(lcFileFormat) << "AiffContainer: unhandled compression type" << int(common.compression());
    return AudioEncoding::unknown();
}

bool AiffContainer::initialize()
{
    m_stream.reset();
    const QUrl url = fileSet().primary();
    m_device.reset(openUrl(url));
    if (!m_device)
        return false;
    Aiff::File file(m_device.get());
    if (!file.parse())
        return false;
    const AudioEncoding encoding = encodingFor(file.common());
    if (encoding == AudioEncoding::unknown())
        return fail(QStringLiteral("the audio format of %1 is not supported").arg(url.toString()));
    m_stream = std::make_unique<SingleBlockAudioStream>(encoding, file.common().frequency(), file.common().channels(),
                                                        qint64(file.common().frames()), m_device.get(),
                                                        file.sound().start());
    m_stream->setOrigin(StreamOrigin(url, 0));
    return true;
}

AudioStream* AiffContainer::audioStream(int)
{
    return m_stream.get();
}

// Seeking the audio by sample is not built for this container: the caller gets false.
bool AiffContainer::seekAudio(qint64 sample)
{
    return refuseAudioSeek("AiffContainer::seekAudio", sample);
}

} // namespace Media
