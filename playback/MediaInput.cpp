/*
 * Reads the pictures and sound of a media file by frame index. open() creates a reader for the
 * URLs, sets its options, initialises it and keeps its frame stream; until then the stream is
 * null, seek() refuses and frame() returns an empty frame. After that seek() moves the position
 * and frame() reads there, filling in an aspect ratio where the picture has none.
 */
#include "playback/MediaInput.h"

#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/FrameStream.h"
#include "media/stream/MediaFileSet.h"
#include "playback/PlaybackLogging.h"

#include <QtCore/QFileInfo>

using Playback::lcControl;

class MediaInput::MediaInputPrivate
{
public:
    QUrl url;
    QList<QUrl> audioUrls;
    std::unique_ptr<Media::Reader> reader;
    // Obtained from the reader in open() and not deleted here; null means not open.
    Media::FrameStream* frameStream = nullptr;
    // Index of the frame to read, from 0; the stream's own pos() may differ.
    int position = 0;
    Media::AspectRatio aspectRatio;
    bool streamed = false;
    bool reducedDecoding = false;
    QString errorString;
};

MediaInput::MediaInput(const QUrl& url, const QList<QUrl>& audioUrls, bool streamed)
    : d(new MediaInputPrivate)
{
    d->url = url;
    d->audioUrls = audioUrls;
    d->streamed = streamed;
}

std::unique_ptr<MediaInput> MediaInput::createForFiles(const QUrl& url, const QList<QUrl>& audioUrls)
{
    return std::unique_ptr<MediaInput>(new MediaInput(url, audioUrls, false));
}

std::unique_ptr<MediaInput> MediaInput::createForStream(const QUrl& url)
{
    return std::unique_ptr<MediaInput>(new MediaInput(url, {}, true));
}

MediaInput::~MediaInput()
{
    qCDebug(lcControl) << "MediaInput: DTOR";
}

bool MediaInput::open()
{
    MediaFileSet files;
    files.setPrimary(d->url);
    files.setAudio(d->audioUrls);
    // A local file is typed through its QFileInfo; for any other URL only the path's suffix is
    // used.
    files.setContainerType(d->url.isLocalFile() ? FileType::forFile(QFileInfo(d->url.toLocalFile()))
                                                : FileType::fromPathSuffix(d->url.path()));
    d->reader = Media::Reader::create(files);
    if (!d->reader)
        return false;
    // A reference, so the settings below are written straight to the reader; they are made before
    // initialize().
    Media::ReaderOptions& options = d->reader->options();
    options.acceptAnyMpeg4Part2 = true;
    if (d->streamed)
        options.searchBackWithoutSyncInfo = true;
    // Pictures and decoded sound only: no encoded essence, raw audio or data packets.
    options.produceRawEssencePicture = false;
    options.produceRawEssenceAudio = false;
    options.rawDecodedAudio = false;
    options.produceDataPackets = false;
    options.reportedFlag = false;
    if (!d->reader->initialize()) {
        qCWarning(lcControl) << "MediaInput::open: cannot read" << d->url.toDisplayString() << d->reader->errorString();
        d->errorString = d->reader->errorString();
        return false;
    }
    Media::FrameStream* stream = d->reader->frameStream();
    // A width of 1920 keeps full decoding, 3840 gets the reduced one.
    if (stream && stream->geometry().displaySize().width() > 1920) {
        d->reader->setDecodeQuality(1);
        d->reader->setDecodeResolution(2);
        d->reducedDecoding = true;
    }
    // Asked for again rather than reusing the pointer taken before the decode settings changed.
    d->frameStream = d->reader->frameStream();
    if (!d->frameStream) {
        qCWarning(lcControl) << "MediaInput: no decodable video found";
        d->errorString = QStringLiteral("%1 holds no video that can be decoded")
                             .arg(d->url.isLocalFile() ? d->url.toLocalFile() : d->url.toDisplayString());
        return false;
    }
    d->errorString.clear();
    return true;
}

QString MediaInput::errorString() const
{
    return d->errorString;
}

void MediaInput::setAspectRatio(const Media::AspectRatio& ratio)
{
    d->aspectRatio = ratio;
}

int MediaInput::frameCount()
{
    return d->frameStream ? d->frameStream->frameCount() : 0;
}

int MediaInput::position()
{
    return d->position;
}

bool MediaInput::seek(int index)
{
    if (!d->frameStream)
        return false;
    // Refused here, quietly: a clock that asks past an end is told no, without the reader's warning.
    if (index < 0 || index >= d->frameStream->frameCount()) {
        // With 100 frames the valid indexes are 0 to 99; -1 and 100 end here.
        qCDebug(lcControl) << "MediaInput::seek: no frame" << index << "of" << d->frameStream->frameCount();
        return false;
    }
    if (!d->frameStream->seek(index))
        return false;
    d->position = index;
    return true;
}

Media::Frame MediaInput::frame()
{
    if (!d->frameStream)
        return {};
    // The stream may stand elsewhere than at the position; seeking back first lets repeated calls
    // return the same frame, and no seek is spent when it already stands there.
    if (d->frameStream->pos() != d->position && !d->frameStream->seek(d->position))
        return {};
    Media::Frame frame = d->frameStream->getFrame();
    // A picture's own ratio wins and its frame passes unchanged; so does a frame without a
    // picture, with whatever sound it has.
    if (frame.picture().isNull() || frame.picture().aspectRatio().isValid())
        return frame;
    // The stream's ratio comes next, then the one from setAspectRatio(): a stream reporting 16:9
    // overrides a set 4:3.
    const std::optional<Media::AspectRatio> streamRatio = d->frameStream->displayAspectRatio();
    Media::AspectRatio ratio;
    if (streamRatio && streamRatio->isValid())
        ratio = *streamRatio;
    else if (d->aspectRatio.isValid())
        ratio = d->aspectRatio;
    if (!ratio.isValid())
        return frame;
    Media::Picture picture = frame.picture();
    picture.setAspectRatio(ratio);
    // The frame is rebuilt around the changed picture, so raw data, the three audio parts and the
    // ancillary data have to be passed along or they would be lost.
    return Media::Frame(picture, frame.rawData(), frame.audio(0), frame.audio(1), frame.audio(2), frame.ancillary());
}

Media::FrameRate MediaInput::frameRate() const
{
    return d->frameStream ? d->frameStream->frameRate() : Media::FrameRate();
}

int MediaInput::startFrame() const
{
    return d->frameStream ? d->frameStream->startFrame() : 0;
}

bool MediaInput::reducedDecoding() const
{
    return d->reducedDecoding;
}

QStringList MediaInput::missingTracks() const
{
    // Before open() the reader is null too, and testing the stream keeps it from being
    // dereferenced.
    return d->frameStream ? d->reader->results().missingTracks : QStringList();
}
