#include "media/reader/braw/BRawContainer.h"

#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/braw/BRawReader.h"
#include "media/reader/braw/BRawSdk.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMessageLogContext>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTime>
#include <QtCore/QtAlgorithms>
#include <QtCore/QtMessageHandler>
#include <QtTest/QTest>

#include <cstring>
#include <thread>
#include <vector>

namespace BRawContainerTests {

using BRaw::HResult;
using BRaw::StatusOk;

// Every message logged while it lives, debug lines of the reader included; the SDK's threads log
// too, so the list is guarded.
class BRawLogCapture
{
public:
    // The message handler is a plain function pointer and carries no object, so the captured lines
    // are static and shared. A new capture empties them, which is why only one should live at a
    // time. The filter rule turns on debug output of the media.reader category, without which the
    // reader's debug lines might never reach the handler.
    BRawLogCapture()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("media.reader.debug=true"));
        m_previous = qInstallMessageHandler(&BRawLogCapture::handler);
    }
    // Puts the earlier handler back and clears the filter rules, both of which are process-wide
    // and would otherwise leak into later tests.
    ~BRawLogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    BRawLogCapture(const BRawLogCapture&) = delete;
    BRawLogCapture& operator=(const BRawLogCapture&) = delete;

    // Copies the matching lines in order of arrival under the lock, so the result stays valid
    // while job threads go on logging.
    QStringList of(QtMsgType type) const
    {
        QMutexLocker locker(&mutex());
        QStringList result;
        for (const auto& line : lines())
            if (line.first == type)
                result.append(line.second);
        return result;
    }

private:
    static QMutex& mutex()
    {
        static QMutex guard;
        return guard;
    }
    static QList<QPair<QtMsgType, QString>>& lines()
    {
        static QList<QPair<QtMsgType, QString>> captured;
        return captured;
    }
    // Runs on whichever thread logs. Messages are stored and not passed on to the earlier handler,
    // so they stay out of the test's own output while a capture lives.
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&mutex());
        lines().append({type, message});
    }

    QtMessageHandler m_previous = nullptr;
};

// A clip as the SDK would describe it, and the faults it is to show.
struct FakeClipSetup
{
    // The first three statuses each break one step of opening a clip: making the codec, opening
    // the file, registering the callback.
    HResult createCodecStatus = StatusOk;
    HResult openStatus = StatusOk;
    HResult setCallbackStatus = StatusOk;
    bool hasAudioInterface = true;
    quint32 width = 8;
    quint32 height = 4;
    quint64 frames = 5;
    float frameRate = 25.0f;
    QString timecode;
    QList<QPair<QString, BRaw::Variant>> metadata;
    // Index of the one frame that the per-frame faults below apply to; the default of -1 matches
    // no real frame, so nothing fails.
    int failingFrame = -1;
    // How the failing frame fails: the read's status, or a step of the decode.
    HResult readStatus = StatusOk;
    HResult createProcessJobStatus = StatusOk;
    HResult processStatus = StatusOk;
    HResult resourceSizeStatus = StatusOk;
    // Unlike the statuses above, this is reported for every frame and not just the failing one.
    quint32 resourceFormat = BRaw::ResourceFormatRgbaU8;
    // Zero makes GetAudioBitDepth fail, which is how a clip without sound is set up; a test that
    // wants audio has to give a bit depth.
    quint32 audioBits = 0;
    quint32 audioChannels = 2;
    quint32 audioRate = 48000;
    quint64 audioSamples = 0;
};

class FakeSdk;

// The SDK's objects are counted: the program must release each exactly once.
class FakeObject
{
public:
    // Registers the object with the FakeSdk, which from then on owns its memory whatever happens
    // to the count.
    explicit FakeObject(FakeSdk& sdk);
    virtual ~FakeObject() = default;
    quint32 addRef() { return ++m_references; }
    // Lowers the count but never deletes. The object thus stays readable after its last release,
    // which lets a job thread finish with it and lets a release too many show as a negative count
    // instead of a crash.
    quint32 release();
    int references() const { return m_references.loadRelaxed(); }

protected:
    FakeSdk& m_sdk;

private:
    // Starts at one, the reference that belongs to whoever receives the new object.
    QAtomicInt m_references = 1;
};

// Each fake inherits AddRef and Release from its SDK interface and the counting from FakeObject;
// this joins the two by forwarding one to the other. QueryInterface refuses every request and
// leaves the out pointer untouched.
#define BRAW_FAKE_UNKNOWN                                                                                              \
    HResult QueryInterface(const char*, void**) override                                                               \
    {                                                                                                                  \
        return BRaw::StatusNotImplemented;                                                                             \
    }                                                                                                                  \
    quint32 AddRef() override                                                                                          \
    {                                                                                                                  \
        return addRef();                                                                                               \
    }                                                                                                                  \
    quint32 Release() override                                                                                         \
    {                                                                                                                  \
        return release();                                                                                              \
    }

class FakeCodec;

// Serves as both kinds of job: with the process flag unset it reads a frame, with it set it
// decodes and processes one. The user data is only stored and returned, so the program can find
// its own state again when a callback hands it the job.
class FakeJob : public BRaw::Job, public FakeObject
{
public:
    FakeJob(FakeSdk& sdk, FakeCodec& codec, quint64 frame, bool process)
        : FakeObject(sdk)
        , m_codec(codec)
        , m_frame(frame)
        , m_process(process)
    {}
    BRAW_FAKE_UNKNOWN
    HResult Submit() override;
    HResult Abort() override { return StatusOk; }
    HResult SetUserData(void* userData) override
    {
        m_userData = userData;
        return StatusOk;
    }
    HResult GetUserData(void** userData) override
    {
        *userData = m_userData;
        return StatusOk;
    }
    void run();

private:
    FakeCodec& m_codec;
    quint64 m_frame;
    bool m_process;
    void* m_userData = nullptr;
};

