// WAV files: RIFF WAVE (Microsoft/IBM multimedia formats), its 64-bit forms RF64 (EBU Tech 3306)
// and BW64 (ITU-R BS.2088), the broadcast extension chunk (EBU Tech 3285) and iXML. Principle: the
// header is parsed once (wav/WavFile.cpp) and every sample of the one data chunk is one audio
// stream read in place; nothing is decoded here.
#include "media/reader/wav/WavContainer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/audioonly/SingleBlockAudioStream.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/wav/WavFile.h"

#include <QtCore/QIODevice>

namespace Media {

WavContainer::WavContainer(MediaFileSet fileSet)
    : AudioOnlyContainer(std::move(fileSet))
{}

WavContainer::~WavContainer()
{
    m_stream.reset();
    m_device.reset();
}

AudioEncoding WavContainer::encodingFor(const Wav::Format& format)
{
    const int bits = format.bits();
    switch (format.kind()) {
    case Wav::Format::IntegerPcm:
        switch (bits) {
        case 8:
            return AudioEncoding::pcm8u();
        case 12:
        case 16:
            return AudioEncoding::pcm16le();
        case 24:
            return AudioEncoding::pcm24le();
        case 32:
            return AudioEncoding::pcm32le();
        case 64:
            return AudioEncoding::pcm64le();
        }
        break;
    case Wav::Format::IeeeFloat:
        switch (bits) {
        case 16:
            return AudioEncoding::pcmf16le();
        case 24:
            return AudioEncoding::pcmf24le();
        case 32:
            return AudioEncoding::pcmf32le();
        case 64:
            return AudioEncoding::pcmf64le();
        }
        break;
    case Wav::Format::ALaw:
        if (bits == 8)
            return AudioEncoding::alaw();
        break;
    case Wav::Format::MuLaw:
        if (bits == 8)
            return AudioEncoding::mulaw();
        break;
    case Wav::Format::Unknown:
        break;
    }
    qCWarning(lcFileFormat) << "WavContainer: unhandled type" << int(format.kind()) << bits;
    return AudioEncoding::unknown();
}

bool WavContainer::initialize()
{
    m_stream.reset();
    m_metadata = FileMetadata();
    const QUrl url = fileSet().primary();
    m_device.reset(openUrl(url));
    if (!m_device)
        return false;
    Wav::File file(m_device.get());
    if (!file.parse())
        return false;
    const AudioEncoding encoding = encodingFor(file.format());
    if (encoding == AudioEncoding::unknown())
        return fail(QStringLiteral("the audio format of %1 is not supported").arg(url.toString()));
    m_stream = std::make_unique<SingleBlockAudioStream>(encoding, file.format().frequency(), file.format().channels(),
                                                        file.frameCount(), m_device.get(), file.dataStart());
    m_stream->setOrigin(StreamOrigin(url, 0));
    m_metadata = file.metadata();
    return true;
}

AudioStream* WavContainer::audioStream(int)
{
    return m_stream.get();
}

// Seeking the audio by sample is not built for this container: the caller gets false.
bool WavContainer::seekAudio(qint64 sample)
{
    return refuseAudioSeek("WavContainer::seekAudio", sample);
}

QString WavContainer::metadataText(FileMetadata::Text which) const
{
    return m_metadata.hasText(which) ? m_metadata.text(which) : QString();
}

QString WavContainer::clipName()
{
    return metadataText(FileMetadata::ClipName);
}

QString WavContainer::tapeName()
{
    return metadataText(FileMetadata::TapeName);
}

QString WavContainer::comment()
{
    return metadataText(FileMetadata::Comment);
}

QString WavContainer::scene()
{
    return metadataText(FileMetadata::Scene);
}

QString WavContainer::take()
{
    return metadataText(FileMetadata::Take);
}

QString WavContainer::project()
{
    return metadataText(FileMetadata::Project);
}

} // namespace Media
