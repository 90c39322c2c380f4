/*
 * Picks a video decoder by looking up the container's encoding type in a table of maker functions.
 * standard() fills the table through add(), and decoderFor() runs the maker it finds. A null
 * result has two sources, a type without an entry or a maker that declines, so callers must test
 * for it.
 */
#include "media/reader/decoder/VideoDecoderChoice.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/container/Container.h"

namespace Media {

VideoDecoderChoice VideoDecoderChoice::standard()
{
    VideoDecoderChoice choice;
    // Only the decoders built so far are listed; every other type is refused as unhandled.
    choice.add({Encoding::CineForm}, [](const Encoding&, Container&, VideoStream&) {
        // The entry exists to give this type its own message; the outcome is null, as for an
        // unlisted type.
        qCWarning(lcReader) << "Media::GeneralReader: no cinefrom decode, can't handle CFHD";
        return std::unique_ptr<VideoDecoder>();
    });
    return choice;
}

void VideoDecoderChoice::add(const QList<qint32>& types, const Maker& maker)
{
    for (qint32 type : types)
        m_makers.insert(type, maker);
}

std::unique_ptr<VideoDecoder> VideoDecoderChoice::decoderFor(Container& container, VideoStream& stream) const
{
    const Encoding encoding = container.encoding();
    const auto maker = m_makers.constFind(encoding.type());
    if (maker == m_makers.constEnd()) {
        qCWarning(lcReader).noquote() << "Media::GeneralReader: can't handle encoding type"
                                      << Encoding::familyName(encoding.type());
        return nullptr;
    }
    return (*maker)(encoding, container, stream);
}

} // namespace Media