// State shared by all fakes of one test: what they should answer, what the program asked of them,
// and the objects themselves. Job threads write to objects, callbackThreads and formatsSet, so
// those writes go through the mutex; folders and openedPaths are written without it by the calls
// that look for the library and open the clip.
class FakeSdk
{
public:
    FakeClipSetup setup;
    QStringList folders;
    QStringList openedPaths;
    std::vector<FakeObject*> objects;
    QSet<Qt::HANDLE> callbackThreads;
    QList<quint32> formatsSet;
    QMutex mutex;

    // Deletes in order of creation. The codec is older than any job or frame made through it, so
    // its destructor joins the job threads before the objects they use are freed.
    ~FakeSdk() { qDeleteAll(objects); }
    // Called from the FakeObject constructor, when the derived part does not exist yet; the
    // pointer may be stored here but not used. Job threads create frames and images, hence the
    // lock.
    void track(FakeObject* object)
    {
        QMutexLocker locker(&mutex);
        objects.push_back(object);
    }
    // Objects still held by the program or released more than once.
    int misreleased() const
    {
        int count = 0;
        for (const FakeObject* object : objects)
            count += object->references() != 0;
        return count;
    }
};

FakeObject::FakeObject(FakeSdk& sdk)
    : m_sdk(sdk)
{
    sdk.track(this);
}

// A release too many takes the count to -1, returned as 4294967295, and misreleased() then reports
// the object.
quint32 FakeObject::release()
{
    return quint32(--m_references);
}

// What a read job delivers. It knows its index and turns into a decode job on request; the setup's
// faults decide whether that works.
class FakeFrame : public BRaw::Frame, public FakeObject
{
public:
    FakeFrame(FakeSdk& sdk, FakeCodec& codec, quint64 index)
        : FakeObject(sdk)
        , m_codec(codec)
        , m_index(index)
    {}
    BRAW_FAKE_UNKNOWN
    HResult GetFrameIndex(quint64* index) override
    {
        *index = m_index;
        return StatusOk;
    }
    HResult GetResourceFormat(quint32* format) override
    {
        *format = m_sdk.setup.resourceFormat;
        return StatusOk;
    }
    // Only notes the request. The format reported by GetResourceFormat and the pixels of the image
    // do not change, so a test can see what was asked for separately from what was delivered. The
    // lock is there because this can be called from inside a callback on a job thread.
    HResult SetResourceFormat(quint32 format) override
    {
        QMutexLocker locker(&m_sdk.mutex);
        m_sdk.formatsSet.append(format);
        return StatusOk;
    }
    HResult CreateJobDecodeAndProcessFrame(BRaw::ClipProcessingAttributes*, BRaw::FrameProcessingAttributes*,
                                           BRaw::Job** job) override
    {
        // On failure the job pointer is left unwritten, so the program must go by the status and
        // not by the pointer.
        if (int(m_index) == m_sdk.setup.failingFrame && m_sdk.setup.createProcessJobStatus != StatusOk)
            return m_sdk.setup.createProcessJobStatus;
        *job = new FakeJob(m_sdk, m_codec, m_index, true);
        return StatusOk;
    }

private:
    FakeCodec& m_codec;
    quint64 m_index;
};

// A processed picture whose every byte is the frame's number, four bytes a pixel: at the default
// 8x4, frame 3 is 128 bytes of value 3. A test can therefore tell from any byte which frame it was
// given.
class FakeImage : public BRaw::ProcessedImage, public FakeObject
{
public:
    FakeImage(FakeSdk& sdk, quint64 frame)
        : FakeObject(sdk)
        , m_pixels(int(4 * sdk.setup.width * sdk.setup.height), char(frame))
        , m_frame(frame)
    {}
    BRAW_FAKE_UNKNOWN
    HResult GetWidth(quint32* width) override
    {
        *width = m_sdk.setup.width;
        return StatusOk;
    }
    HResult GetHeight(quint32* height) override
    {
        *height = m_sdk.setup.height;
        return StatusOk;
    }
    HResult GetResourceSizeBytes(quint32* size) override
    {
        // Lets decoding succeed and fail only afterwards, when the finished image is asked for its
        // size.
        if (int(m_frame) == m_sdk.setup.failingFrame && m_sdk.setup.resourceSizeStatus != StatusOk)
            return m_sdk.setup.resourceSizeStatus;
        *size = quint32(m_pixels.size());
        return StatusOk;
    }
    HResult GetResource(void** resource) override
    {
        *resource = m_pixels.data();
        return StatusOk;
    }

private:
    // GetResource lends a pointer into this buffer, so the program has to copy the bytes if it
    // needs them beyond the fake's life.
    QByteArray m_pixels;
    quint64 m_frame;
};

// Starts on the first entry, so a caller reads before it calls Next. With two entries the first
// Next gives StatusOk and the second StatusFalse.
class FakeIterator : public BRaw::MetadataIterator, public FakeObject
{
public:
    explicit FakeIterator(FakeSdk& sdk)
        : FakeObject(sdk)
    {}
    BRAW_FAKE_UNKNOWN
    HResult Next() override { return ++m_at < m_sdk.setup.metadata.size() ? StatusOk : BRaw::StatusFalse; }
    HResult GetKey(QString* key) override
    {
        // Also answers for an empty list, where the very first GetKey fails. GetData makes no such
        // check and relies on a GetKey that succeeded at the same position.
        if (m_at >= m_sdk.setup.metadata.size())
            return BRaw::StatusFailed;
        *key = m_sdk.setup.metadata.at(m_at).first;
        return StatusOk;
    }
    HResult GetData(BRaw::Variant* data) override
    {
        *data = m_sdk.setup.metadata.at(m_at).second;
        return StatusOk;
    }

private:
    int m_at = 0;
};

