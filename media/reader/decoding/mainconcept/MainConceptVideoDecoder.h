#pragma once

#include "media/picture/OwnedPicture.h"
#include "media/reader/decoding/VideoDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptBufStream.h"
#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"
#include "media/reader/decoding/mainconcept/MainConceptFrame.h"

#include <QtCore/QSharedPointer>
#include <QtCore/QVector>

#include <memory>

namespace Media {

// A video decoder driven through a kit buffer stream: it feeds the kit bytes, polls its state,
// copies each finished picture out of the one output frame into a queue of owned pictures and
// hands them out in the order the kit delivers them.
class MainConceptVideoDecoder : public VideoDecoder
{
public:
    // `name` names the decoder in its callback record; nothing of the kit is touched yet.
    MainConceptVideoDecoder(const QString& name, const Encoding& encoding);
    ~MainConceptVideoDecoder() override;

    // Creates the kit stream, starts parsing and allocates the output frame: 0 on failure (logged),
    // 1 when the subclass needs initialisation data, else 2.
    int initialize() override;
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    // Takes every picture the kit still holds; true.
    bool flush() override;
    bool haveFrame() override;
    // The oldest queued picture, valid until the next frame(), notifySeeked() or destruction, with
    // the levels the output encoding states; the null picture for one that was dropped unwritten.
    Picture frame() override;
    void notifySeeked() override;
    // Pictures to be dropped are taken from the kit without being written out.
    void setPicturesToDrop(int count) override;
    bool nextPictureIsWhole() const override;

    // The kit stream; fails the binding's assertion before initialize() made one.
    MainConceptBufStream& bufStream();
    MainConceptCallbacks& callbacks() { return m_callbacks; }

protected:
    virtual bool allocateFrame();
    // The output frame to take a flushed picture into; decoders that make it on their first
    // picture make it here when they can.
    virtual bool ensureOutputFrame() { return bool(m_frame); }
    virtual unsigned int parseOptions() { return 0; }
    virtual void queuePicture(MainConceptFrame& frame);
    virtual bufstream_tt* createKitStream() = 0;
    virtual bool needsInitializationData() { return false; }
    // After each feed step: 0 error, 1 nothing more to do, 2 a picture was queued.
    virtual int handleDecoderState();

    // When the kit's next picture is one to be dropped: takes it unwritten, queues a null entry for
    // it and answers true. False when it is wanted, or when the kit cannot skip it.
    bool dropUnwantedPicture();
    // The feeding loop of decodeSomeData, for subclasses that feed bytes of their own.
    int feed(const Mem::Section& packet, int& consumed, int& dropped);
    MainConceptFrame* outputFrame() { return m_frame.get(); }
    void setOutputFrame(std::unique_ptr<MainConceptFrame> frame) { m_frame = std::move(frame); }

private:
    MainConceptCallbacks m_callbacks;
    std::unique_ptr<MainConceptBufStream> m_stream;
    std::unique_ptr<MainConceptFrame> m_frame;
    // The kit hands 8-bit 4:2:2 pictures over in its own blocks instead of copying them.
    bool m_handOver = false;
    struct QueuedPicture
    {
        // Null for a picture dropped unwritten.
        QSharedPointer<OwnedPicture> picture;
        bool whole = true;
    };
    // In delivery order.
    QVector<QueuedPicture> m_queue;
    QSharedPointer<OwnedPicture> m_current;
    // Pictures still to come out of the kit that will only be thrown away.
    int m_picturesToDrop = 0;
};

} // namespace Media
