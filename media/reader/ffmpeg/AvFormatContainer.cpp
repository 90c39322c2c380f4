// AVI, DV (IEC 61834, SMPTE 314M), WMV (ASF) and FLV files through FFmpeg's libavformat.
// Principle: libavformat demultiplexes, and this class only turns its streams and packets into
// ours: the codec and pixel format into our encodings (one pixel-format table shared with the
// FFmpeg decoder), packet times into frame numbers. Raw DV's packets come from DvFrameReader, the
// same packets without av_read_frame's copy of each frame.
#include "media/reader/ffmpeg/AvFormatContainer.h"

#include "core/async/FfmpegGlobalInitLock.h"
#include "core/filetype/FileType.h"
#include "core/text/QuotedPrefix.h"
#include "media/format/FourCC.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/ffmpeg/AvPixelFormats.h"
#include "media/reader/ffmpeg/AvFormatAudioStream.h"
#include "media/reader/ffmpeg/AvFormatPacket.h"
#include "media/reader/ffmpeg/AvFormatProtocolHandler.h"
#include "media/reader/ffmpeg/AvFormatVideoStream.h"
#include "media/reader/ffmpeg/DvFrameReader.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QtGlobal>

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
}

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Media {

namespace {

QString avFormatErrorText(int error)
{
    char text[64] = {};
    if (av_strerror(error, text, sizeof text) < 0 || text[0] == '\0')
        return QStringLiteral("no error");
    return QString::fromLatin1(text);
}

// The lock's identity in the debug line every use of it logs.
QMutex* lockFfmpegForAvFormat()
{
    QMutex* lock = ffmpegGlobalInitLock();
    qCDebug(lcReader) << "ffmpeg_global_init_lock: " << static_cast<const void*>(lock);
    return lock;
}

const char* avInputFormatNameFor(const QString& fileType)
{
    if (fileType == QLatin1String("avi"))
        return "avi";
    if (fileType == QLatin1String("dv"))
        return "dv";
    if (fileType == QLatin1String("wmv"))
        return "asf";
    if (fileType == QLatin1String("flv"))
        return "flv";
    if (fileType == QLatin1String("mxfopsonycustom"))
        return "mxf";
    return nullptr;
}

// The file as its user names it in a reason: its path, or the URL of a file elsewhere.
QString avFormatFileName(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// The name libavformat opens: a local file by its path, any other URL by its text.
QByteArray pathForAvFormat(const QUrl& url)
{
    return url.isLocalFile() ? QFile::encodeName(url.toLocalFile()) : url.toString().toLocal8Bit();
}

// Whether the first picture of an MPEG-2 video packet is progressive: the progressive_frame bit of
// its picture coding extension (MPEG-1 pictures have none and are progressive). Absent when the
// packet holds no picture.
std::optional<bool> firstMpeg2PictureIsProgressive(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const int n = bytes.size();
    bool inPicture = false;
    for (int i = 0; i + 3 < n; ++i) {
        if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1)
            continue;
        const uchar code = p[i + 3];
        if (!inPicture) {
            inPicture = code == 0x00;
            continue;
        }
        if (code == 0xB5 && i + 8 < n && (p[i + 4] >> 4) == 8)
            return (p[i + 8] & 0x80) != 0;
        if (code == 0x00 || code == 0xB3 || code == 0xB8 || code == 0xB7 || (code >= 0x01 && code <= 0xAF))
            return true;
    }
    if (inPicture)
        return true;
    return std::nullopt;
}

// Whether libavformat hands out the same packets of an AVI stream without its parser. The AVI
// demuxer already cuts one packet per chunk and takes the key flag from the index; the parser only
// reads picture headers, which change a packet's times where pictures are reordered: MPEG-4 part 2
// with B pictures gets presentation times from it, MPEG-1/2 the same. H.264's times are left to
// the decoder either way. Audio without a parser (PCM) is read as it is anyway.
bool aviPacketsSameWithoutParser(const AVStream* stream)
{
    const AVCodecParameters* codec = stream->codecpar;
    switch (codec->codec_id) {
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_DVVIDEO:
    case AV_CODEC_ID_RAWVIDEO:
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_MP3:
        return true;
    case AV_CODEC_ID_MPEG4:
        // The decoder's look at the stream's header found no reordering.
        return codec->video_delay == 0;
    default:
        break;
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->codec_id);
    return codec->codec_type == AVMEDIA_TYPE_AUDIO && descriptor && descriptor->name
        && std::strncmp(descriptor->name, "pcm_", 4) == 0;
}

} // namespace

AvFormatContainer::AvFormatContainer(MediaFileSet fileSet)
    : Container(std::move(fileSet))
    // Room for what a seek frees: the held packets of a video and an audio stream.
    , m_packetPool(std::make_shared<PacketPool<AvFormatPacket>>(128))
{
    // Registration is implicit since FFmpeg 4; the lock keeps the order of the calls a later
    // library may need.
    QMutexLocker locker(lockFfmpegForAvFormat());
}

AvFormatContainer::~AvFormatContainer()
{
    QMutexLocker locker(lockFfmpegForAvFormat());
    m_videoStreams.clear();
    m_audioStreams.clear();
    closeContext();
}

void AvFormatContainer::releaseCustomIo()
{
    if (m_customIo && m_context && m_context->pb) {
        closeAvio(m_context->pb);
        avio_context_free(&m_context->pb);
    }
    m_customIo = false;
}

void AvFormatContainer::closeContext()
{
    m_dvFrames.reset();
    if (!m_context)
        return;
    // With custom I/O, avformat_close_input leaves the I/O context to its owner.
    AVIOContext* io = m_customIo ? m_context->pb : nullptr;
    avformat_close_input(&m_context);
    if (io) {
        closeAvio(io);
        avio_context_free(&io);
    }
    m_customIo = false;
}

bool AvFormatContainer::initialize()
{
    QMutexLocker locker(lockFfmpegForAvFormat());
    m_videoStreams.clear();
    m_audioStreams.clear();
    closeContext();
    m_encoding = Encoding();
    m_audioEncoding = AudioEncoding();
    m_displayAspectRatio.reset();
    m_readFailed = false;
    m_firstPacketPosition = -1;
    m_keyFrames.reset();

    const MediaFileSet set = fileSet();
    const QString type = set.containerType().name();
    const char* formatName = avInputFormatNameFor(type);
    if (!formatName) {
        qCWarning(lcReader) << "AvFormatContainer: unhandled container type" << type;
        return fail(QStringLiteral("%1 cannot be read: files of type %2 are not read through FFmpeg")
                        .arg(avFormatFileName(set.primary()), type));
    }
    const QUrl url = set.primary();
    const AVInputFormat* format = av_find_input_format(formatName);
    if (!format) {
        qCWarning(lcReader) << "AvFormatContainer: FFmpeg has no input format" << formatName;
        return fail(
            QStringLiteral("%1 cannot be read: this FFmpeg reads no %2 files").arg(avFormatFileName(url), type));
    }

    const QByteArray path = pathForAvFormat(url);
    if (url.scheme() == QLatin1String("http")) {
        m_customIo = true;
        m_context = avformat_alloc_context();
        if (!m_context)
            return fail(QStringLiteral("%1 cannot be read: no memory for FFmpeg").arg(avFormatFileName(url)));
        m_context->pb = openAvio(url);
        m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Without its I/O context libavformat would open the URL over the network itself.
        if (!m_context->pb) {
            qCWarning(lcReader) << "AvFormatContainer: av_open_input_file: no I/O for" << url;
            avformat_free_context(m_context);
            m_context = nullptr;
            m_customIo = false;
            return fail(QStringLiteral("%1 cannot be opened").arg(avFormatFileName(url)));
        }
    }
    const bool customIo = m_customIo;
    AVIOContext* io = m_context ? m_context->pb : nullptr;
    // A failed open frees the context but leaves custom I/O to its owner.
    const int opened = avformat_open_input(&m_context, path.constData(), format, nullptr);
    if (opened < 0) {
        qCWarning(lcReader) << "AvFormatContainer: av_open_input_file:" << avFormatErrorText(opened) << url;
        if (customIo && io) {
            closeAvio(io);
            avio_context_free(&io);
        }
        m_customIo = false;
        m_context = nullptr;
        return refuseUnreadable(QStringLiteral("%1 cannot be read as a file of type %2: %3")
                                    .arg(avFormatFileName(url), type, avFormatErrorText(opened).toLower()));
    }
    const int found = avformat_find_stream_info(m_context, nullptr);
    if (found < 0) {
        qCWarning(lcReader) << "AvFormatContainer: av_find_stream_info" << avFormatErrorText(found) << url;
        return refuseUnreadable(
            QStringLiteral("%1 cannot be read as a file of type %2: its streams cannot be found (%3)")
                .arg(avFormatFileName(url), type, avFormatErrorText(found).toLower()));
    }
    skipParsersWhereTheyChangeNothing();
    buildStreams();
    // av_read_frame copies each DV frame out of the demuxer's own buffer, the largest part of
    // reading; set up before anything reads a packet.
    m_dvFrames = DvFrameReader::open(m_context);
    if (m_videoStreams.empty()) {
        qCWarning(lcReader) << "AvFormatContainer: no video streams found" << url;
        return fail(QStringLiteral("%1 holds no video stream that can be read").arg(avFormatFileName(url)));
    }
    m_encoding = chooseEncoding();
    if (m_encoding.isNull()) {
        const AVCodecParameters* codec = m_videoStreams.front()->avStream()->codecpar;
        const char* pixelFormat = av_get_pix_fmt_name(AVPixelFormat(codec->format));
        if (packingOfAvPixelFormat(codec->format) == PixelPacking::invalid)
            return fail(QStringLiteral("the video of %1 cannot be read: its pixel format %2 is not one that is read")
                            .arg(avFormatFileName(url),
                                 pixelFormat ? QString::fromLatin1(pixelFormat) : QString::number(codec->format)));
        return fail(QStringLiteral("the video of %1 cannot be read: its coding %2 is not one that is read")
                        .arg(avFormatFileName(url), QString::fromLatin1(avcodec_get_name(codec->codec_id))));
    }
    if (!m_audioStreams.empty())
        m_audioEncoding = audioEncodingFromAvCodecId(m_audioStreams.front()->avStream()->codecpar->codec_id);
    // Where the first packet lies, for seeks to the first frame (the packet waits in its buffer).
    if (m_firstPacketPosition < 0)
        readPacket();
    return true;
}

// libavformat's parser reads every picture's headers, about an eighth of the reading of an AVI
// file. The flag holds for the whole file, so every stream must come out of the parser unchanged.
// The stream analysis read the first packets through parsers it started; a seek back to the first
// packet drops them with their parsers, and the file is read again without. The seek goes to the
// first index entry whether the index calls it a key frame or not: mjpegtools' yuv2lav flags no
// picture of its index. Where the seek fails nothing was dropped, and the parsers stay.
void AvFormatContainer::skipParsersWhereTheyChangeNothing()
{
    if (std::strcmp(m_context->iformat->name, "avi") != 0)
        return;
    AVStream* video = nullptr;
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        AVStream* stream = m_context->streams[i];
        if (!aviPacketsSameWithoutParser(stream))
            return;
        if (!video && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            video = stream;
    }
    const AVIndexEntry* first = video ? avformat_index_get_entry(video, 0) : nullptr;
    if (!first)
        return;
    m_context->flags |= AVFMT_FLAG_NOPARSE;
    const int sought = av_seek_frame(m_context, video->index, first->timestamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (sought < 0) {
        qCDebug(lcReader) << "AvFormatContainer: reading on through the parsers, the seek back to the first packet"
                          << "failed:" << avFormatErrorText(sought) << fileSet().primary();
        m_context->flags &= ~AVFMT_FLAG_NOPARSE;
    }
}

bool AvFormatContainer::packetsParsed() const
{
    return m_context && !(m_context->flags & AVFMT_FLAG_NOPARSE);
}

void AvFormatContainer::buildStreams()
{
    const QUrl url = fileSet().primary();
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        AVStream* stream = m_context->streams[i];
        switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO: {
            if (avformat_index_get_entries_count(stream) <= 0 && stream->duration <= 0) {
                qCWarning(lcReader) << "AvFormatContainer: no video stream index entries" << url << "stream" << i;
                break;
            }
            auto video = std::make_unique<AvFormatVideoStream>(this, stream);
            video->setOrigin(StreamOrigin(url, int(i)));
            // The encoding describes the first video stream: a later one's range is not its own.
            if (m_videoStreams.empty()) {
                switch (stream->codecpar->color_range) {
                case AVCOL_RANGE_MPEG:
                    m_colourRange = 2;
                    break;
                case AVCOL_RANGE_JPEG:
                    m_colourRange = 1;
                    break;
                default:
                    m_colourRange = 0;
                    break;
                }
            }
            m_videoStreams.push_back(std::move(video));
            break;
        }
        case AVMEDIA_TYPE_AUDIO: {
            auto audio = std::make_unique<AvFormatAudioStream>(this, stream);
            audio->setOrigin(StreamOrigin(url, int(i)));
            if (audio->audioEncoding() != AudioEncoding::unknown())
                m_audioStreams.push_back(std::move(audio));
            break;
        }
        default:
            break;
        }
    }
}