// Samples are numbered bytes: the n-th byte of the clip's audio is n mod 251; the buffer is full
// of stale bytes before each read.
class FakeAudio : public BRaw::ClipAudio, public FakeObject
{
public:
    explicit FakeAudio(FakeSdk& sdk)
        : FakeObject(sdk)
    {}
    BRAW_FAKE_UNKNOWN
    HResult GetAudioFormat(quint32* format) override
    {
        *format = 0x70636d20;
        return StatusOk;
    }
    // Depth, channel count and rate all go through answer(), so a zero in the setup makes the
    // matching call fail.
    HResult GetAudioBitDepth(quint32* bits) override { return answer(bits, m_sdk.setup.audioBits); }
    HResult GetAudioChannelCount(quint32* channels) override { return answer(channels, m_sdk.setup.audioChannels); }
    HResult GetAudioSampleRate(quint32* rate) override { return answer(rate, m_sdk.setup.audioRate); }
    HResult GetAudioSampleCount(quint64* count) override
    {
        *count = m_sdk.setup.audioSamples;
        return StatusOk;
    }
    HResult GetAudioSamples(qint64 start, void* buffer, quint32 bufferBytes, quint32 maxSamples, quint32* samplesRead,
                            quint32* bytesRead) override
    {
        // Bytes for one sample of all channels, such as 2 * 24 / 8 = 6 for 24-bit stereo.
        const qint64 frameBytes = qint64(m_sdk.setup.audioChannels) * m_sdk.setup.audioBits / 8;
        // Refuses a start outside the clip and a buffer too small for the samples asked for, so a
        // reader that miscounts either gets an error and no data.
        if (start < 0 || quint64(start) >= m_sdk.setup.audioSamples || qint64(bufferBytes) < maxSamples * frameBytes)
            return BRaw::StatusInvalidArgument;
        // Spoils the whole buffer, not just the part about to be filled. If the reader passed on
        // more than bytesRead, the rest would show up as 0xEE.
        std::memset(buffer, 0xEE, bufferBytes);
        // Cuts the last read short: with 48017 samples and a start at 48000, a request for 48000
        // gives 17.
        const qint64 count = qMin<qint64>(maxSamples, qint64(m_sdk.setup.audioSamples) - start);
        auto* bytes = static_cast<uchar*>(buffer);
        // The pattern continues across reads, since it counts from the start of the clip. In
        // 24-bit stereo the block at sample 48000 begins with byte 288000, whose value is 288000 %
        // 251 = 103, so a repeated or skipped block is noticed.
        for (qint64 i = 0; i < count * frameBytes; ++i)
            bytes[i] = uchar((start * frameBytes + i) % 251);
        *samplesRead = quint32(count);
        *bytesRead = quint32(count * frameBytes);
        return StatusOk;
    }

private:
    // Writes the value even when it fails, so a caller that ignores the status would carry on with
    // a zero.
    static HResult answer(quint32* value, quint32 setupValue)
    {
        *value = setupValue;
        return setupValue == 0 ? BRaw::StatusFailed : StatusOk;
    }
};

// Answers from the setup and makes a new iterator, job or audio object on each request, every one
// of them the caller's to release.
class FakeClip : public BRaw::Clip, public FakeObject
{
public:
    FakeClip(FakeSdk& sdk, FakeCodec& codec)
        : FakeObject(sdk)
        , m_codec(codec)
    {}
    BRAW_FAKE_UNKNOWN
    HResult GetWidth(quint32* width) override
    {
        *width = m_sdk.setup.width;
        return StatusOk;
    }
    HResult GetHeight(quint32* height) override
    {
        *height = m_sdk.setup.height;
        return StatusOk;
    }
    HResult GetFrameRate(float* rate) override
    {
        *rate = m_sdk.setup.frameRate;
        return StatusOk;
    }
    HResult GetFrameCount(quint64* count) override
    {
        *count = m_sdk.setup.frames;
        return StatusOk;
    }
    // The same text for every frame, so this fake cannot show which frame the program asked about.
    HResult GetTimecodeForFrame(quint64, QString* timecode) override
    {
        *timecode = m_sdk.setup.timecode;
        return StatusOk;
    }
    HResult GetMetadataIterator(BRaw::MetadataIterator** iterator) override
    {
        *iterator = new FakeIterator(m_sdk);
        return StatusOk;
    }
    // Takes any index without checking it against the frame count. A refusal of an index past the
    // end must therefore come from the reader itself.
    HResult CreateJobReadFrame(quint64 frame, BRaw::Job** job) override
    {
        *job = new FakeJob(m_sdk, m_codec, frame, false);
        return StatusOk;
    }
    HResult QueryClipAudio(BRaw::ClipAudio** audio) override
    {
        if (!m_sdk.setup.hasAudioInterface)
            return BRaw::StatusNotImplemented;
        *audio = new FakeAudio(m_sdk);
        return StatusOk;
    }

private:
    FakeCodec& m_codec;
};

