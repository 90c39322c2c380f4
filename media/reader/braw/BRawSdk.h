#pragma once

#include "media/reader/cameraclip/SdkLibraryFolder.h"

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <memory>
#include <string>

// The program's side of Blackmagic's RAW SDK: its COM-style interfaces, reached through the SDK's
// dispatcher, which loads the library from a folder and makes a factory. The real library's binding
// plays the dispatcher where it is installed, a fake one in tests. Without the SDK the dispatcher
// makes no factory and BRAW files are not read.
namespace BRaw {

// The SDK's status of a call: 0 success, negative failures (HRESULT).
using HResult = qint32;
constexpr HResult StatusOk = 0;
constexpr HResult StatusFalse = 1;
constexpr HResult StatusNotImplemented = qint32(0x80004001);
constexpr HResult StatusFailed = qint32(0x80004005);
constexpr HResult StatusInvalidArgument = qint32(0x80070057);

// The SDK's resource format of 8-bit RGBA pixels.
constexpr quint32 ResourceFormatRgbaU8 = 0x72676261;

// The value of a metadata item, as the SDK's VARIANT carries it.
struct Variant
{
    enum Type : quint16 {
        Empty = 0,
        I2 = 2,
        I4 = 3,
        R4 = 4,
        R8 = 5,
        BStr = 8,
        UI1 = 17,
        UI2 = 18,
        UI4 = 19,
        I8 = 20,
        UI8 = 21,
        ArrayOfR4 = 0x2000 | R4,
    };
    quint16 vt = Empty;
    union {
        qint16 iVal;
        qint32 intVal;
        float fltVal;
        double dblVal;
        quint8 bVal;
        quint16 uiVal;
        quint32 ulVal;
        qint64 llVal;
        quint64 ullVal;
    };
    QString bstrVal;

    Variant()
        : ullVal(0)
    {}
};

// Every interface is reference counted: the one who is handed an interface releases it once.
class Unknown
{
public:
    virtual HResult QueryInterface(const char* interfaceName, void** object) = 0;
    virtual quint32 AddRef() = 0;
    virtual quint32 Release() = 0;

protected:
    virtual ~Unknown();
};

class Job : public Unknown
{
public:
    virtual HResult Submit() = 0;
    virtual HResult Abort() = 0;
    virtual HResult SetUserData(void* userData) = 0;
    virtual HResult GetUserData(void** userData) = 0;
};

class ClipProcessingAttributes;
class FrameProcessingAttributes;

class Frame : public Unknown
{
public:
    virtual HResult GetFrameIndex(quint64* frameIndex) = 0;
    virtual HResult GetResourceFormat(quint32* format) = 0;
    virtual HResult SetResourceFormat(quint32 format) = 0;
    virtual HResult CreateJobDecodeAndProcessFrame(ClipProcessingAttributes* clipAttributes,
                                                   FrameProcessingAttributes* frameAttributes, Job** job)
        = 0;
};

class ProcessedImage : public Unknown
{
public:
    virtual HResult GetWidth(quint32* width) = 0;
    virtual HResult GetHeight(quint32* height) = 0;
    virtual HResult GetResourceSizeBytes(quint32* sizeBytes) = 0;
    virtual HResult GetResource(void** resource) = 0;
};

// The program's listener: the SDK calls it on its own threads as jobs complete.
class Callback : public Unknown
{
public:
    virtual void ReadComplete(Job* job, HResult result, Frame* frame) = 0;
    virtual void DecodeComplete(Job* job, HResult result) = 0;
    virtual void ProcessComplete(Job* job, HResult result, ProcessedImage* processedImage) = 0;
    virtual void TrimProgress(Job* job, float progress) = 0;
    virtual void TrimComplete(Job* job, HResult result) = 0;
    virtual void SidecarMetadataParseWarning(const QString& fileName, quint32 lineNumber, const QString& info) = 0;
    virtual void SidecarMetadataParseError(const QString& fileName, quint32 lineNumber, const QString& info) = 0;
    virtual void PreparePipelineComplete(void* userData, HResult result) = 0;
};

class MetadataIterator : public Unknown
{
public:
    // StatusOk while on an item; a failure past the last.
    virtual HResult Next() = 0;
    virtual HResult GetKey(QString* key) = 0;
    virtual HResult GetData(Variant* data) = 0;
};

class ClipAudio : public Unknown
{
public:
    virtual HResult GetAudioFormat(quint32* format) = 0;
    virtual HResult GetAudioBitDepth(quint32* bitDepth) = 0;
    virtual HResult GetAudioChannelCount(quint32* channelCount) = 0;
    virtual HResult GetAudioSampleRate(quint32* sampleRate) = 0;
    virtual HResult GetAudioSampleCount(quint64* sampleCount) = 0;
    // Up to maxSampleCount sample frames from sampleFrameIndex into the buffer, interleaved.
    virtual HResult GetAudioSamples(qint64 sampleFrameIndex, void* buffer, quint32 bufferSizeBytes,
                                    quint32 maxSampleCount, quint32* samplesRead, quint32* bytesRead)
        = 0;
};

class Clip : public Unknown
{
public:
    virtual HResult GetWidth(quint32* width) = 0;
    virtual HResult GetHeight(quint32* height) = 0;
    virtual HResult GetFrameRate(float* frameRate) = 0;
    virtual HResult GetFrameCount(quint64* frameCount) = 0;
    virtual HResult GetTimecodeForFrame(quint64 frameIndex, QString* timecode) = 0;
    virtual HResult GetMetadataIterator(MetadataIterator** iterator) = 0;
    virtual HResult CreateJobReadFrame(quint64 frameIndex, Job** job) = 0;
    // The clip's audio interface (the SDK's QueryInterface for IBlackmagicRawClipAudio).
    virtual HResult QueryClipAudio(ClipAudio** audio) = 0;
};

// The SDK's IBlackmagicRaw.
class Codec : public Unknown
{
public:
    virtual HResult OpenClip(const std::wstring& fileName, Clip** clip) = 0;
    virtual HResult SetCallback(Callback* callback) = 0;
    // Waits until every submitted job and its callbacks are done.
    virtual HResult FlushJobs() = 0;
};

class Factory : public Unknown
{
public:
    virtual HResult CreateCodec(Codec** codec) = 0;
};

// Loads the SDK library from a folder and makes its factory; null when it cannot.
class Dispatcher
{
public:
    virtual ~Dispatcher();
    virtual Factory* CreateBlackmagicRawFactoryInstanceFromPath(const QString& libraryFolder) = 0;
};

// The process-wide way to the SDK: its dispatcher and the folder its library is loaded from.
class SDK
{
public:
    static SDK& instance();

    // Replaces the dispatcher (tests use a fake SDK); null puts back the one of a missing SDK.
    void setDispatcher(std::unique_ptr<Dispatcher> dispatcher);
    // A new factory from the library folder; null, with a warning, without the SDK.
    Factory* createFactory();
    // The program's own library folder unless set; never the current folder.
    void setLibraryFolder(const QString& folder) { m_libraryFolder.set(folder); }
    QString libraryFolder() const { return m_libraryFolder.path(); }

private:
    SDK();

    QMutex m_mutex;
    std::unique_ptr<Dispatcher> m_dispatcher;
    Media::SdkLibraryFolder m_libraryFolder;
};

} // namespace BRaw