Encoding AvFormatContainer::chooseEncoding()
{
    const AVCodecParameters* codec = m_videoStreams.front()->avStream()->codecpar;
    const FrameSize size(codec->width, codec->height);
    // 0/1 is libavformat's unknown ratio (ASF, FLV): square pixels.
    AVRational sar = codec->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = {1, 1};
    // In 64 bits: a file's ratio times its width can pass the range of an int.
    int displayNumerator = 0;
    int displayDenominator = 0;
    av_reduce(&displayNumerator, &displayDenominator, int64_t(sar.num) * codec->width, int64_t(sar.den) * codec->height,
              std::numeric_limits<int>::max());
    m_displayAspectRatio = displayNumerator > 0 && displayDenominator > 0
        ? AspectRatio(displayNumerator, displayDenominator, true)
        : AspectRatio();

    const PixelPacking packing = packingOfAvPixelFormat(codec->format);
    if (packing == PixelPacking::invalid) {
        qCWarning(lcReader) << "AvFormatContainer: not handling pix_fmt" << codec->format;
        return Encoding();
    }
    Encoding encoding;
    if (codec->codec_id == AV_CODEC_ID_DVVIDEO)
        encoding = dvEncoding(size, packing);
    else if (codec->codec_id == AV_CODEC_ID_MPEG2VIDEO)
        encoding = mpeg2Encoding(size, packing);
    if (encoding.isNull())
        encoding = encodingTypeFromAvCodecId(codec->codec_id, size, packing);
    if (encoding.isNull()) {
        qCWarning(lcReader) << "AvFormatContainer: no safe encoding known for" << int(codec->codec_id);
        return Encoding();
    }
    // libquicktime's "yuv2" is YUYV with signed chroma, in AVI as in QuickTime: the code goes with
    // the encoding, so that the decoder turns the chroma back.
    if (codec->codec_id == AV_CODEC_ID_RAWVIDEO && codec->codec_tag == MKTAG('y', 'u', 'v', '2')
        && packing == PixelPacking::yuv422)
        encoding = Encoding(encoding.id(), encoding.type(), encoding.internalName(), encoding.name(),
                            encoding.geometry(), encoding.pixelPacking(), encoding.dominance(), FourCC("yuv2"),
                            encoding.bitRate(), encoding.aspectRatio());
    encoding.setColourRange(m_colourRange);
    // libavformat's AVColorSpace values are the MatrixCoefficients codes.
    encoding.setColourMatrix(ycbcrMatrixFromCode(codec->color_space));
    return encoding;
}