// Jobs run on the SDK's own threads; a flush waits for every job and the jobs they submit.
class FakeCodec : public BRaw::Codec, public FakeObject
{
public:
    explicit FakeCodec(FakeSdk& sdk)
        : FakeObject(sdk)
    {}
    BRAW_FAKE_UNKNOWN
    HResult OpenClip(const std::wstring& fileName, BRaw::Clip** clip) override
    {
        // Noted before the fault is applied, so a failed open leaves its path behind as well.
        m_sdk.openedPaths.append(QString::fromStdWString(fileName));
        if (m_sdk.setup.openStatus != StatusOk)
            return m_sdk.setup.openStatus;
        *clip = new FakeClip(m_sdk, *this);
        return StatusOk;
    }
    HResult SetCallback(BRaw::Callback* callback) override
    {
        if (m_sdk.setup.setCallbackStatus != StatusOk)
            return m_sdk.setup.setCallbackStatus;
        // The callback is kept as a bare pointer with no reference taken; it has to stay alive
        // until the last job has reported.
        m_callback = callback;
        return StatusOk;
    }
    // Destroying a std::thread that is still joinable ends the program, so whatever was not
    // flushed is joined here.
    ~FakeCodec() override { FlushJobs(); }
    // Takes one thread at a time until none is left. A read job submits its decode job from inside
    // its callback, so that job is already in the list when the join returns and the next round
    // waits for it too. Must not be called from a job, which would then try to join itself.
    HResult FlushJobs() override
    {
        for (;;) {
            std::thread next;
            {
                QMutexLocker locker(&m_sdk.mutex);
                if (m_running.empty())
                    return StatusOk;
                next = std::move(m_running.front());
                m_running.erase(m_running.begin());
            }
            // Joined with the lock released, because the job being waited for needs the same mutex
            // to record its thread, create objects and submit its successor.
            next.join();
        }
    }
    void submit(FakeJob* job)
    {
        // Held until the thread is in the list. The new job starts by taking this mutex, so it
        // cannot get ahead of its own entry.
        QMutexLocker locker(&m_sdk.mutex);
        m_running.emplace_back([job] { job->run(); });
    }
    BRaw::Callback* callback() const { return m_callback; }

private:
    BRaw::Callback* m_callback = nullptr;
    std::vector<std::thread> m_running;
};

// Returns once the thread is started; how the job went is told only through the callback. Defined
// down here because it needs the complete FakeCodec.
HResult FakeJob::Submit()
{
    m_codec.submit(this);
    return StatusOk;
}

// Plays the SDK's side of a job. A read ends in ReadComplete, a decode in DecodeComplete followed
// by ProcessComplete, and the status differs from StatusOk only for the failing frame.
void FakeJob::run()
{
    {
        // The scope ends before any callback runs. Callbacks come back into submit,
        // SetResourceFormat and track, which take this non-recursive mutex, and would deadlock if
        // it were still held.
        QMutexLocker locker(&m_sdk.mutex);
        m_sdk.callbackThreads.insert(QThread::currentThreadId());
    }
    // Read without the lock, so a test has to finish its setup before it asks for the first frame.
    const FakeClipSetup& setup = m_sdk.setup;
    const bool failing = int(m_frame) == setup.failingFrame;
    if (!m_process) {
        // A failed read still hands over a frame object; the status alone says that it must not be
        // used.
        auto* frame = new FakeFrame(m_sdk, m_codec, m_frame);
        m_codec.callback()->ReadComplete(this, failing ? setup.readStatus : StatusOk, frame);
        // Gives up the job's own reference straight after the callback, so a callback that wants
        // the frame for longer has to add one.
        frame->Release();
        return;
    }
    const HResult status = failing ? setup.processStatus : StatusOk;
    // A failed decode passes a null image to ProcessComplete.
    FakeImage* image = status == StatusOk ? new FakeImage(m_sdk, m_frame) : nullptr;
    m_codec.callback()->DecodeComplete(this, status);
    m_codec.callback()->ProcessComplete(this, status, image);
    if (image)
        image->Release();
}

class FakeFactory : public BRaw::Factory, public FakeObject
{
public:
    explicit FakeFactory(FakeSdk& sdk)
        : FakeObject(sdk)
    {}
    BRAW_FAKE_UNKNOWN
    HResult CreateCodec(BRaw::Codec** codec) override
    {
        if (m_sdk.setup.createCodecStatus != StatusOk)
            return m_sdk.setup.createCodecStatus;
        *codec = new FakeCodec(m_sdk);
        return StatusOk;
    }
};

// Replaces the step that loads the SDK library, noting the folder it was told to look in. It is
// not counted like the other fakes, since the SDK singleton owns it, and it refers to the FakeSdk,
// so it has to be dropped first.
class FakeDispatcher : public BRaw::Dispatcher
{
public:
    explicit FakeDispatcher(FakeSdk& sdk)
        : m_sdk(sdk)
    {}
    BRaw::Factory* CreateBlackmagicRawFactoryInstanceFromPath(const QString& folder) override
    {
        m_sdk.folders.append(folder);
        return new FakeFactory(m_sdk);
    }

private:
    FakeSdk& m_sdk;
};

// Builds an integer or double variant, storing the value in the field that belongs to the type. A
// type without a case of its own, such as I8, goes to the 64-bit field. The value is narrowed to
// the field's width, so callers must pass one that fits: 40000 fits UI2 but not I2.
BRaw::Variant variantOf(quint16 type, qint64 value)
{
    BRaw::Variant variant;
    variant.vt = type;
    switch (type) {
    case BRaw::Variant::I2:
        variant.iVal = qint16(value);
        break;
    case BRaw::Variant::UI1:
        variant.bVal = quint8(value);
        break;
    case BRaw::Variant::UI2:
        variant.uiVal = quint16(value);
        break;
    case BRaw::Variant::UI4:
        variant.ulVal = quint32(value);
        break;
    case BRaw::Variant::R8:
        variant.dblVal = double(value);
        break;
    default:
        variant.llVal = value;
        break;
    }
    return variant;
}

BRaw::Variant textVariant(const QString& text)
{
    BRaw::Variant variant;
    variant.vt = BRaw::Variant::BStr;
    variant.bstrVal = text;
    return variant;
}

// Separate from variantOf, whose integer parameter would cut 1.5 down to 1.
BRaw::Variant floatVariant(float value)
{
    BRaw::Variant variant;
    variant.vt = BRaw::Variant::R4;
    variant.fltVal = value;
    return variant;
}

