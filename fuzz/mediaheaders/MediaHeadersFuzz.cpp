// The header readers of the simple media file formats over a file's bytes: WAV with RF64/BW64, bext
// and iXML, and AIFF and AIFF-C, with the audio stream they describe read to its end; DPX and Cineon
// frame headers with their sizes checked against the file, and their pixels loaded.
#include "FuzzSupport.h"
#include "media/reader/aiff/AiffContainer.h"
#include "media/reader/aiff/AiffFile.h"
#include "media/reader/audioonly/SingleBlockAudioStream.h"
#include "media/reader/stillimage/CINFile.h"
#include "media/reader/stillimage/DPXFile.h"
#include "media/reader/stillimage/LoadedImage.h"
#include "media/reader/wav/WavContainer.h"
#include "media/reader/wav/WavFile.h"

#include <QtCore/QBuffer>

namespace {

// Reads the stream to its end, taking each chunk whole or, as a decoder might, a part at a time.
void readHeaderStream(Media::SingleBlockAudioStream& stream, int step)
{
    for (Mem::Section data = stream.getData(); data.length() > 0; data = stream.getData()) {
        const Mem::ReadAccess bytes = data.read();
        volatile uchar last = bytes.constData()[bytes.length() - 1];
        Q_UNUSED(last)
        stream.consume(step > 0 ? qMin(step, data.length()) : data.length());
    }
}

void readWav(QBuffer& buffer, int step)
{
    Wav::File file(&buffer);
    if (!file.parse())
        return;
    file.metadata();
    const Media::AudioEncoding encoding = Media::WavContainer::encodingFor(file.format());
    if (encoding == Media::AudioEncoding::unknown())
        return;
    Media::SingleBlockAudioStream stream(encoding, file.format().frequency(), file.format().channels(),
                                         file.frameCount(), &buffer, file.dataStart());
    readHeaderStream(stream, step);
}

void readAiff(QBuffer& buffer, int step)
{
    Aiff::File file(&buffer);
    if (!file.parse())
        return;
    const Media::AudioEncoding encoding = Media::AiffContainer::encodingFor(file.common());
    if (encoding == Media::AudioEncoding::unknown())
        return;
    Media::SingleBlockAudioStream stream(encoding, file.common().frequency(), file.common().channels(),
                                         qint64(file.common().frames()), &buffer, file.sound().start());
    readHeaderStream(stream, step);
}

void readFrameHeader(Cineon::CineonFileBase& file)
{
    file.bytesPerLine();
    file.componentShifts();
    file.bitDepth();
    file.imageFitsFile();
}

void readDpx(QBuffer& buffer)
{
    Cineon::DPXFile file(&buffer);
    if (!file.readHeader())
        return;
    file.encoding();
    file.timecode();
    file.isLogarithmic();
    readFrameHeader(file);
    Media::LoadedImage image;
    file.load(image);
}

void readCineon(QBuffer& buffer)
{
    Cineon::CINFile file(&buffer);
    if (!file.readHeader())
        return;
    file.isReadableLayout();
    readFrameHeader(file);
    file.load();
}

} // namespace

FUZZ_TARGET(mediaheaders)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int steps = input.byte();
    QByteArray bytes = input.rest();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The first byte chooses how much of each chunk the consumer takes; 0 takes it whole.
    const int step = steps * 97;
    if (bytes.startsWith("FORM"))
        readAiff(buffer, step);
    else if (bytes.startsWith("SDPX") || bytes.startsWith("XPDS"))
        readDpx(buffer);
    else if (bytes.startsWith("\x80\x2a\x5f\xd7") || bytes.startsWith("\xd7\x5f\x2a\x80"))
        readCineon(buffer);
    else
        readWav(buffer, step);
    return 0;
}