Encoding AvFormatContainer::dvEncoding(const FrameSize& size, PixelPacking packing)
{
    const Encoding candidates[] = {
        Encoding::dv25Ntsc(),      Encoding::dv50Ntsc(),        Encoding::dv100Ntsc1080i(), Encoding::dv100Ntsc1080p(),
        Encoding::dv100Ntsc720p(), Encoding::dv25PalConsumer(), Encoding::dv25PalPro(),     Encoding::dv50Pal(),
        Encoding::dv100Pal1080i(), Encoding::dv100Pal1080p(),   Encoding::dv100Pal720p(),   Encoding::miscDv(),
        Encoding::miscDv100(),     Encoding::dvcprohd720p(),
    };
    for (const Encoding& candidate : candidates) {
        if (candidate.frameSize() == size && candidate.pixelPacking() == packing)
            return candidate;
    }
    qCWarning(lcReader) << "AvFormatContainer: no dv encoding known for" << size.width() << size.height()
                        << int(packing);
    return Encoding();
}

Encoding AvFormatContainer::mpeg2Encoding(const FrameSize& size, PixelPacking packing)
{
    const Mem::Section data = m_videoStreams.front()->getData();
    if (data.length() <= 0)
        return Encoding();
    const std::optional<bool> progressive = firstMpeg2PictureIsProgressive(data.toByteArray());
    if (!progressive)
        return Encoding();
    const Dominance wanted = *progressive ? Dominance::Progressive : Dominance::TopFieldFirst;
    const Encoding candidates[] = {
        Encoding::xdcamHdExSp420Cbr1080i(), Encoding::xdcamHdExSp420Cbr1080p(), Encoding::xdcamExHq420Vbr1080i(),
        Encoding::xdcamExHq420Vbr1080p(),   Encoding::xdcamExHq420Vbr720p(),
    };
    for (const Encoding& candidate : candidates) {
        if (candidate.frameSize() == size && candidate.pixelPacking() == packing && candidate.dominance() == wanted)
            return candidate;
    }
    qCWarning(lcReader) << "AvFormatContainer: no mpeg2 encoding known for" << size.width() << size.height()
                        << int(packing);
    return Encoding();
}

