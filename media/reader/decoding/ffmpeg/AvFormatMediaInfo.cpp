/*
 * Opens a media file with libavformat just long enough to copy the colour codes of its first video
 * stream into a map. The constructor does all the reading, so the accessors work from the map and
 * do not touch the file again.
 */
#include "media/reader/decoding/ffmpeg/AvFormatMediaInfo.h"

#include "media/reader/decoding/DecoderLogging.h"

extern "C" {
#include <libavformat/avformat.h>
}

AvFormatMediaInfo::AvFormatMediaInfo(const QString& path)
{
    initFileInfo(path);
}

void AvFormatMediaInfo::initFileInfo(const QString& path)
{
    AVFormatContext* format = nullptr;
    const QByteArray name = path.toUtf8();
    // On failure avformat_open_input frees the context itself, so this path has nothing to close,
    // unlike the ones below.
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        qCWarning(Media::lcDecoder) << "AvFormatMediaInfo::initFileInfo: Unable to open" << path
                                    << "to extract descriptive metadata.";
        return;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        qCWarning(Media::lcDecoder) << "AvFormatMediaInfo::initFileInfo: Unable to find any stream info inside" << path;
        avformat_close_input(&format);
        return;
    }
    for (unsigned int i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        // Primaries, matrix and transfer are stored as FFmpeg's own enum values, without
        // translation.
        m_values.insert(ColourSpace, int(parameters->color_space));
        m_values.insert(ColourPrimaries, int(parameters->color_primaries));
        m_values.insert(TransferCharacteristic, int(parameters->color_trc));
        // The numbers are not FFmpeg's: AVCOL_RANGE_MPEG is 1 there and becomes 2, and
        // AVCOL_RANGE_JPEG is 2 and becomes 1.
        const int range = parameters->color_range == AVCOL_RANGE_MPEG ? 2
            : parameters->color_range == AVCOL_RANGE_JPEG             ? 1
                                                                      : 0;
        m_values.insert(ColourRange, range);
        break;
    }
    avformat_close_input(&format);
}

int AvFormatMediaInfo::colourRange() const
{
    // The key is absent when reading failed and also when the file has no video stream; an
    // unstated range is present as 0 and gives no warning.
    if (!m_values.contains(ColourRange)) {
        qCWarning(Media::lcDecoder) << "Unable to find metadata property";
        return 0;
    }
    return m_values.value(ColourRange).toInt();
}
