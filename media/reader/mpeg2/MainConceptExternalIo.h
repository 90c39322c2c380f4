#pragma once

#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"
#include "media/reader/decoding/mainconcept/standin/mcdemux.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

#include <memory>

class QIODevice;

namespace Media {

class UrlOpener;

// All file access of the demultiplexer and the import probe: both read the file through the
// process-wide URL opener, so network files work like local ones.
class MainConceptExternalIo
{
public:
    MainConceptExternalIo(UrlOpener* opener, const QUrl& url);
    ~MainConceptExternalIo();
    MainConceptExternalIo(const MainConceptExternalIo&) = delete;
    MainConceptExternalIo& operator=(const MainConceptExternalIo&) = delete;

    // The demultiplexer's I/O table, opening the file on first use; null when it cannot be opened.
    mp2demux_io_tt* demuxerIo();
    // Where the device stands, and moving it (false without a device or when the seek fails).
    qint64 devicePosition() const;
    bool seekDevice(qint64 position);
    // An import object over this file, for the caller to open with mfImportOpen; null when it
    // cannot be made or the file cannot be opened. The caller closes it with mfImportClose.
    mfimport_tt* createImport();

private:
    bool openDevice();

    static int32_t demuxOpen(void* context, const char* path, void** handle);
    static int32_t demuxOpenForWriting(void* context, const char* path, void** handle);
    static int32_t demuxSeek(void* context, void* handle, int64_t position);
    static int32_t demuxRead(void* context, void* handle, uint8_t* buffer, uint32_t length);
    static void demuxClose(void* context, void* handle);
    static int32_t importOpen(void* context, const char* path);
    static int32_t importSeek(void* context, int32_t handle, int64_t position);
    static int32_t importRead(void* context, int32_t handle, uint8_t* buffer, int32_t length);
    static void importClose(void* context, int32_t handle);

    UrlOpener* m_opener;
    QUrl m_url;
    MainConceptCallbacks m_callbacks;
    mp2demux_io_tt m_io{};
    qint64 m_fileSize = 0;
    std::unique_ptr<QIODevice> m_device;
    int m_handleCounter = 0;
    // The import object's path, kept while the object may read it.
    QByteArray m_importPath;
};

} // namespace Media