Encoding AvFormatContainer::encodingTypeFromAvCodecId(int codecId, const FrameSize& size, PixelPacking packing)
{
    Encoding entry;
    qint32 derivedType = Encoding::MiscAvCodec;
    QString derivedName = QStringLiteral("Unknown");
    switch (codecId) {
    case AV_CODEC_ID_MPEG4:
        entry = Encoding::mpeg4Proxy();
        break;
    case AV_CODEC_ID_RAWVIDEO:
        entry = Encoding::quicktimeUncompressed();
        // The uncompressed decoder copies the layout the entry names, so it must be the stream's
        // own: a YUYV or BGRA stream read as the entry's UYVY shows garbled pictures.
        entry.setPixelPacking(packing, true);
        break;
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
    case AV_CODEC_ID_WMV3:
        entry = Encoding::miscWmv();
        break;
    case AV_CODEC_ID_SVQ3:
        entry = Encoding::miscSvq3();
        break;
    case AV_CODEC_ID_DVVIDEO:
        entry = Encoding::miscDv();
        break;
    case AV_CODEC_ID_H264:
        derivedType = Encoding::H264;
        derivedName = QStringLiteral("H.264");
        break;
    case AV_CODEC_ID_HEVC:
        derivedType = Encoding::Hevc;
        derivedName = QStringLiteral("HEVC/H.265");
        break;
    case AV_CODEC_ID_MJPEG:
        // Named as QuickTime's Motion JPEG is named; libavcodec decodes it as before.
        derivedName = Encoding::mjpg().name();
        break;
    default:
        qCWarning(lcReader) << "encodingTypeFromAvCodecId: unsupported codec:" << codecId;
        break;
    }
    if (!entry.isNull()) {
        entry.setGeometry(Geometry(size));
        return entry;
    }
    const Encoding base = Encoding::miscAvcodec();
    return Encoding(base.id(), derivedType, base.internalName(), derivedName, Geometry(size), packing, base.dominance(),
                    base.fourCC(), base.bitRate(), base.aspectRatio());
}

