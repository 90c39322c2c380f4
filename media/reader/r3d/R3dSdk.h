#pragma once

#include "media/reader/cameraclip/SdkLibraryFolder.h"

#include <QtCore/QByteArray>
#include <QtCore/QMutex>
#include <QtCore/QString>

#include <memory>

// The program's side of RED's R3D SDK. The SDK's calls are reached through a backend with the
// SDK's shape: the real library's binding where it is installed, a fake one in tests. Without the
// SDK the backend reports the library as missing and R3D files are not read.
namespace R3d {

// The SDK's status of an initialisation (0 success; 2 library not found, ...).
using InitializeStatus = int;

// The SDK's metadata item types.
enum class MetadataType : int { Missing = 0, Int = 1, String = 2, Float = 3 };

constexpr quint32 PixelTypeBgr8Interleaved = 0x42475238;

// A decode job of one video frame: the SDK writes the picture into the buffer.
struct DecodeJob
{
    quint32 mode = 0;
    quint32 pixelType = PixelTypeBgr8Interleaved;
    uchar* buffer = nullptr;
    qint64 bytesPerRow = 0;
    qint64 bufferBytes = 0;
    int width = 0;
    int height = 0;
};

// One clip opened by the SDK.
class Clip
{
public:
    virtual ~Clip();
    // 0 when the clip opened.
    virtual int loadStatus() = 0;
    virtual int videoTrackCount() = 0;
    virtual int videoFrameCount() = 0;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual MetadataType metadataType(const QString& key) = 0;
    virtual quint32 metadataInt(const QString& key) = 0;
    virtual QByteArray metadataString(const QString& key) = 0;
    virtual float metadataFloat(const QString& key) = 0;
    virtual QByteArray timecode(int frame) = 0;
    // 0 when the frame was decoded into the job's buffer.
    virtual int decodeVideoFrame(int track, int frame, const DecodeJob& job) = 0;
    virtual int audioChannelCount() = 0;
    virtual qint64 audioBlockCount() = 0;
    virtual qint64 audioSampleCount() = 0;
    // Decodes up to *samples sample frames from `start` into the buffer (4 bytes a sample of a
    // channel, big-endian); *samples becomes the count decoded. 0 on success.
    virtual int decodeAudio(qint64 start, qint64* samples, uchar* buffer, qint64 bufferBytes) = 0;
};

class Backend
{
public:
    virtual ~Backend();
    virtual InitializeStatus initialize(const QString& libraryFolder, unsigned flags) = 0;
    virtual void finalize() = 0;
    // Never null: a clip that failed to open reports it through its load status.
    virtual std::unique_ptr<Clip> openClip(const QByteArray& utf8Path) = 0;
};

// The process-wide, reference-counted initialisation of the SDK.
class SDK
{
public:
    virtual ~SDK();

    static SDK& instance();

    // Initialises the SDK for the first holder; false, with a warning, when it cannot be, so that
    // the next acquire tries again.
    bool acquire();
    // The last holder finalises the SDK.
    void release();

    // Replaces the backend (tests use a fake SDK); never while a holder exists.
    void setBackend(std::unique_ptr<Backend> backend);
    Backend& backend() { return *m_backend; }
    // The folder the SDK's libraries are loaded from: the program's own library folder unless
    // set; never the current folder.
    void setLibraryFolder(const QString& folder);
    QString libraryFolder() const;
    int useCount() const { return m_useCount; }
    QMutex& mutex() { return m_mutex; }

private:
    SDK();

    int m_useCount = 0;
    QMutex m_mutex;
    std::unique_ptr<Backend> m_backend;
    Media::SdkLibraryFolder m_libraryFolder;
};

} // namespace R3d
