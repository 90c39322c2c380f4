/*
 * Opens a Blackmagic RAW clip through the SDK, reads its properties on demand, and delivers frames
 * as 8-bit RGBA pictures and audio as PCM blocks. The constructor builds the chain of SDK objects
 * and sets opened at its end; the public methods depend on that flag before they use the clip. A
 * frame takes two SDK jobs: decodeFrame() submits the read, ReadComplete() starts the decoding,
 * ProcessComplete() copies the picture, and a flush waits for both. Properties are cached without
 * a lock, so calls on one Reader must not overlap.
 */
#include "media/reader/braw/BRawReader.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/braw/BRawSdk.h"

#include <cmath>
#include <limits>

namespace BRaw {

// The keys that clipMetadata() lets through. The full map in metadata() may hold others, and a
// listed key that the clip lacks is left out of the result.
const QStringList clipMetadataKeys = {
    QStringLiteral("camera_id"),
    QStringLiteral("camera_type"),
    QStringLiteral("camera_number"),
    QStringLiteral("clip_number"),
    QStringLiteral("braw_compression_ratio"),
    QStringLiteral("crop_origin"),
    QStringLiteral("crop_size"),
    QStringLiteral("date_recorded"),
    QStringLiteral("day_night"),
    QStringLiteral("environment"),
    QStringLiteral("frameguide_aspect_ratio"),
    QStringLiteral("firmware_version"),
    QStringLiteral("good_take"),
    QStringLiteral("lens_type"),
    QStringLiteral("manufacturer"),
    QStringLiteral("reel_name"),
    QStringLiteral("scene"),
    QStringLiteral("take"),
    QStringLiteral("tone_curve_contrast"),
    QStringLiteral("tone_curve_highlights"),
    QStringLiteral("tone_curve_midpoint"),
    QStringLiteral("tone_curve_saturation"),
    QStringLiteral("tone_curve_shadows"),
    QStringLiteral("tone_curve_video_black_level"),
    QStringLiteral("viewing_bmdgen"),
    QStringLiteral("viewing_gamma"),
    QStringLiteral("viewing_gamut"),
};

// The reader's own holders; named, since the reader's private part keeps them as members.
namespace BRawReaderHelpers {

// An interface the SDK handed out, released once when this goes.
template <typename T> class BRawRef
{
public:
    BRawRef() = default;
    ~BRawRef() { reset(); }
    // Copying is forbidden because two holders of one reference would release it twice.
    BRawRef(const BRawRef&) = delete;
    BRawRef& operator=(const BRawRef&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // For the SDK to fill; releases what was held first.
    T** out()
    {
        reset();
        return &m_object;
    }
    // Takes over the caller's reference without an AddRef(), so the object must come with one to
    // give up. It must not be the object already held, since that one is released first.
    void reset(T* object = nullptr)
    {
        if (m_object)
            m_object->Release();
        m_object = object;
    }

private:
    T* m_object = nullptr;
};

} // namespace BRawReaderHelpers

using BRawReaderHelpers::BRawRef;

namespace {

// One frame asked for: filled by the SDK's threads while the asking thread waits in the flush.
struct FrameRequest
{
    quint64 frameIndex = 0;
    // When false, ReadComplete() stops after the read; decodeFrame() leaves it true.
    bool decode = true;
    HResult result = StatusOk;
    QByteArray data;
};

// Caps instead of wrapping: 4294967295 becomes 2147483647, where a plain cast would typically give
// -1.
int braw32BitToInt(quint64 value)
{
    return int(qMin<quint64>(value, quint64(std::numeric_limits<int>::max())));
}

} // namespace

class Reader::ReaderImpl
{
public:
    // Owned by the reader, so not reference counted.
    class CameraCodecCallback : public Callback
    {
    public:
        HResult QueryInterface(const char*, void**) override { return StatusNotImplemented; }
        // The counting calls do nothing: the callback is a plain member of ReaderImpl, so a
        // Release() from the SDK must not delete it.
        quint32 AddRef() override { return 0; }
        quint32 Release() override { return 0; }
        void ReadComplete(Job* job, HResult result, Frame* frame) override;
        // Left empty because the picture is taken in ProcessComplete(), once it is both decoded
        // and processed.
        void DecodeComplete(Job*, HResult) override {}
        void ProcessComplete(Job* job, HResult result, ProcessedImage* processedImage) override;
        void TrimProgress(Job*, float) override {}
        void TrimComplete(Job*, HResult) override {}
        void SidecarMetadataParseWarning(const QString&, quint32, const QString&) override {}
        void SidecarMetadataParseError(const QString&, quint32, const QString&) override {}
        void PreparePipelineComplete(void*, HResult) override {}
    };

