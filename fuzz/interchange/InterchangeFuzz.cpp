// Interchange records from the servers, through every document of the three writers.
#include "FuzzSupport.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/fcpxml/InterchangeFormatX.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "interchange/xmeml/InterchangeFormatPremiere.h"

#include <QtCore/QDateTime>
#include <QtCore/QXmlStreamReader>

#include <cstdlib>

namespace {

// Texts as servers might send them: UTF-8, or raw UTF-16 units (lone surrogates, control characters).
QString fuzzText(Fuzz::Input& input)
{
    const QByteArray bytes = input.field();
    if (!input.flag())
        return QString::fromUtf8(bytes);
    // Two bytes make one unit, so an odd last byte is dropped: 5 bytes give 2 units. The
    // constructor copies the units, so the text outlives the local byte array.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

// Besides common rates this yields a zero numerator and a default-constructed rate, so the writers
// also meet rates they cannot divide by or count with.
Media::FrameRate fuzzRate(Fuzz::Input& input)
{
    switch (input.choice(8)) {
    case 0:
        return Media::FrameRate(25, 1, false);
    case 1:
        return Media::FrameRate(30000, 1001, true);
    case 2:
        return Media::FrameRate(30000, 1001, false);
    case 3:
        return Media::FrameRate(24000, 1001, false);
    case 4:
        return Media::FrameRate(50, 1, false);
    case 5:
        return Media::FrameRate(0, 1, false);
    case 6:
        return Media::FrameRate();
    default: {
        // One read a statement: the order of a call's arguments is the compiler's, and a seed must
        // read the same in the replay, which another compiler builds.
        const int high = input.byte();
        // Two bytes, high one first, cover 0 to 65535: 117 and 48 give 117 * 256 + 48 = 30000.
        const int numerator = high * 256 + input.byte();
        // The added 1 keeps the denominator between 1 and 256, so it is never zero.
        const int denominator = input.byte() + 1;
        return Media::FrameRate(numerator, denominator, input.flag());
    }
    }
}

// One choice in eight gives a default-constructed timecode and reads no further bytes.
Media::Timecode fuzzTimecode(Fuzz::Input& input, const Media::FrameRate& rate)
{
    if (input.choice(8) == 0)
        return {};
    const qint64 high = input.byte();
    const qint64 middle = input.byte();
    // Taking 2^20 off the 24-bit number makes negative counts reachable: the range is -1048576 to
    // 15728639, and the bytes 16, 0, 0 give frame 0.
    const qint64 frames = (high << 16 | middle << 8 | input.byte()) - (1 << 20);
    return Media::Timecode::fromFrameCount(frames, rate);
}

// Both times are drawn independently, so a marker may end before it starts or lack either time.
FCPMarkerData fuzzMarker(Fuzz::Input& input, const Media::FrameRate& rate)
{
    FCPMarkerData marker;
    marker.in = fuzzTimecode(input, rate);
    marker.out = fuzzTimecode(input, rate);
    if (input.flag()) {
        // The values 0 to 19 span Qt's global colours, from color0 to transparent.
        marker.color = QColor(Qt::GlobalColor(input.choice(20)));
    } else {
        const int red = input.byte();
        const int green = input.byte();
        marker.color = QColor(red, green, input.byte());
    }
    marker.name = fuzzText(input);
    marker.comment = fuzzText(input);
    return marker;
}

// The order of reads here is the layout of a seed: a read added, removed or moved shifts the
// meaning of every byte after it, in this clip and in the records built later.
FCPClipData fuzzClip(Fuzz::Input& input)
{
    FCPClipData clip;
    clip.path = fuzzText(input);
    clip.fileName = fuzzText(input);
    clip.name = fuzzText(input);
    clip.masterClipName = fuzzText(input);
    // Elements of a braced list are evaluated left to right, so these four reads have a fixed
    // order, unlike arguments in parentheses. The closing 0 terminates the code as a C string.
    const char code[5] = {char(input.byte()), char(input.byte()), char(input.byte()), char(input.byte()), 0};
    clip.fourcc = FourCC(code);
    const Media::FrameRate rate = fuzzRate(input);
    const auto dominance = Media::Dominance(input.choice(6));
    // Sizes run from -8 to 4072 in steps of 16: byte 0 gives -8, byte 1 gives 8, byte 120 gives
    // 1912.
    const int width = input.byte() * 16 - 8;
    const int height = input.byte() * 16 - 8;
    clip.frameFormat
        = Media::FrameFormat(dominance, 0, rate, width, height, Media::AspectRatio(), Media::PixelPacking::invalid);
    if (!input.flag()) {
        // Unsigned, so that a byte of 128 or more can be shifted into the top bits without
        // overflowing an int. Only the highest and lowest eight bits of the mask can be set: 0x80
        // and 0x03 give 0x80000003.
        const quint32 high = input.byte();
        clip.audioInfo.setChannelMask(high << 24 | input.byte());
    } else {
        clip.audioInfo.setChannelMask(0);
    }
    clip.audioInfo.setFrequency(input.byte() * 1000);
    clip.audioInfo.setBitDepth(input.byte());
    // Up to eight track numbers from -8 to 247, in no order and possibly repeated. The count is
    // read once, before the first track.
    for (int i = input.choice(9); i > 0; --i)
        clip.audioTracks.append(input.byte() - 8);
    clip.mediaStart = fuzzTimecode(input, rate);
    clip.mediaEnd = fuzzTimecode(input, rate);
    clip.inPoint = fuzzTimecode(input, rate);
    clip.outPoint = fuzzTimecode(input, rate);
    clip.isMasterClip = input.flag();
    clip.anamorphic = input.flag();
    clip.description = fuzzText(input);
    clip.scene = fuzzText(input);
    clip.logNote = fuzzText(input);
    clip.hasGood = input.flag();
    clip.good = input.flag();
    clip.label2 = fuzzText(input);
    clip.masterComment1 = fuzzText(input);
    clip.clipCommentB = fuzzText(input);
    clip.angle = fuzzText(input);
    clip.reel = fuzzText(input);
    clip.premiereStyle = input.flag();
    for (int i = input.choice(3); i > 0; --i)
        clip.markers.append(fuzzMarker(input, rate));
    for (int i = input.choice(3); i > 0; --i) {
        const QString key = fuzzText(input);
        // All six values are built before one is picked, so an entry reads the same fields
        // whichever type it ends up with. The bound of the choice below must match the length of
        // this array.
        const QVariant values[] = {QVariant(input.flag()),
                                   QVariant(int(input.byte()) - 100),
                                   QVariant(input.byte() / 3.0),
                                   QVariant(fuzzText(input)),
                                   QVariant(QDateTime::fromSecsSinceEpoch(input.byte())),
                                   QVariant(QVariantList{1})};
        clip.customMetadata.append({key, values[input.choice(6)]});
    }
    const quint32 idHigh = input.byte();
    // High bytes from 128 up make the id negative: 255 and 255 give 0xFF0000FF, which is
    // -16776961.
    clip.clipId = qint32(idHigh << 24 | quint32(input.byte()));
    return clip;
}

FCPMultiClipData fuzzMultiClip(Fuzz::Input& input)
{
    FCPMultiClipData multiClip;
    multiClip.name = fuzzText(input);
    for (int i = input.choice(4); i > 0; --i)
        multiClip.angles.append(fuzzClip(input));
    return multiClip;
}

FCPSequenceData fuzzSequence(Fuzz::Input& input)
{
    FCPSequenceData sequence;
    sequence.name = fuzzText(input);
    for (int i = input.choice(5); i > 0; --i)
        sequence.clips.append(fuzzClip(input));
    // Read after the clips and used for the sequence's markers alone; each clip carries a rate of
    // its own, so one sequence can mix rates.
    const Media::FrameRate rate = fuzzRate(input);
    for (int i = input.choice(3); i > 0; --i)
        sequence.markers.append(fuzzMarker(input, rate));
    sequence.premiereStyle = input.flag();
    return sequence;
}

FCPFolderData fuzzFolder(Fuzz::Input& input, int depth)
{
    FCPFolderData folder;
    folder.name = fuzzText(input);
    for (int i = input.choice(4); i > 0; --i) {
        // One of the three members is filled per item; the other two keep their defaults.
        FCPFolderItemData item;
        switch (input.choice(3)) {
        case 0:
            item.sequence = fuzzSequence(input);
            break;
        case 1:
            item.clip = fuzzClip(input);
            break;
        default:
            item.multiClip = fuzzMultiClip(input);
            break;
        }
        folder.items.append(item);
    }
    // Depths 0 to 3 with at most two subfolders each limit the tree to 1 + 2 + 4 + 8 = 15 folders,
    // which bounds the recursion.
    if (depth < 3)
        for (int i = input.choice(3); i > 0; --i)
            folder.folders.append(fuzzFolder(input, depth + 1));
    return folder;
}

// A document is written whole or refused with a reason.
void mustRead(const QByteArray& document, const NLE::FCP::IInterchangeFormat& writer)
{
    // The same writer makes several documents in a row, so this relies on each call clearing the
    // refusal of the one before; a stale message would abort on the next document written.
    if (!document.isEmpty() && !writer.errorString().isEmpty()) {
        qWarning("interchange fuzz: a document written with a refusal: %s", qPrintable(writer.errorString()));
        std::abort();
    }
    // An empty document must leave before the parse, since the XML reader reports an early end of
    // input as an error.
    if (document.isEmpty())
        return;
    // The reader also counts as at its end once it meets an error, so the loop stops on malformed
    // XML and the error check afterwards tells the two endings apart.
    QXmlStreamReader reader(document);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        qWarning("interchange fuzz: unreadable document: %s", qPrintable(reader.errorString()));
        std::abort();
    }
}

} // namespace