AudioEncoding AvFormatContainer::audioEncodingFromAvCodecId(int codecId)
{
    switch (codecId) {
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_U16LE:
        return AudioEncoding::pcm16le();
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_U16BE:
        return AudioEncoding::pcm16be();
    case AV_CODEC_ID_PCM_S8:
        return AudioEncoding::pcm8s();
    case AV_CODEC_ID_PCM_U8:
        return AudioEncoding::pcm8u();
    case AV_CODEC_ID_PCM_MULAW:
        return AudioEncoding::mulaw();
    case AV_CODEC_ID_PCM_ALAW:
        return AudioEncoding::alaw();
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_U24BE:
        return AudioEncoding::pcm24be();
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_U24LE:
        return AudioEncoding::pcm24le();
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_U32LE:
        return AudioEncoding::pcm32le();
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_U32BE:
        return AudioEncoding::pcm32be();
    case AV_CODEC_ID_PCM_F16LE:
        return AudioEncoding::pcmf16le();
    case AV_CODEC_ID_PCM_F24LE:
        return AudioEncoding::pcmf24le();
    case AV_CODEC_ID_PCM_F32LE:
        return AudioEncoding::pcmf32le();
    case AV_CODEC_ID_PCM_F32BE:
        return AudioEncoding::pcmf32be();
    case AV_CODEC_ID_PCM_F64LE:
        return AudioEncoding::pcmf64le();
    case AV_CODEC_ID_AAC:
        return AudioEncoding::aac();
    case AV_CODEC_ID_AC3:
        return AudioEncoding::ac3();
    case AV_CODEC_ID_EAC3:
        return AudioEncoding::eac3();
    case AV_CODEC_ID_MP3:
        return AudioEncoding::mp3();
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
        return AudioEncoding::wma();
    default:
        return AudioEncoding();
    }
}

int AvFormatContainer::videoStreamCount()
{
    return int(m_videoStreams.size());
}

int AvFormatContainer::audioStreamCount()
{
    return int(m_audioStreams.size());
}

VideoStream* AvFormatContainer::videoStream(int index)
{
    if (index < 0 || index >= videoStreamCount())
        return nullptr;
    return m_videoStreams[size_t(index)].get();
}

AudioStream* AvFormatContainer::audioStream(int index)
{
    if (index < 0 || index >= audioStreamCount())
        return nullptr;
    return m_audioStreams[size_t(index)].get();
}

int AvFormatContainer::frameCount()
{
    if (m_videoStreams.empty())
        return 0;
    if (countsPicturesByReading()) {
        const int counted = keyFrameScan().packets;
        if (counted > 0)
            return counted;
    }
    return m_videoStreams.front()->frameCount();
}

bool AvFormatContainer::countsPicturesByReading() const
{
    if (m_dvFrames)
        return false;
    // ASF gives every stream the file's play time, which holds the preroll, the longest stream and
    // any time before the stream's first picture (GStreamer's pictures start 1000 hours after its
    // sound): it counts no stream's pictures.
    if (std::strcmp(m_context->iformat->name, "asf") == 0)
        return true;
    const AVStream* stream = m_videoStreams.front()->avStream();
    return stream->codecpar->video_delay > 0
        && avformat_index_get_entries_count(stream) < m_videoStreams.front()->frameCount();
}

FrameRate AvFormatContainer::frameRate()
{
    if (m_videoStreams.empty())
        return FrameRate();
    AVRational rate = m_videoStreams.front()->avStream()->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return FrameRate();
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, std::numeric_limits<int>::max());
    if ((rate.num == 1199 && rate.den == 50) || (rate.num == 2997 && rate.den == 125))
        rate = {24000, 1001};
    else if (rate.num == 2997 && rate.den == 100)
        rate = {30000, 1001};
    else if (rate.num == 2997 && rate.den == 50)
        rate = {60000, 1001};
    const bool drop = rate.den == 1001 && (rate.num == 30000 || rate.num == 60000);
    return FrameRate(rate.num, rate.den, drop);
}

