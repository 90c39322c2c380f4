#pragma once

#include <cstdint>

struct bufstream_tt;

// The object side of the codec kit's buffer-stream record: the kit calls the record's entries and
// each one reaches a virtual operation here. The base answers every entry with a warning and 0;
// subclasses implement the entries their kit uses.
class MainConceptBufStreamBase
{
public:
    MainConceptBufStreamBase();
    virtual ~MainConceptBufStreamBase();
    MainConceptBufStreamBase(const MainConceptBufStreamBase&) = delete;
    MainConceptBufStreamBase& operator=(const MainConceptBufStreamBase&) = delete;

    // The record to hand to the kit; null once the kit freed it.
    bufstream_tt* bufferStreamHandle() const { return m_record; }
    // The kit called the record's done entry.
    bool isDone() const { return m_done; }

protected:
    virtual uint32_t usableBytes();
    virtual uint8_t* request(uint32_t bytes);
    virtual uint32_t confirm(uint32_t bytes);
    virtual uint32_t copyBytes(uint8_t* data, uint32_t bytes);
    virtual uint32_t chunkSize();
    virtual uint32_t auxInfo(uint32_t offset, uint32_t infoId, void* info, uint32_t infoBytes);
    virtual uint32_t split();

private:
    friend struct MainConceptBufStreamEntries;
    void markDone();
    void releaseRecord();

    bufstream_tt* m_record = nullptr;
    bool m_done = false;
};
