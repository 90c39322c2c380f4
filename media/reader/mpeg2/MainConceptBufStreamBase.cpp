/*
 * Lets a C-style bufstream_tt record, made of function pointers, call into a C++ object. The
 * constructor installs static entries in the record and a heap cell holding the object's address;
 * the entries read that cell and forward the call. The data methods defined here only log and
 * return 0 or nullptr. The stream ends through either the record's free entry or the destructor,
 * and both mark it done before releasing the record.
 */
#include "media/reader/mpeg2/MainConceptBufStreamBase.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/mainconcept/standin/bufstream.h"

// The record's entries: each finds its object through the cell the record points to.
struct MainConceptBufStreamEntries
{
    // The cell holds a base class pointer, and the cast must name exactly the type the constructor
    // stored. A null record or cell yields null, on which the entries return 0 or nullptr, or do
    // nothing.
    static MainConceptBufStreamBase* owner(bufstream_tt* bs)
    {
        return bs && bs->Buf_IO_struct ? *static_cast<MainConceptBufStreamBase**>(bs->Buf_IO_struct) : nullptr;
    }
    static uint32_t usableBytes(bufstream_tt* bs) { return owner(bs) ? owner(bs)->usableBytes() : 0; }
    static uint8_t* request(bufstream_tt* bs, uint32_t bytes)
    {
        return owner(bs) ? owner(bs)->request(bytes) : nullptr;
    }
    static uint32_t confirm(bufstream_tt* bs, uint32_t bytes) { return owner(bs) ? owner(bs)->confirm(bytes) : 0; }
    static uint32_t copyBytes(bufstream_tt* bs, uint8_t* data, uint32_t bytes)
    {
        return owner(bs) ? owner(bs)->copyBytes(data, bytes) : 0;
    }
    static uint32_t chunkSize(bufstream_tt* bs) { return owner(bs) ? owner(bs)->chunkSize() : 0; }
    static uint32_t auxInfo(bufstream_tt* bs, uint32_t offset, uint32_t infoId, void* info, uint32_t infoBytes)
    {
        return owner(bs) ? owner(bs)->auxInfo(offset, infoId, info, infoBytes) : 0;
    }
    static uint32_t split(bufstream_tt* bs) { return owner(bs) ? owner(bs)->split() : 0; }
    static void done(bufstream_tt* bs, int32_t)
    {
        if (MainConceptBufStreamBase* object = owner(bs))
            object->markDone();
    }
    static void free(bufstream_tt* bs)
    {
        if (MainConceptBufStreamBase* object = owner(bs)) {
            // Must come before the release, because done() finds the object through the cell that
            // releaseRecord() deletes. The object itself lives on without a record, and the
            // caller's pointer to the record is invalid afterwards.
            if (!object->isDone())
                done(bs, 0);
            object->releaseRecord();
        }
    }
};

MainConceptBufStreamBase::MainConceptBufStreamBase()
    : m_record(new bufstream_tt{})
{
    m_record->usable_bytes = &MainConceptBufStreamEntries::usableBytes;
    m_record->request = &MainConceptBufStreamEntries::request;
    m_record->confirm = &MainConceptBufStreamEntries::confirm;
    m_record->copybytes = &MainConceptBufStreamEntries::copyBytes;
    m_record->chunksize = &MainConceptBufStreamEntries::chunkSize;
    m_record->auxinfo = &MainConceptBufStreamEntries::auxInfo;
    m_record->split = &MainConceptBufStreamEntries::split;
    m_record->done = &MainConceptBufStreamEntries::done;
    m_record->free = &MainConceptBufStreamEntries::free;
    m_record->drive_ptr = nullptr;
    // The cell stores this object's address, so the object has to stay where it was built while
    // the record is in use.
    m_record->Buf_IO_struct = new MainConceptBufStreamBase*(this);
    m_record->flags = 0;
    m_record->reserved1 = 1;
    m_record->reserved2 = 0;
}

MainConceptBufStreamBase::~MainConceptBufStreamBase()
{
    // The record is null once its free entry has run; releasing it again would delete it twice.
    if (!m_record) {
        qCWarning(Media::lcReader) << "MainConceptBufferStream: stream unexpectedly freed by someone else";
        return;
    }
    // A stream closed after the demultiplexer reached the file's end is done already; one closed
    // before it (a scan reads a file's start) is ended here. Neither is a fault.
    if (!m_done)
        m_record->done(m_record, 0);
    releaseRecord();
}

void MainConceptBufStreamBase::markDone()
{
    if (m_done)
        qCWarning(Media::lcReader) << "MainConceptBufferStream: done called twice";
    m_done = true;
}

// Needs a record that is still there. The cell goes first because its address is kept in the
// record, and the null pointer left behind tells the destructor that nothing remains to release.
void MainConceptBufStreamBase::releaseRecord()
{
    delete static_cast<MainConceptBufStreamBase**>(m_record->Buf_IO_struct);
    delete m_record;
    m_record = nullptr;
}

// From here on, each method logs that it was reached and returns what its entry also gives when no
// object is found.
uint32_t MainConceptBufStreamBase::usableBytes()
{
    qCWarning(Media::lcReader) << "MainConceptBufferStream: ::usableBytes called";
    return 0;
}

uint8_t* MainConceptBufStreamBase::request(uint32_t)
{
    qCWarning(Media::lcReader) << "MainConceptBufferStream: ::request called";
    return nullptr;
}

uint32_t MainConceptBufStreamBase::confirm(uint32_t)
{
    qCWarning(Media::lcReader) << "MainConceptBufferStream: ::confirm called";
    return 0;
}

uint32_t MainConceptBufStreamBase::copyBytes(uint8_t*, uint32_t)
{
    qCWarning(Media::lcReader) << "MainConceptBufferStream: ::copyBytes called";
    return 0;
}

uint32_t MainConceptBufStreamBase::chunkSize()
{
    qCWarning(Media::lcReader) << "MainConceptBufferStream: ::chunkSize called";
    return 0;
}

uint32_t MainConceptBufStreamBase::auxInfo(uint32_t, uint32_t, void*, uint32_t)
{
    qCWarning(Media::lcReader) << "MainConceptBufferStream: ::auxInfo called";
    return 0;
}

uint32_t MainConceptBufStreamBase::split()
{
    qCWarning(Media::lcReader) << "MainConceptBufferStream: ::split called";
    return 0;
}
