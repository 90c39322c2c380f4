/*
 * Maps encoding types to small factory functions and runs the one that fits a container.
 * standard() fills the table through add(), and decoderFor() looks up the container's encoding
 * type and calls the maker found there. Most of the variety sits in the makers: some pass on only
 * the encoding, others also read the frame rate, colour table, frame size or codec parameters.
 * Nothing here initialises the decoder that comes out, and the result can be null, so the caller
 * has to check it.
 */
#include "media/reader/decoding/choice/VideoDecoderChoice.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/container/Container.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/decoding/avid/AvidDNXDecoder.h"
#include "media/reader/decoding/avid/AvidUncompressedDecoder.h"
#include "media/reader/decoding/ffmpeg/AvCodecDecoder.h"
#include "media/reader/decoding/jfif/JfifDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptAvcIntraDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptDvDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptH264Decoder.h"
#include "media/reader/decoding/mainconcept/MainConceptHevcDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptJ2KDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMJPEGDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMpeg2Decoder.h"
#include "media/reader/decoding/passthrough/BRawDecoder.h"
#include "media/reader/decoding/passthrough/ImageSeqDecoder.h"
#include "media/reader/decoding/passthrough/R3dDecoder.h"
#include "media/reader/decoding/quicktime/QuicktimeUncompressedDecoder.h"
#include "media/reader/imagesequence/ImageSeqContainer.h"