Timecode AvFormatContainer::startTimecode()
{
    if (!m_context || m_videoStreams.empty())
        return {};
    const AVDictionaryEntry* tag = av_dict_get(m_context->metadata, "timecode", nullptr, 0);
    if (!tag)
        tag = av_dict_get(m_videoStreams.front()->avStream()->metadata, "timecode", nullptr, 0);
    if (!tag)
        return {};
    // "hh:mm:ss;ff" is drop-frame numbering, "hh:mm:ss:ff" not, whatever the rate.
    QString text = QString::fromUtf8(tag->value);
    const FrameRate rate = frameRate();
    const bool drop = text.contains(QLatin1Char(';'));
    const Timecode timecode
        = Timecode::fromSimpleString(text.replace(QLatin1Char(';'), QLatin1Char(':')),
                                     FrameRate(rate.numerator(), rate.denominator(), drop && rate.dropFrame()));
    if (timecode.isNull())
        qCWarning(lcReader) << "AvFormatContainer::startTimecode: unreadable timecode"
                            << Core::quotedPrefix(QByteArray(tag->value)) << "in" << fileSet().primary();
    return timecode;
}

std::unique_ptr<AvFormatPacket> AvFormatContainer::takePacket()
{
    std::unique_ptr<AvFormatPacket> packet = m_packetPool->take();
    if (packet)
        return packet;
    AVPacket* record = av_packet_alloc();
    return record ? std::make_unique<AvFormatPacket>(record) : nullptr;
}

void AvFormatContainer::giveBack(std::unique_ptr<AvFormatPacket> packet)
{
    if (packet && m_packetPool->recycle(packet.get()))
        packet.release();
}

AvFormatAudioStream* AvFormatContainer::audioStreamOfIndex(int index) const
{
    for (const auto& stream : m_audioStreams) {
        if (stream->avStream()->index == index)
            return stream.get();
    }
    return nullptr;
}

bool AvFormatContainer::readPacket()
{
    if (!m_context)
        return false;
    std::unique_ptr<AvFormatPacket> packet = takePacket();
    if (!packet)
        return false;
    const int result = readAvPacket(packet->record());
    if (result < 0) {
        giveBack(std::move(packet));
        if (result != AVERROR_EOF) {
            m_readFailed = true;
            qCWarning(lcReader) << "AvFormatContainer::readPacket: read error" << avFormatErrorText(result)
                                << fileSet().primary();
        }
        return false;
    }
    m_readFailed = false;
    if (m_firstPacketPosition < 0 && !m_seeked)
        m_firstPacketPosition = qMax<int64_t>(-1, packet->avPacket()->pos);
    const int index = packet->avPacket()->stream_index;
    for (const auto& stream : m_videoStreams) {
        if (stream->avStream()->index == index) {
            if (!stream->toByteStream(packet->record())) {
                giveBack(std::move(packet));
                return true;
            }
            packet->bind();
            stream->buffer().add(packet.release());
            return true;
        }
    }
    packet->bind();
    if (AvFormatAudioStream* audio = audioStreamOfIndex(index)) {
        audio->buffer().add(packet.release());
        return true;
    }
    giveBack(std::move(packet));
    return true;
}

int AvFormatContainer::readAvPacket(AVPacket* packet)
{
    return m_dvFrames ? m_dvFrames->read(packet) : av_read_frame(m_context, packet);
}

int AvFormatContainer::seekAv(int streamIndex, int64_t timestamp, int flags)
{
    if (!m_dvFrames)
        return av_seek_frame(m_context, streamIndex, timestamp, flags);
    // The first video stream's time base counts frames.
    return m_dvFrames->seek(timestamp) ? 0 : AVERROR(EIO);
}

