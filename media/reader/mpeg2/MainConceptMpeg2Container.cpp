/*
 * Opens an MPEG file through the codec kit's demultiplexer and serves its video and audio streams.
 * initialize works in a fixed order: I/O table, demultiplexer, the one program with streams,
 * parser, then the streams, whose buffer-stream records are handed to the parser. From then on
 * step moves the demultiplexer forward. Questions about frames, rate and GOPs go to the first
 * video stream. A seek moves the one demultiplexer that all streams share, so it resets the
 * streams or sets them discarding as well.
 */
#include "media/reader/mpeg2/MainConceptMpeg2Container.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/mainconcept/standin/mcdemux.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/mpeg2/MainConceptExternalIo.h"
#include "media/reader/mpeg2/MainConceptMpeg2AudioStream.h"
#include "media/reader/mpeg2/MainConceptMpeg2VideoStream.h"

#include <QtCore/QtEndian>

#include <cstdlib>

namespace Media {

namespace {

// A seek may land this far from the time asked for and still be the place meant.
constexpr qint64 seekToleranceTicks = 10000;

// The whole range counts as video, even numbers without a name: type 6 is refused by addStreams
// with a reason rather than passed over like a private stream.
bool isVideoType(uint32_t type)
{
    return type >= 1 && type <= 128;
}

// Runs from MinAudioType 130 to MaxPCMType 259, so the PCM codings count as sound too. Type 129 is
// neither video nor audio, and addStreams passes over it and the types from 260 up.
bool isAudioType(uint32_t type)
{
    return type >= 130 && type <= 259;
}

// The file as its user names it in a reason: its path, or the URL of a file elsewhere.
QString mpegFileName(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

// Gives the name used in logs and in the reasons built by addStreams. A number without an entry
// gives "Unknown", a text addStreams compares with, so the two must change together.
QString mpegStreamTypeName(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("MinVideoType");
    case 2:
        return QStringLiteral("MPEG1V");
    case 3:
        return QStringLiteral("MPEG2V");
    case 4:
        return QStringLiteral("MPEG4V");
    case 5:
        return QStringLiteral("H263");
    case 10:
        return QStringLiteral("H264");
    case 11:
        return QStringLiteral("MVCSub");
    case 12:
        return QStringLiteral("MVCMux");
    case 15:
        return QStringLiteral("VC1");
    case 16:
        return QStringLiteral("HEVC");
    case 20:
        return QStringLiteral("DV");
    case 25:
        return QStringLiteral("J2K");
    case 30:
        return QStringLiteral("VC3");
    case 35:
        return QStringLiteral("DIV3");
    case 36:
        return QStringLiteral("DIV4");
    case 128:
        return QStringLiteral("MaxVideoType");
    case 130:
        return QStringLiteral("MinAudioType");
    case 131:
        return QStringLiteral("MPEG1A");
    case 132:
        return QStringLiteral("MPEG2A");
    case 140:
        return QStringLiteral("AAC_Generic");
    case 141:
        return QStringLiteral("AAC_RAW");
    case 142:
        return QStringLiteral("AAC_LATM");
    case 143:
        return QStringLiteral("AAC_ADTS");
    case 150:
        return QStringLiteral("AC3");
    case 151:
        return QStringLiteral("AC3_DDPlus");
    case 160:
        return QStringLiteral("AMR");
    case 165:
        return QStringLiteral("WMA");
    case 170:
        return QStringLiteral("SDDS");
    case 172:
        return QStringLiteral("DTS");
    case 199:
        return QStringLiteral("MaxAudioType");
    case 200:
        return QStringLiteral("MinPCMType");
    case 201:
        return QStringLiteral("PCM");
    case 202:
        return QStringLiteral("DVD_LPCM");
    case 203:
        return QStringLiteral("HDMV_LPCM");
    case 210:
        return QStringLiteral("AES3_302M");
    case 211:
        return QStringLiteral("AES3_332M");
    case 212:
        return QStringLiteral("AES3_382M");
    case 213:
        return QStringLiteral("AES3_331M");
    case 214:
        return QStringLiteral("BWF");
    case 230:
        return QStringLiteral("TWOS_LPCM");
    case 231:
        return QStringLiteral("QT_PCM");
    case 240:
        return QStringLiteral("AIFF");
    case 241:
        return QStringLiteral("ALAW");
    case 259:
        return QStringLiteral("MaxPCMType");
    case 260:
        return QStringLiteral("MinPrivateType");
    case 269:
        return QStringLiteral("DVB_Teletext");
    case 270:
        return QStringLiteral("PrivateBinary");
    case 280:
        return QStringLiteral("DVD_Subtitles");
    case 281:
        return QStringLiteral("DXSB_Subtitles");
    case 282:
        return QStringLiteral("UTF8_Subtitles");
    case 283:
        return QStringLiteral("SSA_Subtitles");
    case 284:
        return QStringLiteral("ASS_Subtitles");
    case 285:
        return QStringLiteral("USF_Subtitles");
    case 286:
        return QStringLiteral("BMP_Subtitles");
    case 287:
        return QStringLiteral("VSUB_Subtitles");
    case 300:
        return QStringLiteral("VBI_Data");
    case 301:
        return QStringLiteral("ANC_Data");
    case 512:
        return QStringLiteral("MaxPrivateType");
    default:
        return QStringLiteral("Unknown");
    }
}

MainConceptMpeg2Container::MainConceptMpeg2Container(MediaFileSet fileSet)
    : Container(std::move(fileSet))
    , m_callbacks(QStringLiteral("MainConceptMpeg2Container"), MainConceptCallbacks::idFor(this))
{}

// Each handle is tested because initialize may have stopped at any step. The parser is freed
// through the demultiplexer and so goes before it. The demultiplexer was given the I/O table
// inside m_externalIo, so that object goes last.
MainConceptMpeg2Container::~MainConceptMpeg2Container()
{
    m_audioStreams.clear();
    m_videoStreams.clear();
    if (m_parser != 0)
        mp2DemuxFreeParser(m_demuxer, m_parser);
    if (m_demuxer) {
        mp2DemuxClose(m_demuxer);
        mp2DemuxFree(m_demuxer);
    }
    m_externalIo.reset();
}

// Each step needs the ones before it: the parser is made from the open demultiplexer, and
// addStreams uses both the parser and the program number. After a false return the object may be
// half built, which the destructor allows for.
bool MainConceptMpeg2Container::initialize()
{
    const QUrl url = fileSet().primary();
    m_externalIo = std::make_unique<MainConceptExternalIo>(UrlOpener::current(), url);
    mp2demux_io_tt* io = m_externalIo->demuxerIo();
    // A file that does not open is left to the reader, which asks the file system why.
    if (!io)
        return false;
    mp2demux_settings_tt settings{};
    settings.one = 1;
    settings.one16 = 1;
    settings.io = io;
    m_demuxer = mp2DemuxCreate(m_callbacks.callbacks(), 0, &settings);
    if (!m_demuxer) {
        qCWarning(lcReader) << "MainConceptMpeg2Container: didn't get demuxer";
        return fail(
            QStringLiteral("%1 cannot be read: the MPEG demultiplexer cannot be started").arg(mpegFileName(url)));
    }
    if (mp2DemuxOpen(m_demuxer, 0, url.toString().toUtf8().constData()) != 0) {
        qCWarning(lcReader) << "MainConceptMpeg2Container: failed to open demuxer" << url;
        return fail(QStringLiteral("%1 cannot be read: no MPEG program, transport or video stream is found in it")
                        .arg(mpegFileName(url)));
    }
    if (!chooseProgram())
        return false;
    mp2demux_parser_settings_tt parserSettings{};
    m_parser = mp2DemuxCreateParser(m_demuxer, &parserSettings);
    if (m_parser == 0) {
        qCWarning(lcReader) << "MainConceptMpeg2Stream: failed to make parser";
        return fail(
            QStringLiteral("%1 cannot be read: the MPEG demultiplexer cannot read its streams").arg(mpegFileName(url)));
    }
    if (!addStreams())
        return false;
    if (m_videoStreams.empty() && m_audioStreams.empty()) {
        qCWarning(lcReader) << "MainConceptMpeg2Container: no video or audio streams" << url;
        return fail(QStringLiteral("%1 holds no video or sound stream that can be read").arg(mpegFileName(url)));
    }
    // These helpers use the first video stream without a test of their own, so they run only when
    // there is one. The import probe puts the device back where it was, so the time code is read
    // from where the demultiplexer stood.
    if (!m_videoStreams.empty()) {
        setDominanceFromImport();
        readStartTimecode();
        // The time code is that of the group the stream now starts with.
        if (m_videoStreams.front()->startAtFirstGroupIfCut())
            readStartTimecode();
    }
    return true;
}

// Finds the single program that has streams. Programs without streams are passed over: stream
// counts of 0, 3, 0 choose program 1, while 0, 3, 2 are refused because two programs have streams.
// A program that cannot be described refuses the file, even if another one would do.
bool MainConceptMpeg2Container::chooseProgram()
{
    const QString name = mpegFileName(fileSet().primary());
    mp2demux_file_info_tt fileInfo{};
    if (mp2DemuxFileInfo(m_demuxer, &fileInfo) != 0) {
        qCWarning(lcReader) << "MainConceptMpeg2Container: didn't get file info";
        return fail(QStringLiteral("%1 cannot be read: the MPEG demultiplexer cannot describe it").arg(name));
    }
    if (fileInfo.program_count == 0) {
        qCWarning(lcReader) << "MainConceptMpeg2Container: no programs";
        return fail(QStringLiteral("%1 holds no MPEG program").arg(name));
    }
    int withStreams = 0;
    for (uint32_t program = 0; program < fileInfo.program_count; ++program) {
        mp2demux_program_info_tt programInfo{};
        if (mp2DemuxProgramInfo(m_demuxer, &programInfo, int32_t(program)) != 0) {
            qCWarning(lcReader) << "MainConceptMpeg2Container: failed to get program info. Index:" << program;
            return fail(
                QStringLiteral("%1 cannot be read: its MPEG program %2 cannot be described").arg(name).arg(program));
        }
        if (programInfo.stream_count > 0) {
            if (withStreams == 0)
                m_program = int(program);
            ++withStreams;
        }
    }
    if (withStreams != 1) {
        qCWarning(lcReader) << "MainConceptMpeg2Container:" << withStreams << "programs (expected 1)";
        if (withStreams == 0)
            return fail(QStringLiteral("%1 holds no MPEG program with streams").arg(name));
        return fail(QStringLiteral("%1 holds %2 MPEG programs with streams: only a file of one program can be read")
                        .arg(name)
                        .arg(withStreams));
    }
    return true;
}

// Sorts the program's streams into the two lists. A video stream that cannot be read makes the
// result false and so refuses the file, while an unreadable sound track is only noted and left
// out. The loop goes on after a failure, so later streams are still looked at.
bool MainConceptMpeg2Container::addStreams()
{
    mp2demux_program_info_tt programInfo{};
    mp2DemuxProgramInfo(m_demuxer, &programInfo, m_program);
    const QUrl url = fileSet().primary();
    bool failed = false;
    const QString name = mpegFileName(url);
    // Hands the stream's buffer-stream record to the parser, so a stream that was taken has to
    // stay alive while the parser may deliver to it. Moving its unique_ptr into the list
    // afterwards does not move the stream itself.
    const auto add = [this](MainConceptMpeg2Stream& stream) {
        mp2demux_add_stream_tt record{};
        record.program = uint32_t(m_program);
        record.stream = uint32_t(stream.streamIndex());
        record.bufstream = stream.bufferStreamHandle();
        if (mp2DemuxAddStream(m_demuxer, m_parser, &record) == 0)
            return true;
        qCWarning(lcReader) << "MainConceptMpeg2Container: failed to add stream";
        return false;
    };
    int sound = 0;
    for (int k = 0; k < int(programInfo.stream_count); ++k) {
        mp2demux_stream_format_tt format{};
        if (mp2DemuxStreamFormat(m_demuxer, &format, m_program, k) != 0) {
            qCWarning(lcReader) << "MainConceptMpeg2Container: failed to get stream format";
            fail(QStringLiteral("%1 cannot be read: its stream %2 cannot be described").arg(name).arg(k));
            failed = true;
            continue;
        }
        const uint32_t type = format.stream_type;
        if (isVideoType(type)) {
            if (type != MP2DEMUX_MPEG1V && type != MP2DEMUX_MPEG2V && type != MP2DEMUX_H264) {
                qCWarning(lcReader) << "MainConceptMpeg2Container: can't handle video stream" << k << "type"
                                    << mpegStreamTypeName(int(type)) << "in" << url;
                // The coding is named only when the name tells something: type 4 gives MPEG4V,
                // while type 6, which has no name, gives the general wording.
                const QString coding = mpegStreamTypeName(int(type));
                fail(QStringLiteral("the video of %1 (stream %2, %3) cannot be read: MPEG program and transport "
                                    "streams are read with MPEG-1, MPEG-2 or H.264 video only")
                         .arg(name)
                         .arg(k)
                         .arg(type == MP2DEMUX_MIN_VIDEO || coding == QLatin1String("Unknown")
                                  ? QStringLiteral("a coding of no known type")
                                  : coding));
                failed = true;
                continue;
            }
            auto stream = std::make_unique<MainConceptMpeg2VideoStream>(this, k);
            // Set up before it is added, so the parser never gets a stream whose format was
            // refused.
            if (!stream->setUp(format)) {
                fail(QStringLiteral("the video of %1 (stream %2) cannot be read: %3")
                         .arg(name)
                         .arg(k)
                         .arg(stream->setUpFailure()));
                failed = true;
                continue;
            }
            if (!add(*stream)) {
                fail(QStringLiteral("the video of %1 (stream %2) cannot be read: the MPEG demultiplexer does not "
                                    "take it")
                         .arg(name)
                         .arg(k));
                failed = true;
                continue;
            }
            stream->setOrigin(StreamOrigin(url, k));
            m_videoStreams.push_back(std::move(stream));
        } else if (isAudioType(type)) {
            // Counts the tracks left out as well, so the number in a note is the track's place
            // among the file's sound tracks. With DTS before AC3, the DTS track is noted as 1 and
            // the AC3 track counts as 2, though it becomes index 0 in m_audioStreams.
            ++sound;
            const QString coding
                = type == MP2DEMUX_MIN_AUDIO || mpegStreamTypeName(int(type)) == QLatin1String("Unknown")
                ? QStringLiteral("a coding of no known type")
                : mpegStreamTypeName(int(type));
            // A sound track left out is named where the user sees the clip, not only in the log.
            if (type != MP2DEMUX_MPEG1A && type != MP2DEMUX_MPEG2A && type != MP2DEMUX_HDMV_LPCM && type != MP2DEMUX_AC3
                && type != MP2DEMUX_AC3_DDPLUS && type != MP2DEMUX_AES3_302M && type != MP2DEMUX_AAC_ADTS
                && type != MP2DEMUX_DVD_LPCM) {
                qCWarning(lcReader) << "MediaMainConceptMpeg2VideoStream: ignoring audio stream" << k << "type"
                                    << mpegStreamTypeName(int(type));
                noteMissingTrack(QStringLiteral("sound track %1 of %2 (stream %3, %4) cannot be read: no decoder "
                                                "takes its coding")
                                     .arg(sound)
                                     .arg(name)
                                     .arg(k)
                                     .arg(coding));
                continue;
            }
            auto stream = std::make_unique<MainConceptMpeg2AudioStream>(this, k);
            if (!stream->setUp(format)) {
                noteMissingTrack(QStringLiteral("sound track %1 of %2 (stream %3, %4) cannot be read: no decoder "
                                                "takes its layer or sample size")
                                     .arg(sound)
                                     .arg(name)
                                     .arg(k)
                                     .arg(coding));
                continue;
            }
            if (!add(*stream)) {
                noteMissingTrack(QStringLiteral("sound track %1 of %2 (stream %3) cannot be read: the MPEG "
                                                "demultiplexer does not take it")
                                     .arg(sound)
                                     .arg(name)
                                     .arg(k));
                continue;
            }
            stream->setOrigin(StreamOrigin(url, k));
            m_audioStreams.push_back(std::move(stream));
        } else {
            qCDebug(lcReader) << "MainConceptMpeg2Container: ignoring stream" << k << "type"
                              << mpegStreamTypeName(int(type));
        }
    }
    return !failed;
}

// Asks an import object for the picture size and scan type and derives the first video stream's
// field order from them. When no import object can be made or opened, the stream keeps the order
// it has.
void MainConceptMpeg2Container::setDominanceFromImport()
{
    // The probe reads the file through the same device: the demultiplexer's place is put back after.
    const qint64 demuxerPosition = m_externalIo->devicePosition();
    m_externalIo->seekDevice(0);
    mfimport_tt* import = m_externalIo->createImport();
    if (!import) {
        m_externalIo->seekDevice(demuxerPosition);
        return;
    }
    m_importMode = import->import_mode;
    import->reopen = 1;
    if (mfImportOpen(import) == 0) {
        const int width = import->width;
        const int height = import->height;
        const bool progressive = import->progressive == 1;
        // The size overrides the scan flag: 720x480 is bottom field first even when flagged
        // progressive, and 1280x720 is progressive even when not. Other sizes follow the flag, so
        // interlaced 1920x1080 gives top field first.
        Dominance dominance = progressive ? Dominance::Progressive : Dominance::TopFieldFirst;
        if (width == 720 && (height == 480 || height == 486))
            dominance = Dominance::BottomFieldFirst;
        else if (width == 1280 && height == 720)
            dominance = Dominance::Progressive;
        m_videoStreams.front()->setDominance(int(dominance));
    }
    mfImportClose(import);
    m_externalIo->seekDevice(demuxerPosition);
}

// Takes the start time code from the first group-of-pictures header in the first video packet.
// m_startTimecode stays as it was when there is no packet, no header or a value out of range.
// initialize calls this again when the stream was made to start at another group.
void MainConceptMpeg2Container::readStartTimecode()
{
    // The first packet stays in the stream for the reading that follows.
    const Mem::Section first = m_videoStreams.front()->getData();
    if (first.length() <= 0)
        return;
    const QByteArray bytes = first.toByteArray();
    // The length is given because the start code begins with zero bytes, which would end a plain C
    // string. The fields read take 8 bytes, 4 of start code and 4 of time code, so a header cut
    // off by the packet's end is passed over.
    const int gop = bytes.indexOf(QByteArray::fromRawData("\x00\x00\x01\xb8", 4));
    if (gop < 0 || gop + 8 > bytes.size())
        return;
    // drop flag (1), hours (5), minutes (6), marker (1), seconds (6), pictures (6)
    const quint32 word = qFromBigEndian<quint32>(bytes.constData() + gop + 4);
    // For example, 0x04286200 reads as hours 1, minutes 2, seconds 3 and pictures 4, with the drop
    // flag clear and the marker in bit 19 skipped.
    const int hours = int(word >> 26 & 0x1f);
    const int minutes = int(word >> 20 & 0x3f);
    const int seconds = int(word >> 13 & 0x3f);
    const int pictures = int(word >> 7 & 0x3f);
    const FrameRate fileRate = frameRate();
    // The drop flag counts only at a rate that can drop frames, so a 25 fps stream with the flag
    // set still gets a non-drop time code.
    const FrameRate rate(fileRate.numerator(), fileRate.denominator(), (word >> 31) != 0 && fileRate.dropFrame());
    // Pictures count from 0, so at 25 fps the last valid number is 24.
    if (!rate.isNull() && hours < 24 && minutes < 60 && seconds < 60 && pictures < rate.roundedFps())
        m_startTimecode = Timecode(hours, minutes, seconds, pictures, rate);
    else
        qCWarning(lcReader) << "MainConceptMpeg2Container::readStartTimecode: time code out of range" << hours
                            << minutes << seconds << pictures << "in" << fileSet().primary();
}

// Without video this is a default AspectRatio, not an empty optional.
std::optional<AspectRatio> MainConceptMpeg2Container::displayAspectRatio()
{
    // The start time code's reading has let the first video packet in, with its sequence header.
    return m_videoStreams.empty() ? AspectRatio() : m_videoStreams.front()->displayAspectRatio();
}

int MainConceptMpeg2Container::videoStreamCount()
{
    return int(m_videoStreams.size());
}

int MainConceptMpeg2Container::audioStreamCount()
{
    return int(m_audioStreams.size());
}

// The container keeps ownership, and the pointer is good until the container is destroyed. An
// index outside the list gives null.
VideoStream* MainConceptMpeg2Container::videoStream(int index)
{
    return index >= 0 && index < videoStreamCount() ? m_videoStreams[size_t(index)].get() : nullptr;
}

AudioStream* MainConceptMpeg2Container::audioStream(int index)
{
    return index >= 0 && index < audioStreamCount() ? m_audioStreams[size_t(index)].get() : nullptr;
}

DataStream* MainConceptMpeg2Container::dataStream(int)
{
    qCWarning(lcReader) << "MainConceptMpeg2Container::dataStream called";
    return nullptr;
}

// A file with sound only has 0 frames, which makes the range tests in seek and the GOP lookups
// refuse every frame they check.
int MainConceptMpeg2Container::frameCount()
{
    return m_videoStreams.empty() ? 0 : m_videoStreams.front()->frameCount();
}

// The demultiplexer keeps no frame position of its own to report.
int MainConceptMpeg2Container::pos()
{
    qCWarning(lcReader) << "MainConceptMpeg2Container::pos: no position kept; 0 for" << fileSet().primary();
    return 0;
}

// The lower bound comes from the stream and need not be 0. Without video both bounds are 0, so
// every frame is refused and front is never called on an empty list.
bool MainConceptMpeg2Container::seek(int frame)
{
    const int lowest = m_videoStreams.empty() ? 0 : m_videoStreams.front()->lowestFrame();
    if (frame < lowest || frame >= frameCount()) {
        qCWarning(lcReader) << "MainConceptMpeg2Container::seek: out of range" << frame;
        return false;
    }
    return m_videoStreams.front()->seekPosForPos(frame);
}

// Seeking the audio by sample is not built for this container: the caller gets false.
bool MainConceptMpeg2Container::seekAudio(qint64 sample)
{
    return refuseAudioSeek("MainConceptMpeg2Container::seekAudio", sample);
}

Encoding MainConceptMpeg2Container::encoding()
{
    return m_videoStreams.empty() ? Encoding() : m_videoStreams.front()->encoding();
}

AudioEncoding MainConceptMpeg2Container::audioEncoding()
{
    return m_audioStreams.empty() ? AudioEncoding() : m_audioStreams.front()->audioEncoding();
}

// Drop-frame counting is set for 30000/1001 and 60000/1001 only; 24000/1001 and whole rates such
// as 25/1 do not get it. Without video the result is a default FrameRate.
FrameRate MainConceptMpeg2Container::frameRate()
{
    if (m_videoStreams.empty())
        return {};
    const Rational rate = m_videoStreams.front()->frameRate();
    const bool dropFrame = rate.denominator() == 1001 && (rate.numerator() == 30000 || rate.numerator() == 60000);
    return FrameRate(rate.numerator(), rate.denominator(), dropFrame);
}

// In import mode 1 each frame counts as its own start and comes back without a range test.
// Otherwise the first video stream answers, and a frame out of range gives nullopt.
std::optional<int> MainConceptMpeg2Container::gopStartToDecode(int frame)
{
    if (m_importMode == 1)
        return frame;
    if (frame < 0 || frame >= frameCount()) {
        qCWarning(lcReader) << "MainConceptMpeg2Container::gopStartToDecode"
                            << "out of range" << frame;
        return std::nullopt;
    }
    return m_videoStreams.front()->gopStartToDecode(frame);
}

int MainConceptMpeg2Container::gopStartAtOrAfter(int frame)
{
    if (m_importMode == 1)
        return frame;
    // The plain int result has no empty value, so a frame out of range comes back unchanged and
    // only the log tells.
    if (frame < 0 || frame >= frameCount()) {
        qCWarning(lcReader) << "MainConceptMpeg2Container::gopStartAtOrAfter"
                            << "out of range" << frame;
        return frame;
    }
    return m_videoStreams.front()->gopStartAtOrAfter(frame);
}

// Moves the demultiplexer on by one step; true means that it made progress. False covers both a
// result of 0 and an error, and m_stepFailed tells the two apart: it is set for a negative result
// and cleared by the next step or seek that succeeds.
bool MainConceptMpeg2Container::step()
{
    if (!m_demuxer || m_parser == 0)
        return false;
    const int32_t result = mp2DemuxStep(m_demuxer, m_parser);
    m_stepFailed = result < 0;
    return result > 0;
}

// Seeks by time on the first video stream, so it fails for a file with sound only. The record is
// read back after the call: sought is the target the kit left in it, which callers compare with
// what they asked for, and reached is where it landed. Both are written only on success.
bool MainConceptMpeg2Container::seekDemuxer(qint64 pts, qint64* sought, qint64* reached)
{
    if (!m_demuxer || m_parser == 0 || m_videoStreams.empty())
        return false;
    mp2demux_seek_tt record{};
    record.parser = m_parser;
    record.program = uint32_t(m_program);
    record.stream = uint32_t(m_videoStreams.front()->streamIndex());
    record.target_pts = pts;
    record.reached_pts = 0;
    record.flags = MP2DEMUX_SEEK_PTS;
    if (mp2DemuxSeek(m_demuxer, &record) != 0)
        return false;
    // An earlier step error no longer applies at the new position.
    m_stepFailed = false;
    *sought = record.target_pts;
    *reached = record.reached_pts;
    return true;
}

// Moves all streams so that the video continues at frame, whose calculated time is pts. For pts
// 900000 a sought time of 905000 is accepted, being 5000 off, while 911000 is refused as more than
// seekToleranceTicks away. When the place reached is exactly the one sought, no frames need
// dropping.
bool MainConceptMpeg2Container::seekToFrame(int frame, qint64 pts)
{
    qint64 sought = 0;
    qint64 reached = 0;
    bool result = false;
    if (!seekDemuxer(pts, &sought, &reached)) {
        qCWarning(lcReader) << "MainConceptMpeg2Container: failed to seek to" << frame;
    } else if (std::llabs(sought - pts) > seekToleranceTicks) {
        qCWarning(lcReader) << "MainConceptMpeg2Container:"
                            << "seek pts" << sought << "for" << frame << "unexpectedly far from calculated value"
                            << pts;
    } else {
        result = true;
        if (reached != sought) {
            qCDebug(lcReader) << "MainConceptMpeg2Container: wasn't a seekable position" << frame << sought << reached;
            // The streams are set discarding before dropFrames takes the video on from the reached
            // time to the wanted frame. If that fails, the whole seek fails.
            enterDiscardMode();
            result = m_videoStreams.front()->dropFrames(reached, frame);
        }
    }
    // The resets also run after a failed seek, so the return value alone tells whether the frame
    // was found.
    if (!m_videoStreams.empty())
        m_videoStreams.front()->resetTo(frame);
    for (const auto& audio : m_audioStreams)
        audio->resetTo(0);
    return result;
}

// Seeks by time alone. Unlike seekToFrame it does not compare the landing place with pts, drop
// frames or reset positions; it leaves every stream in discard mode, even when the exact time was
// reached.
bool MainConceptMpeg2Container::seekToPts(qint64 pts)
{
    qint64 sought = 0;
    qint64 reached = 0;
    if (!seekDemuxer(pts, &sought, &reached)) {
        qCWarning(lcReader) << "MainConceptMpeg2Container: failed to seek to" << pts;
        return false;
    }
    enterDiscardMode();
    return true;
}

// Sound is included because one demultiplexer feeds all streams, so its move breaks the continuity
// of each of them.
void MainConceptMpeg2Container::enterDiscardMode()
{
    if (!m_videoStreams.empty())
        m_videoStreams.front()->startDiscarding();
    for (const auto& audio : m_audioStreams)
        audio->startDiscarding();
}

} // namespace Media
