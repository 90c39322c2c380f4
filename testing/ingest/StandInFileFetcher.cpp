/*
 * Plays the part of an ingest server that fetches a job's files from the client over HTTP. start()
 * takes a job whose sources are all file ingests and gives it a thread, which runs fetch(): it
 * copies each file in byte ranges, then deliver() has ffmpeg make the outputs that need encoding.
 * Progress, failure and completion go to the service's job record and to the observer, both from
 * that thread. m_lock guards the lists shared between threads and is not held during transfers or
 * encodes. Stopping is cooperative: a flag is checked before each range, and the threads are then
 * joined.
 */
#include "testing/ingest/StandInFileFetcher.h"

#include "media/encoding/Encoding.h"
#include "media/format/Dominance.h"
#include "media/format/FourCC.h"
#include "media/format/PixelPacking.h"
#include "media/values/Wrapper.h"
#include "testing/services/StandInIngestService.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpSocket>

#include <optional>

namespace Testing {

namespace {

// The size of one request, 1048576 bytes. A stop request and the range delay take effect between
// these, so it also sets how finely a fetch can be interrupted or slowed.
constexpr qint64 fetchRangeBytes = 1 << 20;
// Limits each single wait on the socket, not the whole transfer.
constexpr int fetchWaitMs = 15000;
constexpr int encodeWaitMs = 120000;

// One reply read from a kept-alive connection: its status, the total size a Content-Range names and
// the body; status 0 when the connection failed.
struct RangeReply
{
    int status = 0;
    // -1 until a Content-Range header has been read.
    qint64 total = -1;
    QByteArray body;
};

// Sends one GET and reads exactly one reply, leaving the socket at the start of the next so that
// it can be used again. The last byte is inclusive, as HTTP ranges are: the first mebibyte is 0 to
// 1048575.
RangeReply getRange(QTcpSocket& socket, const QUrl& url, qint64 first, qint64 last)
{
    RangeReply reply;
    const QByteArray request = "GET " + url.path(QUrl::FullyEncoded).toLatin1()
        + " HTTP/1.1\r\nHost: " + url.host().toLatin1() + "\r\nRange: bytes=" + QByteArray::number(first) + "-"
        + QByteArray::number(last) + "\r\n\r\n";
    if (socket.write(request) != request.size())
        return reply;
    QByteArray head;
    while (!head.contains("\r\n\r\n")) {
        // Bytes may already be buffered from an earlier wait, so it waits only when there are
        // none; waiting regardless could time out with the data at hand.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(fetchWaitMs))
            return reply;
        // One byte at a time, so that the head ends exactly at the blank line and no byte of the
        // body is taken with it.
        head += socket.read(1);
    }
    qint64 length = 0;
    const QList<QByteArray> lines = head.split('\n');
    // "HTTP/1.1 206 Partial Content" gives 206; a line without a second word gives 0, which reads
    // as a failed connection.
    const int status = lines.first().split(' ').value(1).toInt();
    for (const QByteArray& line : lines) {
        // Header names may come in any case, and splitting at the line feed leaves a carriage
        // return that trimmed() removes. "Content-Range: bytes 0-1048575/2500000" gives a total of
        // 2500000.
        const QByteArray lower = line.trimmed().toLower();
        if (lower.startsWith("content-length:"))
            length = lower.mid(15).trimmed().toLongLong();
        else if (lower.startsWith("content-range:"))
            reply.total = lower.mid(lower.lastIndexOf('/') + 1).toLongLong();
    }
    // Reads no more than Content-Length promises. Without that header the length is 0 and the body
    // stays empty.
    while (reply.body.size() < length) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(fetchWaitMs))
            return reply;
        reply.body += socket.read(length - reply.body.size());
    }
    // Set last, so that a reply cut short in its head or body still has status 0.
    reply.status = status;
    return reply;
}