int64_t AvFormatContainer::timestampOfFrame(qint64 frame) const
{
    const AVStream* stream = m_videoStreams.front()->avStream();
    // The frame number is a timestamp only where the time base is the frame period (AVI, DV); ASF
    // and FLV count milliseconds from their first timestamp.
    int64_t timestamp = frame;
    const AVRational rate = stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        timestamp = av_rescale_q(frame, av_inv_q(rate), stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        timestamp += stream->start_time;
    return timestamp;
}

qint64 AvFormatContainer::frameOfPacket(const AVPacket* packet) const
{
    // Frames count in display order from the stream's start, a presentation time: where pictures
    // are reordered (H.264 with B pictures in FLV) a decode time lies some frames before it.
    const int64_t timestamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    return timestamp == AV_NOPTS_VALUE ? -1 : frameOfTimestamp(timestamp);
}

qint64 AvFormatContainer::frameOfTimestamp(int64_t timestamp) const
{
    const AVStream* stream = m_videoStreams.front()->avStream();
    if (stream->start_time != AV_NOPTS_VALUE)
        timestamp -= stream->start_time;
    const AVRational rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return timestamp;
    return av_rescale_q_rnd(timestamp, stream->time_base, av_inv_q(rate),
                            AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

bool AvFormatContainer::seek(int frame)
{
    if (m_videoStreams.empty() || !m_context || frame < 0)
        return false;
    const int index = m_videoStreams.front()->avStream()->index;
    const AVRational rate = m_videoStreams.front()->avStream()->r_frame_rate;
    const qint64 twoSeconds = rate.num > 0 && rate.den > 0 ? 2 * qint64(rate.num) / rate.den : 50;
    // ASF and FLV land on the data packet that holds the time asked for, whose first whole frame
    // may come later. The packets are numbered by frame, so land at or before the frame, further
    // back while that lands too late, and read up to the frame.
    std::unique_ptr<AvFormatPacket> packet = takePacket();
    if (!packet)
        return false;
    bool found = false;
    for (const qint64 back : {qint64(0), qint64(1), twoSeconds, qint64(frame)}) {
        const qint64 target = qMax<qint64>(0, frame - back);
        const int result = seekAv(index, timestampOfFrame(target), AVSEEK_FLAG_ANY | AVSEEK_FLAG_BACKWARD);
        if (result < 0) {
            qCWarning(lcReader) << "failed to seek to" << frame << "error code" << result;
            giveBack(std::move(packet));
            return false;
        }
        // Audio read on the way to the frame is what follows the seek: ASF puts the first audio
        // before the first picture. A pass from further back than the buffers hold keeps none.
        const bool keepAudio = back <= twoSeconds;
        for (const auto& audio : m_audioStreams)
            audio->buffer().reset(frame);
        qint64 reached = -1;
        found = false;
        // FLV's index leads to the first picture's tag, past the audio tags before it: the first
        // frame starts where the file's first packet does.
        bool checkStart = target == 0 && m_firstPacketPosition >= 0 && !m_dvFrames;
        while (packet && readAvPacket(packet->record()) >= 0) {
            const AVPacket* landed = packet->avPacket();
            if (checkStart) {
                checkStart = false;
                if (landed->pos > m_firstPacketPosition && seekToFirstPacket()) {
                    av_packet_unref(packet->record());
                    continue;
                }
            }
            if (landed->stream_index == index) {
                reached = frameOfPacket(landed);
                if (reached < 0 || reached >= frame) {
                    found = true;
                    break;
                }
            } else if (AvFormatAudioStream* audio = keepAudio ? audioStreamOfIndex(landed->stream_index) : nullptr) {
                packet->bind();
                audio->buffer().add(packet.release());
                packet = takePacket();
                continue;
            }
            av_packet_unref(packet->record());
        }
        if (!packet)
            return false;
        // A landing past every picture (ffmpeg's FLV ends with an end-of-sequence tag that its
        // index lists as a key frame) tries again from further back.
        if (!found && reached < 0 && target > 0)
            continue;
        if (!found || reached <= frame || target == 0)
            break;
        av_packet_unref(packet->record());
    }
    m_readFailed = false;
    m_seeked = true;
    m_lastSeekFrame = frame;
    for (const auto& audio : m_audioStreams)
        audio->seeked(frame);
    for (const auto& video : m_videoStreams) {
        video->buffer().reset(frame);
        video->restartByteStream();
    }
    if (found && m_videoStreams.front()->toByteStream(packet->record())) {
        packet->bind();
        m_videoStreams.front()->buffer().add(packet.release());
    } else {
        av_packet_unref(packet->record());
        giveBack(std::move(packet));
    }
    return true;
}

bool AvFormatContainer::seekToFirstPacket()
{
    // ASF reads on from a data packet only after a seek of its own, and its index counts from the
    // file's start, not from the stream's first time (GStreamer's pictures start 1000 hours after
    // its sound): its first entry is the first data packet.
    if (std::strcmp(m_context->iformat->name, "asf") == 0)
        return av_seek_frame(m_context, m_videoStreams.front()->avStream()->index, 0, AVSEEK_FLAG_BACKWARD) >= 0;
    return av_seek_frame(m_context, -1, m_firstPacketPosition, AVSEEK_FLAG_BYTE) >= 0;
}

bool AvFormatContainer::refuseUnreadable(const QString& reason)
{
    // The file system says best why a missing, unreadable or empty file does not open: the reader
    // asks it when the container gives no reason.
    const QUrl url = fileSet().primary();
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        if (!info.exists() || !info.isReadable() || (info.isFile() && info.size() == 0))
            return false;
    }
    return fail(reason);
}

// Seeking the audio by sample is not built for this container: the caller gets false.
bool AvFormatContainer::seekAudio(qint64 sample)
{
    return refuseAudioSeek("AvFormatContainer::seekAudio", sample);
}

bool AvFormatContainer::everyFrameIsKey() const
{
    if (m_videoStreams.empty())
        return false;
    const AVCodecDescriptor* codec = avcodec_descriptor_get(m_videoStreams.front()->avStream()->codecpar->codec_id);
    return codec && (codec->props & AV_CODEC_PROP_INTRA_ONLY);
}

std::vector<int> AvFormatContainer::keyFramesFromIndex() const
{
    std::vector<int> keys;
    AVStream* stream = m_videoStreams.front()->avStream();
    const int entries = avformat_index_get_entries_count(stream);
    // AVI's index lists every packet; others list some (ASF's once a second, FLV's as read).
    if (entries < m_videoStreams.front()->frameCount())
        return keys;
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (!entry || !(entry->flags & AVINDEX_KEYFRAME) || entry->timestamp == AV_NOPTS_VALUE)
            continue;
        const qint64 frame = frameOfTimestamp(entry->timestamp);
        if (frame >= 0 && frame <= std::numeric_limits<int>::max())
            keys.push_back(int(frame));
    }
    return keys;
}

AvFormatContainer::KeyFrameScan AvFormatContainer::keyFramesByReading() const
{
    KeyFrameScan scan;
    std::vector<int>& keys = scan.keys;
    const QUrl url = fileSet().primary();
    AVFormatContext* context = nullptr;
    AVIOContext* io = nullptr;
    {
        QMutexLocker locker(lockFfmpegForAvFormat());
        // A context of its own: the streams' own reading stays where it is.
        if (m_customIo) {
            context = avformat_alloc_context();
            io = context ? openAvio(url) : nullptr;
            if (!io) {
                avformat_free_context(context);
                return scan;
            }
            context->pb = io;
            context->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        if (avformat_open_input(&context, pathForAvFormat(url).constData(), m_context->iformat, nullptr) < 0) {
            if (io) {
                closeAvio(io);
                avio_context_free(&io);
            }
            qCWarning(lcReader) << "AvFormatContainer: cannot open the file again to find its key frames" << url;
            return scan;
        }
    }
    const int index = m_videoStreams.front()->avStream()->index;
    if (AVPacket* packet = av_packet_alloc()) {
        scan.packets = 0;
        while (av_read_frame(context, packet) >= 0) {
            if (packet->stream_index == index && packet->size > 0 && scan.packets < std::numeric_limits<int>::max())
                ++scan.packets;
            if (packet->stream_index == index && (packet->flags & AV_PKT_FLAG_KEY)) {
                const qint64 frame = frameOfPacket(packet);
                if (frame >= 0 && frame <= std::numeric_limits<int>::max())
                    keys.push_back(int(frame));
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    QMutexLocker locker(lockFfmpegForAvFormat());
    avformat_close_input(&context);
    if (io) {
        closeAvio(io);
        avio_context_free(&io);
    }
    return scan;
}

const AvFormatContainer::KeyFrameScan& AvFormatContainer::keyFrameScan()
{
    if (!m_keyFrames) {
        KeyFrameScan scan;
        if (!m_videoStreams.empty()) {
            scan.keys = keyFramesFromIndex();
            if (scan.keys.empty())
                scan = keyFramesByReading();
        }
        std::vector<int>& keys = scan.keys;
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        if (keys.empty())
            qCWarning(lcReader) << "AvFormatContainer: no key frames found" << fileSet().primary();
        m_keyFrames = std::move(scan);
    }
    return *m_keyFrames;
}

int AvFormatContainer::gopStartAtOrAfter(int frame)
{
    const int count = frameCount();
    if (everyFrameIsKey())
        return qBound(0, frame, count);
    const std::vector<int>& keys = keyFrames();
    const auto next = std::lower_bound(keys.begin(), keys.end(), frame);
    return next == keys.end() ? count : qMin(*next, count);
}

std::optional<int> AvFormatContainer::gopStartToDecode(int frame)
{
    // Nothing comes before the first frame here; the reader's set-up asks for it on opening, which
    // then needs no key frames found.
    if (everyFrameIsKey() || frame == 0)
        return frame;
    const std::vector<int>& keys = keyFrames();
    auto start = std::upper_bound(keys.begin(), keys.end(), frame);
    if (start == keys.begin()) {
        qCWarning(lcReader) << "AvFormatContainer: no key frame at or before" << frame;
        return std::nullopt;
    }
    --start;
    // XDCAM's open groups: the first frames after a group's I picture refer to the group before.
    if (hasXdcamEncoding() && start != keys.begin() && frame - *start < 2)
        --start;
    return *start;
}

} // namespace Media