namespace Media {

VideoDecoderChoice VideoDecoderChoice::standard()
{
    VideoDecoderChoice choice;
    // Only the decoders built so far are listed; every other type is refused as unhandled.
    choice.add({Encoding::CineForm}, [](const Encoding&, Container&, VideoStream&) {
        // CineForm has a row although it is refused, so handles() is true for it while
        // decoderFor() returns null. The row exists for its own warning in place of the general
        // one.
        qCWarning(lcReader) << "Media::GeneralReader: no cinefrom decode, can't handle CFHD";
        return std::unique_ptr<VideoDecoder>();
    });
    // XAVC's encodings are long groups of pictures, which the AVC-Intra decoder does not decode.
    choice.add({Encoding::H264, Encoding::Xavc}, [](const Encoding& encoding, Container&, VideoStream&) {
        return std::make_unique<MainConceptH264Decoder>(encoding);
    });
    choice.add({Encoding::Hevc}, [](const Encoding& encoding, Container&, VideoStream&) {
        return std::make_unique<MainConceptHevcDecoder>(encoding);
    });
    // The frame rate is read from the container when the decoder is made, so the container has to
    // know it by then.
    choice.add({Encoding::AvcIntra}, [](const Encoding& encoding, Container& container, VideoStream&) {
        return std::make_unique<MainConceptAvcIntraDecoder>(encoding, container.frameRate());
    });
    choice.add({Encoding::Imx, Encoding::Mpeg1, Encoding::Xdcam},
               [](const Encoding& encoding, Container&, VideoStream&) {
                   return std::make_unique<MainConceptMpeg2Decoder>(encoding);
               });
    choice.add({Encoding::Dv}, [](const Encoding& encoding, Container&, VideoStream&) {
        return std::make_unique<MainConceptDvDecoder>(encoding);
    });
    // One decoder class takes all three types and works out the row of its own table from the
    // encoding.
    choice.add(
        {Encoding::DnxHd, Encoding::DnxHr, Encoding::DnxHdx},
        [](const Encoding& encoding, Container&, VideoStream&) { return std::make_unique<AvidDNXDecoder>(encoding); });
    choice.add({Encoding::QuickTimeUncompressed, Encoding::AjaUncompressed},
               [](const Encoding& encoding, Container&, VideoStream&) {
                   return std::make_unique<QuicktimeUncompressedDecoder>(encoding);
               });
    // Jfif, Mjpg and Jpeg are separate types with separate decoders: this one, the next row's, and
    // the image sequence row's for Jpeg.
    choice.add({Encoding::Jfif}, [](const Encoding& encoding, Container&, VideoStream&) {
        return std::make_unique<JfifDecoder>(encoding);
    });
    choice.add({Encoding::Mjpg}, [](const Encoding& encoding, Container&, VideoStream&) {
        return std::make_unique<MainConceptMJPEGDecoder>(encoding);
    });
    choice.add({Encoding::R3d}, [](const Encoding& encoding, Container&, VideoStream&) {
        return std::make_unique<R3dDecoder>(encoding);
    });
    choice.add({Encoding::BlackmagicRaw}, [](const Encoding& encoding, Container&, VideoStream&) {
        return std::make_unique<BRawDecoder>(encoding);
    });
    // The return type is spelled out because the branches return pointers to different decoder
    // classes, from which the lambda could not deduce a single type.
    choice.add({Encoding::Cineon, Encoding::Dpx, Encoding::Dng, Encoding::OpenExr, Encoding::ArriRaw, Encoding::Bmp,
                Encoding::Png, Encoding::Jpeg, Encoding::Tiff, Encoding::Targa},
               [](const Encoding& encoding, Container& container, VideoStream&) -> std::unique_ptr<VideoDecoder> {
                   // Null when the container is not an image sequence, which is how the maker
                   // tells numbered files from a movie that holds the same kind of picture.
                   auto* sequence = dynamic_cast<ImageSeqContainer*>(&container);
                   // A movie whose samples are PNG pictures decodes them one by one.
                   if (!sequence && encoding.type() == Encoding::Png)
                       return std::make_unique<AvCodecDecoder>(encoding, container.colorTable());
                   // The encoding arrives as a const reference, so the frame size goes into a
                   // copy. A sequence that reports a null size, or a container that is no
                   // sequence, leaves the geometry of the encoding as it was.
                   Encoding sized = encoding;
                   if (sequence) {
                       const FrameSize size = sequence->frameSize();
                       if (!size.isNull())
                           sized.setGeometry(Geometry(size), true);
                   }
                   return std::make_unique<ImageSeqDecoder>(sized);
               });
    choice.add({Encoding::Jpeg2000}, [](const Encoding& encoding, Container&, VideoStream&) {
        return std::make_unique<MainConceptJ2KDecoder>(encoding);
    });
    choice.add({Encoding::AvidUncompressed, Encoding::AvidPackedCodec},
               [](const Encoding& encoding, Container&, VideoStream&) {
                   return std::make_unique<AvidUncompressedDecoder>(encoding);
               });
    // Streams of the FFmpeg container hand out their codec parameters; others have none, and the
    // decoder configures itself from the encoding.
    choice.add({Encoding::ProRes, Encoding::Mpeg4, Encoding::Rle, Encoding::Wmv, Encoding::Svq3, Encoding::MiscAvCodec,
                Encoding::Mpeg4Proxy, Encoding::SpeedHq},
               [](const Encoding& encoding, Container& container, VideoStream& stream) {
                   // The cast is unchecked: for the types of this row codecContext() must hand out
                   // either AVCodecParameters or null. Registering a type here whose stream
                   // returns another structure would make the decoder read the wrong memory.
                   if (const auto* parameters = static_cast<const AVCodecParameters*>(stream.codecContext()))
                       return std::make_unique<AvCodecDecoder>(encoding, parameters, container.colorTable());
                   return std::make_unique<AvCodecDecoder>(encoding, container.colorTable());
               });
    return choice;
}

void VideoDecoderChoice::add(const QList<qint32>& types, const Maker& maker)
{
    // Each type gets its own copy of the maker, and inserting over an existing key replaces the
    // value. After standard(), add({Encoding::Hevc}, other) therefore changes HEVC alone, and of
    // two rows naming the same type the later one wins.
    for (qint32 type : types)
        m_makers.insert(type, maker);
}

std::unique_ptr<VideoDecoder> VideoDecoderChoice::decoderFor(Container& container, VideoStream& stream) const
{
    const Encoding encoding = container.encoding();
    // Only the type is looked up; finer differences, such as the movie or sequence case of PNG,
    // are left to the maker.
    const auto maker = m_makers.constFind(encoding.type());
    if (maker == m_makers.constEnd()) {
        qCWarning(lcReader).noquote() << "Media::GeneralReader: can't handle encoding type"
                                      << Encoding::familyName(encoding.type());
        return nullptr;
    }
    // The maker's null is passed on as it is, without a further warning here, so a maker that
    // refuses has to log its own reason.
    return (*maker)(encoding, container, stream);
}

} // namespace Media
