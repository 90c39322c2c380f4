/*
 * Serves two kit interfaces from one QIODevice: the demultiplexer's I/O table and the import
 * object's entries lead to static functions that find this object, or the device itself, through
 * the pointers handed back to them. The device is opened once and shared, and so is its position:
 * a caller that uses both interfaces must save and restore it with devicePosition and seekDevice.
 * Neither close entry closes the device; it lives as long as this object.
 */
#include "media/reader/mpeg2/MainConceptExternalIo.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/io/UrlOpener.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>

#include <limits>

namespace Media {

MainConceptExternalIo::MainConceptExternalIo(UrlOpener* opener, const QUrl& url)
    : m_opener(opener)
    , m_url(url)
    , m_callbacks(QStringLiteral("MainConceptExternalIo"), MainConceptCallbacks::idFor(this))
{}

MainConceptExternalIo::~MainConceptExternalIo() = default;

// A failed open leaves m_device null, so a later call tries again; once open, further calls return
// at once.
bool MainConceptExternalIo::openDevice()
{
    if (m_device)
        return true;
    if (!m_opener)
        return false;
    m_device.reset(m_opener->open(m_url));
    if (!m_device)
        return false;
    m_fileSize = m_device->size();
    return true;
}

// The table lives inside this object and carries it as context, so the returned pointer is good
// only while the object lives.
mp2demux_io_tt* MainConceptExternalIo::demuxerIo()
{
    m_io.open = &demuxOpen;
    m_io.open_w = &demuxOpenForWriting;
    m_io.seek = &demuxSeek;
    m_io.read = &demuxRead;
    m_io.close = &demuxClose;
    if (!openDevice())
        return nullptr;
    m_io.file_size = m_fileSize;
    m_io.context = this;
    return &m_io;
}

qint64 MainConceptExternalIo::devicePosition() const
{
    return m_device ? m_device->pos() : 0;
}

bool MainConceptExternalIo::seekDevice(qint64 position)
{
    return m_device && m_device->seek(position);
}

mfimport_tt* MainConceptExternalIo::createImport()
{
    mfimport_tt* object = mfImportCreate(m_callbacks.callbacks(), 0);
    if (!object)
        return nullptr;
    if (m_fileSize == 0) {
        if (!openDevice()) {
            // The caller has not received the import object yet, so it is closed here.
            mfImportClose(object);
            return nullptr;
        }
        m_fileSize = m_device->size();
    }
    object->open = &importOpen;
    object->seek = &importSeek;
    object->read = &importRead;
    object->close = &importClose;
    object->external_io = 1;
    object->file_size = m_fileSize;
    object->context = this;
    m_importPath = QFile::encodeName(m_url.toLocalFile());
    object->path = m_importPath.constData();
    return object;
}

int32_t MainConceptExternalIo::demuxOpen(void* context, const char*, void** handle)
{
    auto* io = static_cast<MainConceptExternalIo*>(context);
    io->openDevice();
    // The handle is the device itself, which demuxSeek and demuxRead cast back; this object keeps
    // ownership.
    if (handle)
        *handle = io->m_device.get();
    return io->m_device ? 0 : 1;
}

int32_t MainConceptExternalIo::demuxOpenForWriting(void*, const char*, void**)
{
    qCWarning(lcReader) << "MainConceptExternalIo::openW not supported";
    return 1;
}

int32_t MainConceptExternalIo::demuxSeek(void*, void* handle, int64_t position)
{
    auto* device = static_cast<QIODevice*>(handle);
    return device && device->seek(position) ? 0 : 1;
}

int32_t MainConceptExternalIo::demuxRead(void*, void* handle, uint8_t* buffer, uint32_t length)
{
    auto* device = static_cast<QIODevice*>(handle);
    if (!device || !buffer)
        return -1;
    // The result is an int32_t, so a request for 3000000000 bytes is cut to 2147483647. A failed
    // read passes on the device's -1.
    const qint64 wanted = qMin<qint64>(length, std::numeric_limits<int32_t>::max());
    return int32_t(device->read(reinterpret_cast<char*>(buffer), wanted));
}

void MainConceptExternalIo::demuxClose(void*, void*)
{}

int32_t MainConceptExternalIo::importOpen(void* context, const char*)
{
    auto* io = static_cast<MainConceptExternalIo*>(context);
    if (!io->openDevice())
        return 0;
    // 0 means failure here, so handles count up from 1. The seek and read entries ignore the
    // number and use the one device.
    return ++io->m_handleCounter;
}

int32_t MainConceptExternalIo::importSeek(void* context, int32_t, int64_t position)
{
    auto* io = static_cast<MainConceptExternalIo*>(context);
    if (!io->m_device)
        return 0;
    return io->m_device->seek(position) ? 0 : 1;
}

int32_t MainConceptExternalIo::importRead(void* context, int32_t, uint8_t* buffer, int32_t length)
{
    auto* io = static_cast<MainConceptExternalIo*>(context);
    if (!io->m_device || !buffer || length < 0)
        return 0;
    return int32_t(io->m_device->read(reinterpret_cast<char*>(buffer), length));
}

void MainConceptExternalIo::importClose(void*, int32_t)
{}

} // namespace Media