// Every test function, and every row of a data-driven one, gets a fresh FakeSdk with default
// answers from init(); only the temporary folder is shared by all of them.
class BRawContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // The clip is an empty file, because its contents come from the fake and only its path has to
    // exist. The dispatcher is installed in the process-wide SDK object, so a container opened
    // afterwards meets the fake.
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_clipPath = m_folder.filePath(QStringLiteral("A001_01011200_C001.braw"));
        QFile clip(m_clipPath);
        QVERIFY(clip.open(QIODevice::WriteOnly));
        m_sdk = std::make_unique<FakeSdk>();
        BRaw::SDK::instance().setDispatcher(std::make_unique<FakeDispatcher>(*m_sdk));
    }

    void cleanup()
    {
        // The dispatcher holds a reference to the FakeSdk and so has to go before it.
        BRaw::SDK::instance().setDispatcher(nullptr);
        m_sdk.reset();
    }

    // Without the SDK, or with a clip the SDK does not open, the file does not open: the reader
    // gets no container with no streams to go on with.
    void failedOpenIsAFailure_data()
    {
        // The fault names are keys that failedOpenIsAFailure compares with; a new row needs a
        // matching branch there. The number in the expected lines is StatusFailed printed as
        // signed: 0x80004005 is 2147500037, less 4294967296 gives -2147467259.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("line");
        QTest::newRow("no sdk library") << "sdk"
                                        << "BRaw::SDK - no Blackmagic RAW SDK library in";
        QTest::newRow("no codec") << "codec"
                                  << "BRaw::Reader::ReaderImpl: Failed to create IBlackmagicRaw!:  -2147467259";
        QTest::newRow("clip does not open") << "open"
                                            << "BRaw::Reader::ReaderImpl: Failed to open IBlackmagicRawClip! :  "
                                               "-2147467259";
        QTest::newRow("callback refused") << "callback"
                                          << "BRaw::Reader::ReaderImpl: Failed to set IBlackmagicRawCallback! :  "
                                             "-2147467259";
    }

    void failedOpenIsAFailure()
    {
        QFETCH(QString, fault);
        QFETCH(QString, line);
        // Takes away the dispatcher that init() installed, leaving no SDK to ask.
        if (fault == QLatin1String("sdk"))
            BRaw::SDK::instance().setDispatcher(nullptr);
        m_sdk->setup.createCodecStatus = fault == QLatin1String("codec") ? BRaw::StatusFailed : StatusOk;
        m_sdk->setup.openStatus = fault == QLatin1String("open") ? BRaw::StatusFailed : StatusOk;
        m_sdk->setup.setCallbackStatus = fault == QLatin1String("callback") ? BRaw::StatusFailed : StatusOk;
        {
            BRawLogCapture log;
            Media::BRawContainer container(fileSet());
            QVERIFY(!container.initialize());
            QCOMPARE(container.videoStreamCount(), 0);
            QCOMPARE(container.audioStreamCount(), 0);
            QCOMPARE(container.frameCount(), 0);
            QVERIFY(container.encoding().isNull());
            QVERIFY(!log.of(QtWarningMsg).filter("BRawContainer::initialize: cannot read").isEmpty());
            // Debug and warning lines are searched together, as the faults need not be logged at
            // the same level.
            QStringList lines = log.of(QtDebugMsg) + log.of(QtWarningMsg);
            QVERIFY2(!lines.filter(line).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));

            // The reader the factory makes for the file type fails to open as well.
            std::unique_ptr<Media::Reader> reader = Media::Reader::create(fileSet());
            QVERIFY(reader);
            // The reader exists because the file type is known; the fault only shows when it opens
            // the clip.
            QVERIFY(!reader->initialize());
        }
        QCOMPARE(m_sdk->misreleased(), 0);
    }

    // Frames are read and decoded by jobs on the SDK's threads; each job and each object the SDK
    // hands out is released once.
    void framesAndSeeks()
    {
        // Six frames make 0 to 5 the valid indices, which is what the refused seeks to 6 and -1
        // further down rely on.
        m_sdk->setup.frames = 6;
        m_sdk->setup.audioBits = 0;
        {
            Media::BRawContainer container(fileSet());
            QVERIFY(container.initialize());
            QCOMPARE(m_sdk->openedPaths, QStringList{m_clipPath});
            QCOMPARE(container.videoStreamCount(), 1);
            QCOMPARE(container.audioStreamCount(), 0);
            QCOMPARE(container.frameCount(), 6);
            QCOMPARE(container.encoding().internalName(), QStringLiteral("braw"));
            QCOMPARE(container.encoding().frameSize(), Media::FrameSize(8, 4));
            Media::VideoStream& video = *container.videoStream(0);
            for (int frame = 0; frame < 6; ++frame) {
                const Mem::Section data = video.getData();
                QCOMPARE(data.toByteArray(), QByteArray(8 * 4 * 4, char(frame)));
                // Consuming the whole packet is what moves the stream to the next frame.
                video.consume(data.length());
            }
            // Past the last frame the stream gives an empty section.
            QCOMPARE(video.getData().length(), 0);
            QVERIFY(!m_sdk->callbackThreads.isEmpty());
            // Jobs must have run on threads other than the test's, or the reader's waiting for its
            // callbacks would not really be exercised.
            QVERIFY(!m_sdk->callbackThreads.contains(QThread::currentThreadId()));

            QVERIFY(container.seek(2));
            QCOMPARE(container.pos(), 2);
            // Not consumed, so the indexed read that follows asks for the frame the stream is
            // still standing on.
            QCOMPARE(video.getData().toByteArray(), QByteArray(8 * 4 * 4, char(2)));
            QCOMPARE(video.getPacketByIndex(2).toByteArray(), QByteArray(8 * 4 * 4, char(2)));
            QVERIFY(!container.seek(6));
            QVERIFY(!container.seek(-1));
            QVERIFY(container.seek(5));
            video.consume(video.getData().length());
            QCOMPARE(video.getData().length(), 0);
        }
        QCOMPARE(m_sdk->misreleased(), 0);
    }

    // A frame that fails anywhere gives no packet and the stream's warning; the lines of the step
    // that failed say why.
    void failingFrames_data()
    {
        // Each fault name selects one setup field in failingFrames. A refused decode job and a
        // failed process step are expected to log the same line, so those rows differ only in
        // where the error arises.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("debugLines");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("read fails") << "read" << QStringList() << false;
        QTest::newRow("no decode job")
            << "decode job"
            << QStringList{"BRaw::ReaderImpl::decodeFrame Failed to decode frame : 3. Error : -2147467259"} << false;
        QTest::newRow("process fails")
            << "process" << QStringList{"BRaw::ReaderImpl::decodeFrame Failed to decode frame : 3. Error : -2147467259"}
            << false;
        QTest::newRow("no resource size")
            << "size"
            << QStringList{"BRaw::ReaderImpl::decodeFrame Failed to GetResourceSizeBytes for pos : 3. Error : "
                           "-2147467259"}
            << false;
        // A row that succeeds: the format reported by the frame earns a debug line but must not
        // stop the picture from being delivered.
        QTest::newRow("higher colour depth, still RGBA")
            << "format"
            << QStringList{"BRaw::Reader::ReaderImpl::CameraCodecCallback::ReadComplete Potential higher colour depth "
                           "detected."}
            << true;
    }

    void failingFrames()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, debugLines);
        QFETCH(bool, delivered);
        FakeClipSetup& setup = m_sdk->setup;
        setup.failingFrame = 3;
        if (fault == QLatin1String("read"))
            setup.readStatus = BRaw::StatusFailed;
        else if (fault == QLatin1String("decode job"))
            setup.createProcessJobStatus = BRaw::StatusFailed;
        else if (fault == QLatin1String("process"))
            setup.processStatus = BRaw::StatusFailed;
        else if (fault == QLatin1String("size"))
            setup.resourceSizeStatus = BRaw::StatusFailed;
        else if (fault == QLatin1String("format"))
            setup.resourceFormat = 0x72676236; // 16-bit RGB
        {
            BRawLogCapture log;
            Media::BRawContainer container(fileSet());
            QVERIFY(container.initialize());
            Media::VideoStream& video = *container.videoStream(0);
            QVERIFY(container.seek(3));
            const QByteArray picture = video.getData().toByteArray();
            // The failing frame is compared with an empty array; a delivered one must be 128 bytes
            // of value 3.
            QCOMPARE(picture, delivered ? QByteArray(8 * 4 * 4, char(3)) : QByteArray());
            const QStringList debug = log.of(QtDebugMsg);
            for (const QString& line : debugLines)
                QVERIFY2(debug.contains(line), qPrintable(debug.join(QLatin1Char('\n'))));
            // A failed read never gets as far as decoding, so the decode step must stay silent.
            if (fault == QLatin1String("read"))
                QVERIFY(debug.filter("Failed to decode frame").isEmpty());
            // Exactly one warning, so a frame that fails must not be reported twice.
            QCOMPARE(log.of(QtWarningMsg).filter("BRawVideoStream: failed to read packet 3").size(), delivered ? 0 : 1);
            // Every frame is asked for as 8-bit RGBA, whatever the SDK would give.
            QVERIFY(!m_sdk->formatsSet.isEmpty() || fault == QLatin1String("read"));
            for (quint32 format : m_sdk->formatsSet)
                QCOMPARE(format, BRaw::ResourceFormatRgbaU8);

            // The stream goes on with the next frame.
            QVERIFY(container.seek(4));
            QCOMPARE(video.getData().toByteArray(), QByteArray(8 * 4 * 4, char(4)));
        }
        QCOMPARE(m_sdk->misreleased(), 0);
    }

    // A frame index at or past the end fails with E_INVALIDARG, printed as a signed number.
    void framePastTheEnd()
    {
        // Uses the reader directly, without the container's own range check on seek. The default
        // five frames make 4 the last index. E_INVALIDARG is 0x80070057, which is 2147942487
        // unsigned and -2147024809 signed.
        BRawLogCapture log;
        BRaw::Reader reader(m_clipPath);
        QVERIFY(reader.isOpen());
        QVERIFY(reader.decodeFrame(5).isEmpty());
        QVERIFY(reader.decodeFrame(-1).isEmpty());
        QVERIFY(log.of(QtDebugMsg)
                    .contains(QStringLiteral(
                        "BRaw::ReaderImpl::decodeFrame Failed to decode frame : 5. Error : -2147024809")));
        // A refused index leaves the reader usable.
        QCOMPARE(reader.decodeFrame(4), QByteArray(8 * 4 * 4, char(4)));
    }

    void frameRates_data()
    {
        QTest::addColumn<float>("rate");
        QTest::addColumn<Media::FrameRate>("expected");
        // The rate arrives as a float and 24000/1001 is 23.97602..., so it has to be matched by
        // nearness and not by equality.
        QTest::newRow("23.976") << 23.976f << Media::FrameRate(24000, 1001, false);
        QTest::newRow("29.97") << 29.97f << Media::FrameRate(30000, 1001, false);
        QTest::newRow("59.94") << 59.94f << Media::FrameRate(60000, 1001, false);
        QTest::newRow("25") << 25.0f << Media::FrameRate(25, 1, false);
        // 12.5 becomes 12500/1000, which reduces to 25/2.
        QTest::newRow("12.5, in thousandths and reduced") << 12.5f << Media::FrameRate(25, 2, false);
        QTest::newRow("none") << 0.0f << Media::FrameRate();
        // Any ordered comparison with NaN is false, so a plain test for "not above zero" would let
        // it through.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << Media::FrameRate();
        // 3000000000 is above 2147483647 and cannot be a numerator held in an int.
        QTest::newRow("past any int") << 3e9f << Media::FrameRate();
    }

    void frameRates()
    {
        QFETCH(float, rate);
        QFETCH(Media::FrameRate, expected);
        m_sdk->setup.frameRate = rate;
        // With a timecode stated, the rows without a usable rate also show that a timecode lacking
        // a rate does not stop the clip from opening.
        m_sdk->setup.timecode = QStringLiteral("10:00:00:00");
        Media::BRawContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.frameRate(), expected);
    }

    void clipProperties()
    {
        using V = BRaw::Variant;
        m_sdk->setup.width = 4096;
        m_sdk->setup.height = 2160;
        m_sdk->setup.timecode = QStringLiteral("01:02:03:04");
        // One entry for each variant type the test covers. 200, 40000 and 4000000000 lie above the
        // signed limits of 127, 32767 and 2147483647, so reading them through a signed field of
        // the same width would turn them negative.
        m_sdk->setup.metadata = {
            {QStringLiteral("clip_number"), textVariant(QStringLiteral("A001C001"))},
            {QStringLiteral("scene"), textVariant(QStringLiteral("12"))},
            {QStringLiteral("take"), textVariant(QStringLiteral("3"))},
            {QStringLiteral("date_recorded"), textVariant(QStringLiteral("2021:03:04"))},
            {QStringLiteral("camera_number"), variantOf(V::UI1, 200)},
            {QStringLiteral("tone_curve_contrast"), floatVariant(1.5f)},
            {QStringLiteral("tone_curve_shadows"), variantOf(V::I2, -5)},
            {QStringLiteral("tone_curve_midpoint"), variantOf(V::UI2, 40000)},
            {QStringLiteral("crop_size"), variantOf(V::UI4, 4000000000)},
            {QStringLiteral("tone_curve_highlights"), variantOf(V::R8, 2)},
            {QStringLiteral("frameguide_aspect_ratio"), variantOf(V::I8, 7)},
            {QStringLiteral("sensor_area_captured"), variantOf(V::UI1, 1)},
        };
        Media::BRawContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.clipName(), QStringLiteral("A001C001"));
        // Clip name and tape name both come from clip_number.
        QCOMPARE(container.tapeName(), QStringLiteral("A001C001"));
        QCOMPARE(container.scene(), QStringLiteral("12"));
        QCOMPARE(container.take(), QStringLiteral("3"));
        // The recorded text has no time, so the date is taken as midnight UTC.
        QCOMPARE(container.creationDate(), QDateTime(QDate(2021, 3, 4), QTime(), Qt::UTC));
        QCOMPARE(container.modificationDate(), container.creationDate());
        QCOMPARE(container.startTimecode().toString(), QStringLiteral("01:02:03:04"));
        QCOMPARE(container.startTimecode().frameRate(), Media::FrameRate(25, 1, false));
        // 4096 and 2160 share the factor 16, which leaves 256 to 135.
        QCOMPARE(container.displayAspectRatio(), std::optional<Media::AspectRatio>(Media::AspectRatio(256, 135, true)));
        // Every frame can be decoded on its own, so decoding frame 7 starts at frame 7.
        QCOMPARE(container.gopStartToDecode(7), std::optional<int>(7));

        const QVariantMap metadata = container.metadata();
        QCOMPARE(metadata.value(QStringLiteral("camera_number")), QVariant(200));
        QCOMPARE(metadata.value(QStringLiteral("tone_curve_contrast")), QVariant(1.5f));
        QCOMPARE(metadata.value(QStringLiteral("tone_curve_shadows")), QVariant(-5));
        QCOMPARE(metadata.value(QStringLiteral("tone_curve_midpoint")), QVariant(40000));
        QCOMPARE(metadata.value(QStringLiteral("crop_size")), QVariant(4000000000u));
        // Doubles and 64-bit values are not kept; neither are items the program does not list.
        QVERIFY(!metadata.contains(QStringLiteral("tone_curve_highlights")));
        QVERIFY(!metadata.contains(QStringLiteral("frameguide_aspect_ratio")));
        QVERIFY(!metadata.contains(QStringLiteral("sensor_area_captured")));
        // Twelve entries went in and the three checked above were dropped.
        QCOMPARE(metadata.size(), 9);
    }

    void recordedDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("year:month:day") << "2021:03:04" << QDate(2021, 3, 4);
        QTest::newRow("two parts") << "2021:03" << QDate();
        // All three parts are numbers here, so splitting and parsing succeed and only the calendar
        // check can reject it.
        QTest::newRow("no such day") << "2021:02:30" << QDate();
        QTest::newRow("not numbers") << "a:b:c" << QDate();
        QTest::newRow("missing") << QString() << QDate();
    }

    void recordedDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // A null text stands for an absent key, so the metadata is left empty instead of holding
        // an empty date.
        if (!text.isNull())
            m_sdk->setup.metadata = {{QStringLiteral("date_recorded"), textVariant(text)}};
        Media::BRawContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.creationDate().date(), date);
        QCOMPARE(container.creationDate().isValid(), date.isValid());
    }

    void clipWithoutStatedValues()
    {
        // The height keeps its default of 4, so the ratio would come out as 0 to 4; 16 to 9 is
        // expected in its place.
        m_sdk->setup.width = 0;
        m_sdk->setup.frameRate = 0;
        Media::BRawContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.displayAspectRatio(), std::optional<Media::AspectRatio>(Media::AspectRatio(16, 9, true)));
        QVERIFY(container.frameRate().isNull());
        QVERIFY(!container.creationDate().isValid());
        QVERIFY(container.startTimecode().isNull());
        QVERIFY(container.clipName().isEmpty());
        QVERIFY(container.metadata().isEmpty());
    }

    // Blocks of one second at 48000 sample frames; the last holds only what the SDK read, no
    // byte left over in the buffer from before.
    void audioBlocks_data()
    {
        // Lengths are chosen around the 48000-sample block: shorter than one, one plus a
        // remainder, exact multiples. The 20-bit row has no matching encoding but must still
        // deliver its bytes.
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<quint32>("channels");
        QTest::addColumn<quint64>("samples");
        QTest::addColumn<Media::AudioEncoding>("encoding");
        QTest::newRow("16-bit stereo, one short block")
            << 16u << 2u << quint64(1000) << Media::AudioEncoding::pcm16le();
        QTest::newRow("24-bit, a whole block and a short one")
            << 24u << 2u << quint64(48000 + 17) << Media::AudioEncoding::pcm24le();
        QTest::newRow("32-bit four channels, whole blocks")
            << 32u << 4u << quint64(2 * 48000) << Media::AudioEncoding::pcm32le();
        QTest::newRow("8-bit mono") << 8u << 1u << quint64(50000) << Media::AudioEncoding::pcm8u();
        QTest::newRow("20-bit: no encoding") << 20u << 2u << quint64(1000) << Media::AudioEncoding();
    }

    void audioBlocks()
    {
        QFETCH(quint32, bits);
        QFETCH(quint32, channels);
        QFETCH(quint64, samples);
        QFETCH(Media::AudioEncoding, encoding);
        m_sdk->setup.audioBits = bits;
        m_sdk->setup.audioChannels = channels;
        m_sdk->setup.audioSamples = samples;
        // Differs from 48000 on purpose: the frequency must follow the clip while blocks stay
        // 48000 samples long, as the last block's start computed below assumes.
        m_sdk->setup.audioRate = 44100;
        {
            Media::BRawContainer container(fileSet());
            QVERIFY(container.initialize());
            QCOMPARE(container.audioStreamCount(), 1);
            QCOMPARE(container.audioEncoding(), encoding);
            Media::AudioStream& audio = *container.audioStream(0);
            QCOMPARE(audio.channelCount(), int(channels));
            QCOMPARE(audio.channelCountInStream(), int(channels));
            QCOMPARE(audio.frequency(), 44100);
            QCOMPARE(audio.sampleCount(), std::optional<qint64>(qint64(samples)));

            const qint64 frameBytes = qint64(channels) * bits / 8;
            QByteArray all;
            // Reads block by block until an empty section marks the end of the stream.
            for (Mem::Section data = audio.getData(); data.length() > 0; data = audio.getData()) {
                all += data.toByteArray();
                audio.consume(data.length());
            }
            QCOMPARE(qint64(all.size()), qint64(samples) * frameBytes);
            // Samples every 97th byte to keep long clips quick. The very last byte is checked
            // separately below, because the step may pass over it and that is where stale buffer
            // content would show.
            for (int i = 0; i < all.size(); i += 97)
                QCOMPARE(uchar(all.at(i)), uchar(i % 251));
            QCOMPARE(uchar(all.at(all.size() - 1)), uchar((all.size() - 1) % 251));

            // The block that holds a sample.
            QVERIFY(container.seekAudio(qint64(samples) - 1));
            // Rounds down to a multiple of 48000. For 48017 samples the last index 48016 gives
            // 48000, so 17 samples of 6 bytes, 102 in all, are expected. Starting from the last
            // sample and not from the count matters for 96000: 95999 gives 48000, whereas 96000
            // would point past the end.
            const qint64 lastBlockStart = (qint64(samples) - 1) / 48000 * 48000;
            QCOMPARE(qint64(audio.getData().length()), (qint64(samples) - lastBlockStart) * frameBytes);
        }
        QCOMPARE(m_sdk->misreleased(), 0);
    }

    void clipWithoutAudioInterface()
    {
        m_sdk->setup.hasAudioInterface = false;
        // A valid depth leaves the refused interface as the only reason for having no audio
        // stream.
        m_sdk->setup.audioBits = 16;
        BRawLogCapture log;
        Media::BRawContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.videoStreamCount(), 1);
        QCOMPARE(container.audioStreamCount(), 0);
        QCOMPARE(container.audioEncoding(), Media::AudioEncoding());
        QVERIFY(
            !log.of(QtDebugMsg).filter("BRaw::Reader::ReaderImpl: Failed to get IBlackmagicRawClipAudio! :").isEmpty());
    }

    // The SDK's library is looked for in the program's own folder or the one set, never the
    // current folder.
    void sdkIsFoundBesideTheProgram()
    {
        const QString program = QCoreApplication::applicationDirPath();
        const QString current = QDir::currentPath();
        // The current folder is moved away from the program's, or a search in the wrong one might
        // go unnoticed.
        QDir::setCurrent(m_folder.path());
        {
            Media::BRawContainer container(fileSet());
            QVERIFY(container.initialize());
        }
        BRaw::SDK::instance().setLibraryFolder(m_folder.path());
        {
            Media::BRawContainer container(fileSet());
            QVERIFY(container.initialize());
        }
        // A relative folder is resolved against the program's folder, not the current one.
        BRaw::SDK::instance().setLibraryFolder(QStringLiteral("sdk"));
        {
            Media::BRawContainer container(fileSet());
            QVERIFY(container.initialize());
        }
        // Library folder and current folder are process-wide, so both are put back for the tests
        // that follow.
        BRaw::SDK::instance().setLibraryFolder(QString());
        QDir::setCurrent(current);
        // Three containers and exactly three entries, so each open must ask for the library once.
        QCOMPARE(m_sdk->folders, QStringList({program, m_folder.path(), program + QStringLiteral("/sdk")}));
    }

private:
    // The primary path says what to open, and the container type lets Reader::create pick the
    // right reader without looking into the empty file.
    MediaFileSet fileSet() const
    {
        MediaFileSet set;
        set.setPrimary(m_clipPath);
        set.setContainerType(FileType::fromSuffix(QStringLiteral("braw")));
        return set;
    }

    QTemporaryDir m_folder;
    QString m_clipPath;
    // Replaced for each test. It has to outlive every container and reader the test opens, as they
    // hold pointers to its objects.
    std::unique_ptr<FakeSdk> m_sdk;
};

} // namespace BRawContainerTests

using BRawContainerTests::BRawContainerTest;
// Registers the test from the global namespace, with the generated .moc following because the
// class is declared in this .cpp.
RIZIVE_TEST(BRawContainerTest)
#include "BRawContainerTest.moc"
