#include "media/reader/mxf/EncodingMatch.h"

#include "media/MediaLogging.h"
#include "media/encoding/MxfEncoding.h"
#include "media/format/Dominance.h"
#include "media/picture/Geometry.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/DetailsReader.h"
#include "media/reader/mxf/EssenceCodingLabel.h"
#include "media/reader/mxf/Partition.h"
#include "media/reader/mxf/Partitions.h"

#include <limits>

namespace Mxf {

namespace EncodingMatchFamilies {

// Families whose catalogue entries leave the frame size open.
bool takesFileGeometry(qint32 type)
{
    switch (type) {
    case 15: // AVC-Intra
    case 16: // XAVC
    case 17: // ProRes
    case 19: // H.264
    case 30: // DNxHR
    case 35: // ArriRaw
    case 39: // JPEG 2000
    case 47: // HEVC
        return true;
    default:
        return false;
    }
}

// Families whose every catalogue entry is one fixed raster of its coding: DV's size comes with its
// format, and a DVCPRO HD descriptor names the 1920-wide display raster over 1440 coded samples.
bool keepsCatalogueSize(qint32 type)
{
    return type == 10; // DV
}

// Labels that ffmpeg writes in a form the tables do not list, read as the label they stand for:
// JPEG 2000 with a last byte of 00 (no profile named) as the generic JPEG 2000 label, and the
// ProRes labels of the SMPTE registry as the older private ProRes labels of the same profile.
Key tableLabel(const Key& label)
{
    QByteArray bytes = label.bytes();
    if (bytes.size() != Key::size)
        return label;
    if (bytes.mid(8, 7) == QByteArray::fromHex("04010202030101") && bytes.at(15) == 0) {
        bytes[15] = char(0x7f);
        return Key::fromSixteenByteArray(bytes);
    }
    const quint8 profile = quint8(bytes.at(14));
    if (bytes.mid(8, 6) == QByteArray::fromHex("040102020306") && profile >= 1 && profile <= 4 && bytes.at(15) == 0) {
        QByteArray prores = QByteArray::fromHex("060e2b34040101010e04020102110000");
        prores[14] = char(profile);
        return Key::fromSixteenByteArray(prores);
    }
    return label;
}

// The essence container labels of the header partition; empty without one.
QList<Key> headerEssenceContainers(const DetailsReader& details)
{
    const Partitions* partitions = details.partitions();
    const Partition* header = partitions ? partitions->headerPartition() : nullptr;
    return header ? header->pack().essenceContainers : QList<Key>();
}

// Uncompressed 8-bit 4:2:2 (UYVY, two bytes a sample): the uncompressed encoding at the file's size.
Media::Encoding uncompressedEncoding(const Media::FrameSize& size, qint64 frameBytes, std::optional<qint32> depth)
{
    const qint64 uyvyBytes = qint64(size.width()) * size.height() * 2;
    if (frameBytes != uyvyBytes || (depth && *depth != 0 && *depth != 8))
        return {};
    Media::Encoding encoding = Media::Encoding::quicktimeUncompressed();
    encoding.setGeometry(Media::Geometry(size), true);
    encoding.setPixelPacking(Media::PixelPacking::uyvy422, true);
    return encoding;
}

} // namespace EncodingMatchFamilies

Media::Encoding requireEncoding(const DetailsReader& details, const Media::FrameRate& rate,
                                std::optional<int> fixedPacketSize, const std::function<QByteArray()>& firstPicture)
{
    std::optional<FrameLayout> layout = details.frameLayout();
    if (!layout) {
        qCWarning(Media::lcReader) << "Mxf::requireEncoding: no frame layout in" << details.sourceName()
                                   << "; taking full frames";
        layout = FrameLayout::FullFrame;
    }
    const bool fields = *layout == FrameLayout::SeparateFields || *layout == FrameLayout::SegmentedFrame;
    const auto frameHeight = [fields](int height) {
        height = fields ? int(qMin<qint64>(qint64(height) * 2, std::numeric_limits<int>::max())) : height;
        return height == 1088 ? 1080 : height;
    };
    Media::FrameSize stored(details.storedWidth(), frameHeight(details.storedHeight()));
    if (details.storedWidth() < 1 || details.storedHeight() < 1) {
        // A size of 0 is not given: the essence's own header says the frame's.
        const std::optional<QPair<int, int>> essence
            = firstPicture ? EssenceCodingLabel::frameSizeOfPicture(firstPicture()) : std::nullopt;
        if (!essence) {
            qCWarning(Media::lcReader) << "Mxf::requireEncoding: no stored size in" << details.sourceName();
            return Media::Encoding();
        }
        qCDebug(Media::lcMxf) << "Mxf::requireEncoding: no stored size in" << details.sourceName()
                              << "; the essence shows" << essence->first << essence->second;
        stored = Media::FrameSize(essence->first, essence->second == 1088 ? 1080 : essence->second);
    }
    // Writers round the stored size up to whole macroblocks; the display size, where the file
    // gives one inside the stored one, is the picture the essence codes.
    Media::FrameSize shown = stored;
    if (details.displayWidth() > 0 && details.displayWidth() <= details.storedWidth() && details.displayHeight() > 0
        && details.displayHeight() <= details.storedHeight())
        shown = Media::FrameSize(details.displayWidth(), frameHeight(details.displayHeight()));
    const bool progressive = isProgressive(*layout);

    MxfEncoding::Picture picture;
    picture.label = EncodingMatchFamilies::tableLabel(details.pictureEssenceCoding());
    picture.avidResolutionId = details.resolutionId();
    picture.frameSize = stored;
    picture.progressive = progressive;
    picture.componentDepth = details.componentDepth();
    picture.frameBytes = fixedPacketSize;
    Media::Encoding encoding = MxfEncoding::match(rate, picture).encoding;
    if (encoding.isNull() && firstPicture) {
        // The descriptor's label first; where it tells nothing, the essence itself.
        const QList<Key> containers = EncodingMatchFamilies::headerEssenceContainers(details);
        const QByteArray first = firstPicture();
        const Key essenceLabel = EssenceCodingLabel::fromPicture(first, containers);
        // A depth of 0 is not given (mxfmux's DNxHR): a VC-3 frame header says it.
        const std::optional<int> essenceDepth = EssenceCodingLabel::vc3ComponentDepth(first);
        if (picture.componentDepth.value_or(0) == 0 && essenceDepth) {
            qCDebug(Media::lcMxf) << "Mxf::requireEncoding: no component depth in" << details.sourceName()
                                  << "; the essence shows" << *essenceDepth;
            picture.componentDepth = essenceDepth;
            if (essenceLabel.isNull())
                encoding = MxfEncoding::match(rate, picture).encoding;
        }
        if (!essenceLabel.isNull()) {
            qCDebug(Media::lcMxf) << "Mxf::requireEncoding: coding label" << picture.label << "matches nothing in"
                                  << details.sourceName() << "; the essence shows" << essenceLabel;
            picture.label = EncodingMatchFamilies::tableLabel(essenceLabel);
            encoding = MxfEncoding::match(rate, picture).encoding;
        } else if (EssenceCodingLabel::familyOfContainers(containers) == EssenceCodingLabel::Family::Uncompressed) {
            encoding = EncodingMatchFamilies::uncompressedEncoding(shown, fixedPacketSize.value_or(first.size()),
                                                                   details.componentDepth());
            if (!encoding.isNull()) {
                if (!progressive)
                    encoding.setDominance(details.fieldDominance() == 2 ? Media::Dominance::BottomFieldFirst
                                                                        : Media::Dominance::TopFieldFirst,
                                          true);
                return encoding;
            }
        }
    }

    if (encoding.isNull()) {
        qCWarning(Media::lcReader) << "Mxf::requireEncoding: no encoding in" << details.sourceName() << "for" << rate
                                   << picture.label << picture.frameSize << (progressive ? "progressive" : "interlaced")
                                   << picture.avidResolutionId
                                   << (fixedPacketSize ? QString::number(*fixedPacketSize)
                                                       : QStringLiteral("[not present]"));
        return encoding;
    }
    qCDebug(Media::lcMxf) << "Mxf::requireEncoding: encoding" << picture.label << encoding.name();
    if (!encoding.isComplete() && EncodingMatchFamilies::takesFileGeometry(encoding.type())) {
        encoding.setGeometry(Media::Geometry(shown), true);
    } else if (encoding.frameSize() != stored && encoding.frameSize() != shown
               && !EncodingMatchFamilies::keepsCatalogueSize(encoding.type())) {
        // A catalogue entry names the usual size of its coding; the file's own descriptor holds
        // (an MPEG-2 long GOP file at 352x288 matches the PAL entry by its label alone).
        qCDebug(Media::lcMxf) << "Mxf::requireEncoding: the file's size" << shown.width() << shown.height()
                              << "over the catalogue's" << encoding.frameSize().width()
                              << encoding.frameSize().height();
        encoding.setGeometry(Media::Geometry(shown), true);
    }
    if ((encoding.type() == 30 || encoding.type() == 39) && !encoding.dominance()) {
        encoding.setDominance(progressive ? Media::Dominance::Progressive : Media::Dominance::TopFieldFirst);
    } else if (details.frameLayout() && encoding.dominance() && *encoding.dominance() != Media::Dominance::Undefined
               && Media::isProgressiveScan(*encoding.dominance()) != progressive) {
        // The same for the scan: a progressive file is progressive whatever its entry says.
        const Media::Dominance fileDominance = progressive ? Media::Dominance::Progressive
            : details.fieldDominance() == 2                ? Media::Dominance::BottomFieldFirst
                                                           : Media::Dominance::TopFieldFirst;
        encoding.setDominance(fileDominance, true);
    }
    return encoding;
}

} // namespace Mxf