FUZZ_TARGET(interchange)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const FCPClipData clip = fuzzClip(input);
    const FCPMultiClipData multiClip = fuzzMultiClip(input);
    const FCPSequenceData sequence = fuzzSequence(input);
    const FCPFolderData folder = fuzzFolder(input, 0);
    FCPMultiClipSequenceData multiClipSequence;
    multiClipSequence.name = sequence.name;
    multiClipSequence.markers = sequence.markers;
    multiClipSequence.premiereStyle = sequence.premiereStyle;
    // The second multi clip is the last thing read from the input, after the folder tree. Either
    // one may have no angles.
    multiClipSequence.multiClips = {multiClip, fuzzMultiClip(input)};

    // A static initialiser runs once per process, so the version is set before the first writer
    // exists and is not set again for later inputs.
    static const bool versionSet = [] {
        setInterchangeVersion(7);
        return true;
    }();
    Q_UNUSED(versionSet)
    NLE::FCP::InterchangeFormat5to7 fcp;
    NLE::FCP::InterchangeFormatPremiere premiere;
    NLE::FCP::InterchangeFormatX fcpxml;
    for (NLE::FCP::IInterchangeFormat* writer :
         std::initializer_list<NLE::FCP::IInterchangeFormat*>{&fcp, &premiere, &fcpxml}) {
        // The writer is passed by reference, so its error text is read inside the check, after the
        // document has been made.
        mustRead(writer->clipDocument(clip), *writer);
        // Only the direct call skips a multi clip without angles; one inside the folder or the
        // multi clip sequence still reaches the writers.
        if (!multiClip.angles.isEmpty())
            mustRead(writer->multiClipDocument(multiClip), *writer);
        mustRead(writer->sequenceDocument(sequence), *writer);
        mustRead(writer->projectDocument(folder), *writer);
        mustRead(writer->multiClipSequenceDocument(multiClipSequence), *writer);
    }
    return 0;
}