    explicit ReaderImpl(const QString& path);
    ~ReaderImpl();

    QByteArray decodeFrame(int frame);
    const QVariantMap& metadata();
    QString metadataText(const QString& key) { return metadata().value(key).toString(); }
    quint32 audioBitDepth();
    quint32 audioChannelCount();

    // The codec is given this member's address. It is declared before the SDK holders, so it is
    // destroyed after them.
    CameraCodecCallback callback;
    BRawRef<Factory> factory;
    BRawRef<Codec> codec;
    BRawRef<Clip> clip;
    // Empty when the clip gave no audio interface; the audio numbers below then stay 0.
    BRawRef<ClipAudio> audio;
    // In this and the other cached numbers, 0 means not known yet: the getter asks the SDK again
    // at the next call.
    quint64 audioSampleCount = 0;
    quint32 audioBits = 0;
    quint32 audioChannels = 0;
    quint32 audioSampleRate = 0;
    Media::AudioEncoding audioEncoding;
    // Reused by readAudioBlock() from call to call while the block size stays the same.
    QByteArray audioBuffer;
    quint64 frameCount = 0;
    float frameRate = 0;
    QDateTime recorded;
    QString timecode;
    quint32 width = 0;
    quint32 height = 0;
    bool opened = false;
    QString path;
    QVariantMap allMetadata;
};

// Each step needs an object from an earlier one, so the first failure returns and leaves opened
// false. The destructor still runs for such a reader and releases whatever was created.
Reader::ReaderImpl::ReaderImpl(const QString& clipPath)
    : path(clipPath)
{
    factory.reset(SDK::instance().createFactory());
    if (!factory) {
        qCDebug(Media::lcReader) << "BRaw::Reader::ReaderImpl: Failed to create Blackmagic Raw Factory Instance";
        return;
    }
    HResult result = factory->CreateCodec(codec.out());
    if (result != StatusOk || !codec) {
        qCDebug(Media::lcReader) << "BRaw::Reader::ReaderImpl: Failed to create IBlackmagicRaw!: " << result;
        return;
    }
    result = codec->OpenClip(path.toStdWString(), clip.out());
    if (result != StatusOk || !clip) {
        qCDebug(Media::lcReader) << "BRaw::Reader::ReaderImpl: Failed to open IBlackmagicRawClip! : " << result;
        return;
    }
    // Must be in place before a job is submitted, since decodeFrame() gets its picture through
    // these callbacks alone.
    result = codec->SetCallback(&callback);
    if (result != StatusOk) {
        qCDebug(Media::lcReader) << "BRaw::Reader::ReaderImpl: Failed to set IBlackmagicRawCallback! : " << result;
        return;
    }
    result = clip->QueryClipAudio(audio.out());
    if (result != StatusOk || !audio) {
        qCDebug(Media::lcReader) << "BRaw::Reader::ReaderImpl: Failed to get IBlackmagicRawClipAudio! : " << result;
        // Missing audio does not fail the clip: audioBitDepth() stays 0 and hasAudio() answers
        // false.
        audio.reset();
    }
    opened = true;
}

// Releases in the reverse order of creation, so that the objects obtained from the codec go before
// the codec itself.
Reader::ReaderImpl::~ReaderImpl()
{
    audio.reset();
    clip.reset();
    codec.reset();
    factory.reset();
}

// Turns the SDK's asynchronous jobs into one blocking call. The request lives on this stack and
// the jobs carry its address, so the method relies on FlushJobs() not returning before the
// callbacks are done with it. The caller gets an empty array on failure.
QByteArray Reader::ReaderImpl::decodeFrame(int frame)
{
    FrameRequest request;
    request.frameIndex = quint64(qMax(frame, 0));
    quint64 count = 0;
    HResult result = clip->GetFrameCount(&count);
    // Valid frames run from 0 to count - 1: of 100 frames, 99 passes, while 100 and -1 are refused
    // before a job exists.
    if (result == StatusOk && (frame < 0 || quint64(frame) >= count)) {
        result = StatusInvalidArgument;
    } else if (result == StatusOk) {
        Job* job = nullptr;
        result = clip->CreateJobReadFrame(request.frameIndex, &job);
        if (result == StatusOk && job)
            result = job->SetUserData(&request);
        if (result == StatusOk && job)
            result = job->Submit();
        else if (result == StatusOk)
            result = StatusFailed;
        // A job that was submitted is released by ReadComplete(). One that failed before or at
        // Submit() gets no callback, so it is released here.
        if (result != StatusOk && job)
            job->Release();
        // The callbacks fill the request on the SDK's threads; the flush waits for them.
        if (result == StatusOk) {
            result = codec->FlushJobs();
            if (result == StatusOk && request.result == StatusOk)
                return request.data;
            // The flush and the decoding report separately; a good flush gives way to the status
            // that the callbacks stored.
            if (result == StatusOk)
                result = request.result;
        }
    }
    qCDebug(Media::lcReader).noquote() << QStringLiteral(
                                              "BRaw::ReaderImpl::decodeFrame Failed to decode frame : %1. Error : %2")
                                              .arg(frame)
                                              .arg(result);
    return {};
}

// Called when the read job ends. It starts a second job that carries the same request on to
// ProcessComplete(), and each path through it releases the read job once.
void Reader::ReaderImpl::CameraCodecCallback::ReadComplete(Job* job, HResult result, Frame* frame)
{
    if (result != StatusOk || !frame) {
        job->Release();
        return;
    }
    void* userData = nullptr;
    if (job->GetUserData(&userData) != StatusOk || !userData) {
        job->Release();
        return;
    }
    // The type must match what decodeFrame() passed to SetUserData(), since a void pointer carries
    // no type to check.
    auto* request = static_cast<FrameRequest*>(userData);
    if (request->decode) {
        // This check only logs; 8-bit RGBA is requested below in either case.
        quint32 format = 0;
        if (frame->GetResourceFormat(&format) == StatusOk && format != ResourceFormatRgbaU8)
            qCDebug(Media::lcReader) << "BRaw::Reader::ReaderImpl::CameraCodecCallback::ReadComplete Potential higher "
                                        "colour depth detected.";
        HResult status = frame->SetResourceFormat(ResourceFormatRgbaU8);
        if (status != StatusOk)
            qCDebug(Media::lcReader)
                << "BRaw::Reader::ReaderImpl::CameraCodecCallback::ReadComplete Failed to SetResourceFormat." << status;
        Job* decodeJob = nullptr;
        status = frame->CreateJobDecodeAndProcessFrame(nullptr, nullptr, &decodeJob);
        if (status != StatusOk || !decodeJob) {
            if (decodeJob)
                decodeJob->Release();
            // The waiting thread learns of the failure through the request, as nothing can be
            // returned to it from here. StatusFailed covers a call that reports success but gives
            // no job.
            request->result = status != StatusOk ? status : StatusFailed;
            job->Release();
            return;
        }
        status = decodeJob->SetUserData(request);
        if (status == StatusOk)
            status = decodeJob->Submit();
        if (status != StatusOk) {
            // A job that was not submitted gets no ProcessComplete() to release it.
            decodeJob->Release();
            request->result = status;
        }
    }
    job->Release();
}

void Reader::ReaderImpl::CameraCodecCallback::ProcessComplete(Job* job, HResult result, ProcessedImage* processedImage)
{
    void* userData = nullptr;
    if (job->GetUserData(&userData) != StatusOk || !userData) {
        job->Release();
        return;
    }
    auto* request = static_cast<FrameRequest*>(userData);
    // Stored even when it is a failure, so that decodeFrame() can tell a failed process from a
    // good one after the flush.
    request->result = result;
    // Size and resource stay zero without an image, which leads to the clear() below.
    quint32 sizeBytes = 0;
    void* resource = nullptr;
    // A failed process may come without its image.
    if (processedImage) {
        HResult status = processedImage->GetResourceSizeBytes(&sizeBytes);
        if (status != StatusOk) {
            qCDebug(Media::lcReader).noquote()
                << QStringLiteral(
                       "BRaw::ReaderImpl::decodeFrame Failed to GetResourceSizeBytes for pos : %1. Error : %2")
                       .arg(request->frameIndex)
                       .arg(status);
            sizeBytes = 0;
        }
        status = processedImage->GetResource(&resource);
        if (status != StatusOk) {
            qCDebug(Media::lcReader).noquote()
                << QStringLiteral("BRaw::ReaderImpl::decodeFrame Failed to GetResource for pos : %1. Error : %2")
                       .arg(request->frameIndex)
                       .arg(status);
            resource = nullptr;
        }
    }
    // The size must fit the int passed to QByteArray. That constructor copies the bytes, so the
    // picture does not depend on the SDK's image once this callback ends.
    if (resource && sizeBytes > 0 && sizeBytes <= quint32(std::numeric_limits<int>::max()))
        request->data = QByteArray(static_cast<const char*>(resource), int(sizeBytes));
    else
        request->data.clear();
    job->Release();
}

// Reads the whole metadata on first use and answers from the map afterwards. A clip that yields no
// entries is read again at each call. The reference points into this object and is valid no longer
// than it.
const QVariantMap& Reader::ReaderImpl::metadata()
{
    if (!opened || !allMetadata.isEmpty())
        return allMetadata;
    BRawRef<MetadataIterator> iterator;
    if (clip->GetMetadataIterator(iterator.out()) != StatusOk || !iterator)
        return allMetadata;
    QString key;
    while (iterator->GetKey(&key) == StatusOk) {
        Variant value;
        if (iterator->GetData(&value) == StatusOk) {
            // The tag vt says which field of the variant holds the value, so each case must read
            // its own field. Small integers are widened to int.
            switch (value.vt) {
            case Variant::I2:
                allMetadata.insert(key, int(value.iVal));
                break;
            case Variant::I4:
                allMetadata.insert(key, int(value.intVal));
                break;
            case Variant::R4:
                allMetadata.insert(key, value.fltVal);
                break;
            case Variant::BStr:
                allMetadata.insert(key, value.bstrVal);
                break;
            case Variant::UI1:
                allMetadata.insert(key, int(value.bVal));
                break;
            case Variant::UI2:
                allMetadata.insert(key, int(value.uiVal));
                break;
            case Variant::UI4:
                // Kept unsigned: 3000000000 fits a uint but not an int.
                allMetadata.insert(key, uint(value.ulVal));
                break;
            default:
                // A value of another type is skipped, and its key is then absent from the map.
                break;
            }
        }
        // Reached even when GetData() failed, so one unreadable value does not hide the entries
        // after it.
        if (iterator->Next() != StatusOk)
            break;
    }
    return allMetadata;
}

quint32 Reader::ReaderImpl::audioBitDepth()
{
    // Without an audio object the test stops before the SDK call and the depth stays 0. A failed
    // call is set back to 0, so no half-written number is cached.
    if (audioBits == 0 && audio && audio->GetAudioBitDepth(&audioBits) != StatusOk)
        audioBits = 0;
    return audioBits;
}

quint32 Reader::ReaderImpl::audioChannelCount()
{
    if (audioChannels == 0 && audio && audio->GetAudioChannelCount(&audioChannels) != StatusOk)
        audioChannels = 0;
    return audioChannels;
}

Reader::Reader(const QString& path)
    : d(std::make_unique<ReaderImpl>(path))
{}

Reader::~Reader() = default;

bool Reader::isOpen() const
{
    return d->opened;
}

// Asks the SDK once and keeps a non-zero answer; after a failure the next call tries again.
// height() and frameCount() work the same way.
int Reader::width()
{
    if (d->opened && d->width == 0 && d->clip->GetWidth(&d->width) != StatusOk)
        d->width = 0;
    return braw32BitToInt(d->width);
}

int Reader::height()
{
    if (d->opened && d->height == 0 && d->clip->GetHeight(&d->height) != StatusOk)
        d->height = 0;
    return braw32BitToInt(d->height);
}

int Reader::frameCount()
{
    if (d->opened && d->frameCount == 0 && d->clip->GetFrameCount(&d->frameCount) != StatusOk)
        d->frameCount = 0;
    return braw32BitToInt(d->frameCount);
}

// Turns the SDK's float rate into a fraction. A result of 0/0 means that there is no usable rate,
// so a caller must check before dividing.
void Reader::frameRate(int& numerator, int& denominator)
{
    numerator = 0;
    denominator = 0;
    if (d->opened && d->frameRate == 0 && d->clip->GetFrameRate(&d->frameRate) != StatusOk)
        d->frameRate = 0;
    const float rate = d->frameRate;
    // Checked before the int conversions, which a huge or NaN rate would overflow.
    if (!(rate > 0 && rate < 1e6f))
        return;
    // The 1001-based rates are matched by range because a float holds them only roughly: 29.97 and
    // 29.97003 both give 30000/1001. Whole rates take the last branch, so 25 gives 25/1.
    if (rate != std::floor(rate)) {
        if (rate >= 29.97f && rate < 29.98f) {
            numerator = 30000;
            denominator = 1001;
        } else if (rate >= 23.976f && rate < 23.98f) {
            numerator = 24000;
            denominator = 1001;
        } else if (rate >= 59.94f && rate < 59.95f) {
            numerator = 60000;
            denominator = 1001;
        } else {
            // Other rates keep three decimals and are not reduced: 12.5 becomes 12500/1000.
            numerator = int(rate * 1000);
            denominator = 1000;
        }
    } else {
        numerator = int(rate);
        denominator = 1;
    }
}

QString Reader::clipNumber()
{
    return d->metadataText(QStringLiteral("clip_number"));
}

QString Reader::scene()
{
    return d->metadataText(QStringLiteral("scene"));
}

QString Reader::take()
{
    return d->metadataText(QStringLiteral("take"));
}

// Expects year, month and day joined by colons: 2023:05:17 gives that day at midnight UTC. Any
// other number of parts, a part that is not a number or an impossible date gives a null value,
// which is not cached.
QDateTime Reader::recordedDateTime()
{
    if (!d->recorded.isNull())
        return d->recorded;
    const QStringList parts = d->metadataText(QStringLiteral("date_recorded")).split(QLatin1Char(':'));
    if (parts.size() != 3)
        return {};
    bool yearOk = false;
    bool monthOk = false;
    bool dayOk = false;
    const QDate date(parts[0].toInt(&yearOk), parts[1].toInt(&monthOk), parts[2].toInt(&dayOk));
    if (!yearOk || !monthOk || !dayOk || !date.isValid())
        return {};
    d->recorded = QDateTime(date, QTime(), Qt::UTC);
    return d->recorded;
}

// Gives the timecode of frame 0, the start of the clip. An empty text is not taken as an answer,
// so the SDK is asked again next time.
QString Reader::timecodeText()
{
    if (d->opened && d->timecode.isEmpty()) {
        QString text;
        if (d->clip->GetTimecodeForFrame(0, &text) == StatusOk)
            d->timecode = text;
    }
    return d->timecode;
}

QVariantMap Reader::clipMetadata()
{
    QVariantMap map;
    const QVariantMap& all = d->metadata();
    for (const QString& key : clipMetadataKeys) {
        const QVariant value = all.value(key);
        // QVariantMap::value() gives a null QVariant for a missing key, so this test drops the
        // keys that the clip does not have.
        if (!value.isNull())
            map.insert(key, value);
    }
    return map;
}

QByteArray Reader::decodeFrame(int frame)
{
    // The check is needed because ReaderImpl::decodeFrame() uses the clip and codec without
    // testing them.
    return d->opened ? d->decodeFrame(frame) : QByteArray();
}

bool Reader::hasAudio()
{
    // Decided by the bit depth, not by the audio object: an interface that reports 0 bits counts
    // as no audio.
    return d->opened && d->audioBitDepth() != 0;
}

Media::AudioEncoding Reader::audioEncoding()
{
    if (d->audioEncoding != Media::AudioEncoding())
        return d->audioEncoding;
    // Eight-bit samples are taken as unsigned and wider ones as little-endian. Another depth, such
    // as 20, gives the default encoding, which is not cached.
    switch (d->opened ? d->audioBitDepth() : 0) {
    case 8:
        d->audioEncoding = Media::AudioEncoding::pcm8u();
        break;
    case 16:
        d->audioEncoding = Media::AudioEncoding::pcm16le();
        break;
    case 24:
        d->audioEncoding = Media::AudioEncoding::pcm24le();
        break;
    case 32:
        d->audioEncoding = Media::AudioEncoding::pcm32le();
        break;
    default:
        return {};
    }
    return d->audioEncoding;
}

int Reader::audioChannelCount()
{
    return d->opened ? braw32BitToInt(d->audioChannelCount()) : 0;
}

int Reader::audioSampleRate()
{
    if (d->opened && d->audio && d->audioSampleRate == 0
        && d->audio->GetAudioSampleRate(&d->audioSampleRate) != StatusOk)
        d->audioSampleRate = 0;
    return braw32BitToInt(d->audioSampleRate);
}

qint64 Reader::audioSampleCount()
{
    if (d->opened && d->audio && d->audioSampleCount == 0
        && d->audio->GetAudioSampleCount(&d->audioSampleCount) != StatusOk)
        d->audioSampleCount = 0;
    // The SDK counts in unsigned 64 bits; the cap keeps a huge count from turning negative in the
    // signed result.
    return qint64(qMin<quint64>(d->audioSampleCount, quint64(std::numeric_limits<qint64>::max())));
}

QByteArray Reader::readAudioBlock(qint64 block)
{
    // Block numbers start at 0. Comparing with the quotient keeps block * audioSamplesPerBlock,
    // the first sample frame asked for below, from overflowing.
    if (!d->opened || !d->audio || block < 0 || block > std::numeric_limits<qint64>::max() / audioSamplesPerBlock)
        return {};
    const quint32 bits = d->audioBitDepth();
    const quint32 channels = d->audioChannelCount();
    // One second at 48000 sample frames; counts past any real clip's would overflow the size.
    if (bits == 0 || channels == 0 || bits > 64 || channels > 1024)
        return {};
    // Stereo at 16 bits and 48000 frames needs 2 * 16 * 48000 / 8 = 192000 bytes. The largest case
    // let through, 1024 channels of 64 bits, needs 393216000, which still fits the casts below.
    const qint64 bufferBytes = qint64(channels) * bits * audioSamplesPerBlock / 8;
    if (d->audioBuffer.size() != bufferBytes)
        d->audioBuffer = QByteArray(int(bufferBytes), '\0');
    quint32 samplesRead = 0;
    quint32 bytesRead = 0;
    if (d->audio->GetAudioSamples(block * audioSamplesPerBlock, d->audioBuffer.data(), quint32(bufferBytes),
                                  quint32(audioSamplesPerBlock), &samplesRead, &bytesRead)
        != StatusOk)
        return {};
    // Returns just the bytes that were read, so a block may come out shorter than the buffer. A
    // full one shares the buffer through Qt's implicit sharing; data() detaches it at the next
    // call, so blocks already handed out keep their contents.
    return d->audioBuffer.left(int(qMin<qint64>(bytesRead, bufferBytes)));
}

} // namespace BRaw