void failFetchedJob(StandInIngestService* service, const QUuid& job, const QString& text)
{
    // The list is read, extended and written back whole, so events already on the job are kept.
    QVariantList events = service->job(job).value(QStringLiteral("events")).toList();
    events.append(QVariantMap{{QStringLiteral("severity"), QStringLiteral("error")},
                              {QStringLiteral("message_key"), QStringLiteral("FILE_INGEST_FAILED")},
                              {QStringLiteral("description"), text},
                              {QStringLiteral("type"), QStringLiteral("file_ingest")},
                              {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    service->setJobValue(job, QStringLiteral("events"), events);
    // The state changes after the event is stored, so whoever sees "failed" can already read the
    // reason.
    service->setJobState(job, QStringLiteral("failed"));
}

// The URLs of every file of the set: primary, then audio, then data.
QStringList urlsOf(const QVariantMap& files)
{
    // fetch() calls this for the clip's URLs and again for the client's paths and pairs the two
    // lists by position, so the fixed order matters. Missing entries are dropped rather than left
    // as gaps.
    QStringList urls{files.value(QStringLiteral("primary")).toString()};
    for (const char* key : {"audio", "data"}) {
        for (const QVariant& url : files.value(QLatin1String(key)).toList())
            urls.append(url.toString());
    }
    urls.removeAll(QString());
    return urls;
}

// ffmpeg's prores_ks profile of a ProRes encoding, by its four-character code.
int proResProfile(const Media::Encoding& encoding)
{
    const QString code = encoding.fourCC().toString();
    const QStringList profiles{QStringLiteral("apco"), QStringLiteral("apcs"), QStringLiteral("apcn"),
                               QStringLiteral("apch"), QStringLiteral("ap4h")};
    // The position in the list is the profile number: "apch" gives 3. A code that is not listed
    // falls back to 2, the profile of "apcn".
    const int profile = int(profiles.indexOf(code));
    return profile < 0 ? 2 : profile;
}

// How ffmpeg makes a file of an output format: its video and sound codecs with their options, its
// muxer and the file's suffix.
struct EncodeRecipe
{
    QStringList video;
    QStringList sound;
    QString muxer;
    QString suffix;
};

// The recipe of the format's encoding; none for an encoding the stand-in delivers as the source's own
// files.
std::optional<EncodeRecipe> encodeRecipe(const Ingest::OutputFormat& format)
{
    const Media::Encoding encoding = format.videoEncoding();
    // Only H.264 looks at the wrapper; ProRes is written as MOV and Xdcam as MXF whatever the
    // format says.
    const bool mp4 = format.wrapper() == Wrapper::MP4;
    switch (encoding.type()) {
    case Media::Encoding::ProRes:
        return EncodeRecipe{{QStringLiteral("-c:v"), QStringLiteral("prores_ks"), QStringLiteral("-profile:v"),
                             QString::number(proResProfile(encoding)), QStringLiteral("-pix_fmt"),
                             QStringLiteral("yuv422p10le")},
                            {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
                            QStringLiteral("mov"),
                            QStringLiteral("mov")};
    // The sound codec follows the wrapper: AAC in MP4, PCM in MOV.
    case Media::Encoding::H264:
        return EncodeRecipe{
            {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
            {QStringLiteral("-c:a"), mp4 ? QStringLiteral("aac") : QStringLiteral("pcm_s16le")},
            mp4 ? QStringLiteral("mp4") : QStringLiteral("mov"),
            mp4 ? QStringLiteral("mp4") : QStringLiteral("mov")};
    case Media::Encoding::Xdcam: {
        // MPEG-2 at the family's constant rate, in its 4:2:2 or 4:2:0 profile, fields as the encoding
        // has them, sound as 24-bit PCM at 48 kHz.
        const bool full = encoding.pixelPacking() == Media::PixelPacking::yuv422p;
        // The encoding's own bit rate wins; without one it is 50M for 4:2:2 and 35M for the rest.
        // Giving the same value as target, minimum and maximum is what holds the rate constant.
        const QString rate = QStringLiteral("%1M").arg(encoding.bitRate().value_or(full ? 50 : 35));
        QStringList video{QStringLiteral("-c:v"),       QStringLiteral("mpeg2video"),
                          QStringLiteral("-pix_fmt"),   full ? QStringLiteral("yuv422p") : QStringLiteral("yuv420p"),
                          QStringLiteral("-b:v"),       rate,
                          QStringLiteral("-minrate"),   rate,
                          QStringLiteral("-maxrate"),   rate,
                          QStringLiteral("-bufsize"),   QStringLiteral("17825792"),
                          QStringLiteral("-g"),         QStringLiteral("12"),
                          QStringLiteral("-bf"),        QStringLiteral("2"),
                          QStringLiteral("-profile:v"), full ? QStringLiteral("0") : QStringLiteral("1"),
                          QStringLiteral("-level:v"),   QStringLiteral("2")};
        // Interlaced coding is asked for only when a field order is known to be top or bottom
        // first. An encoding with no dominance, or another one, gets no field options.
        const std::optional<Media::Dominance> fields = encoding.dominance();
        if (fields == Media::Dominance::TopFieldFirst || fields == Media::Dominance::BottomFieldFirst)
            video << QStringLiteral("-flags") << QStringLiteral("+ildct+ilme") << QStringLiteral("-top")
                  << (fields == Media::Dominance::TopFieldFirst ? QStringLiteral("1") : QStringLiteral("0"));
        return EncodeRecipe{
            video,
            {QStringLiteral("-c:a"), QStringLiteral("pcm_s24le"), QStringLiteral("-ar"), QStringLiteral("48000")},
            QStringLiteral("mxf"),
            QStringLiteral("mxf")};
    }
    // Callers take this as "deliver the fetched files unchanged", not as an error.
    default:
        return std::nullopt;
    }
}

// The name of a delivered file: the output's clip name, what a file name cannot hold made "_".
QString deliveredName(const QVariantMap& output, const QUuid& job, const QString& suffix)
{
    // "Evening news: 1" with suffix "mov" becomes "Evening_news__1.mov". Slashes are replaced as
    // well, so the result is one path component. A name that is empty or begins with a dot gives
    // way to the job's id.
    QString name = output.value(QStringLiteral("clipname")).toString();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = job.toString(QUuid::WithoutBraces);
    return name + QLatin1Char('.') + suffix;
}

// Runs the tool to its end; its output, or empty with what it said in `error`.
bool runTool(const QString& tool, const QStringList& arguments, QString* output, QString* error)
{
    // Standard output and standard error stay on separate channels, so ffprobe's figures are not
    // mixed with its messages. error must point to a string; output may be null.
    QProcess process;
    process.start(tool, arguments);
    const bool ended = process.waitForFinished(encodeWaitMs);
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // After a timeout the tool is still running, so it is killed and waited for before its
        // messages are read and the QProcess goes out of scope.
        process.kill();
        process.waitForFinished();
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        *error = said.isEmpty() ? process.errorString() : said.section(QLatin1Char('\n'), -1);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return true;
}

} // namespace

// The service is kept as a plain pointer and used from the fetch threads, so it must outlive them.
StandInFileFetcher::StandInFileFetcher(StandInIngestService* service, const QString& mediaFolder,
                                       const QHostAddress& client)
    : m_service(service)
    , m_folder(mediaFolder)
    , m_client(client)
{}

// The threads use this object, so they are joined before its members go. A fetch sees the flag
// before its next range; an ffmpeg run already begun is waited for.
StandInFileFetcher::~StandInFileFetcher()
{
    m_stopping = true;
    for (std::thread& thread : m_threads)
        thread.join();
}

void StandInFileFetcher::setObserver(const Observer& observer)
{
    QMutexLocker locker(&m_lock);
    m_observer = observer;
}

void StandInFileFetcher::setOutputFormats(const QList<Ingest::OutputFormat>& formats)
{
    QMutexLocker locker(&m_lock);
    m_formats = formats;
}

// Goes through the source's outputs and either encodes a file for one or marks the fetched copies
// themselves as its delivery. It appends an entry to delivered for each encoded file only. On
// false, error holds the reason and fetch() fails the job with it.
bool StandInFileFetcher::deliver(const QUuid& job, const QVariantMap& source, const QStringList& fetched,
                                 QVariantList* delivered, QString* error) const
{
    const QVariantList outputs = source.value(QStringLiteral("outputs")).toList();
    // True once any output takes the files as they came; a source without outputs does so from the
    // start. It decides at the end whether the copies are kept.
    bool copiesDelivered = outputs.isEmpty();
    for (int index = 0; index < outputs.size(); ++index) {
        const QVariantMap output = outputs.at(index).toMap();
        const QString codec = output.value(QStringLiteral("codec")).toString();
        if (codec.isEmpty()) {
            copiesDelivered = true;
            continue;
        }
        // The format is copied out under the lock, so that setOutputFormats() is not held up while
        // ffmpeg runs. The first match by display name or plain name wins.
        std::optional<Ingest::OutputFormat> format;
        qsizetype formatsListed = 0;
        {
            QMutexLocker locker(&m_lock);
            formatsListed = m_formats.size();
            for (const Ingest::OutputFormat& each : m_formats) {
                if (each.displayName() == codec || each.name() == codec) {
                    format = each;
                    break;
                }
            }
        }
        // A server that lists no formats (a test's bare one) takes every file as it comes.
        if (!format && formatsListed == 0) {
            copiesDelivered = true;
            continue;
        }
        if (!format) {
            *error = QStringLiteral("the ingest server has no output format \"%1\"; choose another codec").arg(codec);
            return false;
        }
        const Media::Encoding encoding = format->videoEncoding();
        const std::optional<EncodeRecipe> recipe = encodeRecipe(*format);
        // No recipe for the encoding means the fetched files stand in for the output.
        if (!recipe) {
            copiesDelivered = true;
            continue;
        }
        if (fetched.isEmpty()) {
            *error = QStringLiteral("no file came to make %1 of").arg(codec);
            return false;
        }
        // The relative path is what gets reported in delivered; only the tools are given the one
        // joined to the media folder.
        const QString relative = copyPath(source, deliveredName(output, job, recipe->suffix));
        const QString target = QDir(m_folder).filePath(relative);
        QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-nostdin"), QStringLiteral("-y")};
        for (const QString& file : fetched)
            arguments << QStringLiteral("-i") << file;
        // The picture of the first file; the sound of every file that has some, in their order.
        arguments << QStringLiteral("-map") << QStringLiteral("0:v:0");
        // The question mark makes the mapping optional, so a file without sound does not fail the
        // encode. Two inputs add "0:a?" and "1:a?".
        for (int input = 0; input < fetched.size(); ++input)
            arguments << QStringLiteral("-map") << QStringLiteral("%1:a?").arg(input);
        arguments << recipe->video;
        // Without a positive size the picture keeps the source's dimensions, and with a null rate
        // below it keeps the source's frame rate.
        const Media::FrameSize size = encoding.frameSize();
        if (size.width() > 0 && size.height() > 0)
            arguments << QStringLiteral("-vf") << QStringLiteral("scale=%1:%2").arg(size.width()).arg(size.height());
        const Media::FrameRate rate = format->frameRate();
        if (!rate.isNull())
            arguments << QStringLiteral("-r") << rate.toRationalString();
        // ffmpeg applies options to the next file named, so the target has to come after all of
        // the output's options.
        arguments << recipe->sound << QStringLiteral("-f") << recipe->muxer << target;
        QString said;
        if (!runTool(QStringLiteral("ffmpeg"), arguments, nullptr, &said)) {
            // A failed encode may leave part of a file, which must not be taken for a delivery.
            QFile::remove(target);
            *error = QStringLiteral("%1 could not be made of %2: %3")
                         .arg(codec, QFileInfo(fetched.constFirst()).fileName(), said);
            return false;
        }
        QString frames;
        // Counts the video packets really present in the finished file, so the number reported
        // comes from the result and not from the source.
        if (!runTool(QStringLiteral("ffprobe"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                      QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                      QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                      target},
                     &frames, &said)) {
            *error = QStringLiteral("the %1 file made of %2 cannot be read: %3")
                         .arg(codec, QFileInfo(fetched.constFirst()).fileName(), said);
            return false;
        }
        QString channels;
        if (!runTool(QStringLiteral("ffprobe"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                      QStringLiteral("a"), QStringLiteral("-show_entries"), QStringLiteral("stream=channels"),
                      QStringLiteral("-of"), QStringLiteral("csv=p=0"), target},
                     &channels, &said)) {
            *error = QStringLiteral("the %1 file made of %2 cannot be read: %3")
                         .arg(codec, QFileInfo(fetched.constFirst()).fileName(), said);
            return false;
        }
        // ffprobe prints one line for each sound stream, and the sum is reported: two lines of
        // "1," make 2, one line of "2" makes 2, no lines make 0.
        int channelCount = 0;
        // ffprobe may end a line with an empty field, as it does for MXF.
        for (const QString& line : channels.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            channelCount += line.section(QLatin1Char(','), 0, 0).trimmed().toInt();
        // "output" is the position in the source's outputs, so a reader can tell which output the
        // file belongs to even when earlier ones were skipped.
        delivered->append(
            QVariantMap{{QStringLiteral("output"), index},
                        {QStringLiteral("channels"), channelCount},
                        {QStringLiteral("path"), relative},
                        {QStringLiteral("codec"), codec},
                        {QStringLiteral("frames"), frames.section(QLatin1Char(','), 0, 0).trimmed().toLongLong()}});
    }
    // The copies were only the material of what was made of them.
    if (!copiesDelivered) {
        // Runs only when each output was encoded. A single output served by the copies keeps all
        // of them.
        for (const QString& file : fetched)
            QFile::remove(file);
    }
    return true;
}

void StandInFileFetcher::setRangeDelayMs(int delayMs)
{
    // Read anew before each range, so a change also reaches a fetch already running.
    m_rangeDelayMs = delayMs;
}

// Ends the fetches without reporting them as failed: a job cut off between ranges keeps the state
// it had and the observer hears nothing.
void StandInFileFetcher::abandon()
{
    // Set before m_stopping, because a fetch that stops on that flag goes straight to fail(),
    // which must find this one set to stay silent.
    m_abandoned = true;
    m_stopping = true;
    std::vector<std::thread> running;
    {
        // The threads are moved out under the lock and joined without it. A fetch takes m_lock
        // itself, so joining while holding it could wait forever. The emptied list also leaves the
        // destructor nothing to join twice.
        QMutexLocker locker(&m_lock);
        running.swap(m_threads);
    }
    for (std::thread& thread : running)
        thread.join();
}

// Runs on the fetch's thread, and so does the observer's callback. The job record is updated
// first, so the observer finds it already failed.
void StandInFileFetcher::fail(const QUuid& job, const QString& text)
{
    if (m_abandoned)
        return;
    failFetchedJob(m_service, job, text);
    if (m_observer.ended)
        m_observer.ended(job, QStringLiteral("failed"), text);
}

// Returns false, with nothing started, when the first channel has no sources or one of them is not
// a file ingest. True means only that the fetch has begun; its outcome comes through the job and
// the observer.
bool StandInFileFetcher::start(const QUuid& job)
{
    const QVariantMap record = m_service->job(job);
    const QVariantMap channel = record.value(QStringLiteral("channels")).toList().value(0).toMap();
    const QVariantList sources = channel.value(QStringLiteral("sources")).toList();
    if (sources.isEmpty())
        return false;
    for (const QVariant& source : sources) {
        if (source.toMap().value(QStringLiteral("role")).toString() != QLatin1String("file_ingest"))
            return false;
    }
    QMutexLocker locker(&m_lock);
    // The lambda holds its own copy of the record, so the fetch works from the job as it was at
    // the start. A finished thread stays in the list until it is joined.
    m_threads.emplace_back([this, job, record] { fetch(job, record); });
    return true;
}

// A snapshot of the paths fetched so far, in the order they were finished. It still names copies
// that deliver() has removed after encoding.
QStringList StandInFileFetcher::copies() const
{
    QMutexLocker locker(&m_lock);
    return m_copies;
}

// The first location of the first output gives the directory for all files of the source. A
// missing level yields an empty value instead of an error, leaving just the file name. Directory
// "news/today/" and "a.mov" give "news/today/a.mov".
QString StandInFileFetcher::copyPath(const QVariantMap& source, const QString& fileName)
{
    const QString directory = source.value(QStringLiteral("outputs"))
                                  .toList()
                                  .value(0)
                                  .toMap()
                                  .value(QStringLiteral("locations"))
                                  .toList()
                                  .value(0)
                                  .toMap()
                                  .value(QStringLiteral("directory"))
                                  .toString();
    return QDir::cleanPath(QDir(directory).filePath(fileName));
}

// The body of a job's thread. Any failure ends the whole job at once through fail(), and files
// already fetched stay where they are.
void StandInFileFetcher::fetch(const QUuid& job, const QVariantMap& record)
{
    const QVariantMap channel = record.value(QStringLiteral("channels")).toList().value(0).toMap();
    // Gathers the encoded files of all sources, to be stored on the job once at the end.
    QVariantList delivered;
    for (const QVariant& sourceValue : channel.value(QStringLiteral("sources")).toList()) {
        const QVariantMap source = sourceValue.toMap();
        QStringList fetched;
        for (const QVariant& clipValue : source.value(QStringLiteral("source_clips")).toList()) {
            const QVariantMap clip = clipValue.toMap();
            const QStringList urls = urlsOf(clip.value(QStringLiteral("files")).toMap());
            const QStringList local = urlsOf(clip.value(QStringLiteral("client_paths")).toMap());
            for (int i = 0; i < urls.size(); ++i) {
                QUrl url(urls.at(i), QUrl::TolerantMode);
                // The URL's own host is replaced by the client's address, while its port and path
                // are kept; port 80 is used when it names none.
                url.setHost(m_client.toString());
                // The copy is named after the client's local file. Where no path matches this
                // position, or it is not a file URL, the job's id is used.
                const QString name = QFileInfo(QUrl(local.value(i)).toLocalFile()).fileName();
                const QString copyPath = QDir(m_folder).filePath(
                    StandInFileFetcher::copyPath(source, name.isEmpty() ? job.toString(QUuid::WithoutBraces) : name));
                QDir().mkpath(QFileInfo(copyPath).path());
                QFile copy(copyPath);
                // One connection for each file, used for all its ranges.
                QTcpSocket socket;
                socket.connectToHost(url.host(), quint16(url.port(80)));
                if (!copy.open(QIODevice::WriteOnly) || !socket.waitForConnected(fetchWaitMs)) {
                    fail(job, QStringLiteral("could not fetch %1: %2").arg(url.toString(), socket.errorString()));
                    return;
                }
                qint64 total = -1;
                // The size is unknown until the first reply, so at least one request goes out. A
                // file of 2500000 bytes takes three, starting at 0, 1048576 and 2097152.
                for (qint64 at = 0; total < 0 || at < total; at += fetchRangeBytes) {
                    if (m_rangeDelayMs > 0)
                        QThread::msleep(ulong(m_rangeDelayMs.load()));
                    if (m_stopping) {
                        fail(job, QStringLiteral("ingest server stopped while fetching %1").arg(url.toString()));
                        return;
                    }
                    const RangeReply reply = getRange(socket, url, at, at + fetchRangeBytes - 1);
                    // Accepted for the first request only: later on, a whole file would be
                    // appended to what is already written.
                    if (reply.status == 200 && at == 0) {
                        // A whole file in one reply, as a server answers a range covering all of it.
                        total = reply.body.size();
                        copy.write(reply.body);
                        break;
                    }
                    if (reply.status == 206 && reply.total >= 0)
                        total = reply.total;
                    // The last range may be short: with 2500000 bytes in all, the third must bring
                    // 402848. With no total known the result is -1, which no body size equals, so
                    // the check below fails the job.
                    const qint64 expected = total < 0 ? -1 : qMin(fetchRangeBytes, total - at);
                    if (reply.status != 206 || reply.body.size() != expected) {
                        fail(job,
                             QStringLiteral("could not fetch %1: %2")
                                 .arg(url.toString(),
                                      reply.status == 0 ? QStringLiteral("connection lost")
                                                        : QStringLiteral("status %1, %2 bytes")
                                                              .arg(reply.status)
                                                              .arg(reply.body.size())));
                        return;
                    }
                    copy.write(reply.body);
                    // Counts the current file alone and starts over with the next: the three
                    // ranges of 2500000 bytes give 41, 83 and 100.
                    const int progress = int((at + expected) * 100 / total);
                    m_service->setJobValue(job, QStringLiteral("progress"), progress);
                    if (m_observer.progress)
                        m_observer.progress(job, progress);
                }
                // Closed before deliver() runs, so that ffmpeg reads the file with all buffered
                // bytes written.
                copy.close();
                fetched.append(copyPath);
                QMutexLocker locker(&m_lock);
                m_copies.append(copyPath);
            }
        }
        QString error;
        // Called once for each source, after the files of all its clips are in, since one output
        // may combine the picture of the first with the sound of the others.
        if (!deliver(job, source, fetched, &delivered, &error)) {
            fail(job, error);
            return;
        }
    }
    // Stored before the state changes, so whoever sees "complete" finds the list there. The key is
    // left out when nothing was encoded.
    if (!delivered.isEmpty())
        m_service->setJobValue(job, QStringLiteral("delivered"), delivered);
    // Also covers a file that came in a single 200 reply, for which the loop reports no progress.
    m_service->setJobValue(job, QStringLiteral("progress"), 100);
    m_service->setJobState(job, QStringLiteral("complete"));
    if (m_observer.ended)
        m_observer.ended(job, QStringLiteral("complete"), QString());
}

} // namespace Testing
