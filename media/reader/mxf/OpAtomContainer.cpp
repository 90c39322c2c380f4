#include "media/reader/mxf/OpAtomContainer.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/mxf/DetailsReader.h"
#include "media/reader/mxf/DumbPacketReader.h"
#include "media/reader/mxf/Index.h"
#include "media/reader/mxf/OpAtomAudioStream.h"
#include "media/reader/mxf/OpAtomDataStream.h"

#include <QtCore/QIODevice>

namespace Media {

std::unique_ptr<Mxf::Index> OpAtomContainer::createIndex(Mxf::File* file)
{
    return std::make_unique<Mxf::Index>(file, Mxf::PatternMode::OpAtom);
}

std::unique_ptr<Mxf::PacketReader> OpAtomContainer::createDumbPacketReader(const Mxf::DetailsReader& details,
                                                                           QIODevice* device)
{
    if (details.frameSampleSize() <= 0 || details.firstEssenceOffset() == 0 || details.firstEssenceLength() == 0)
        return nullptr;
    return std::make_unique<Mxf::DumbPacketReader>(device, details.firstEssenceOffset(), details.firstEssenceLength(),
                                                   details.frameSampleSize());
}

void OpAtomContainer::initVideoStreams(const Mxf::DetailsReader& details)
{
    if (packetReader() && packetReader()->componentCount() == 1)
        createVideoStream(0, details);
    else
        qCWarning(lcReader) << "Media::OpAtomContainer::initVideoStreams: not one picture component but"
                            << (packetReader() ? packetReader()->componentCount() : 0) << "in" << sourceName();
}

void OpAtomContainer::initAudioStreams(const Mxf::DetailsReader&)
{
    const MediaFileSet set = fileSet();
    int track = 0;
    for (const QUrl& url : set.audio()) {
        ++track;
        std::unique_ptr<QIODevice> device(openUrl(url));
        if (!device) {
            noteMissingTrack(QStringLiteral("sound track %1 of %2 cannot be read: its file %3 does not open")
                                 .arg(track)
                                 .arg(sourceName(), url.toDisplayString(QUrl::PreferLocalFile)));
            continue;
        }
        auto stream = std::make_unique<OpAtomAudioStream>(std::move(device), frameRate(), set.audioOffset());
        stream->setOrigin(StreamOrigin(url, 0));
        stream->setStartOffset(startOffset());
        addAudioStream(std::move(stream));
    }
}

void OpAtomContainer::initDataStreams(const Mxf::DetailsReader&)
{
    const MediaFileSet set = fileSet();
    for (const QUrl& url : set.data()) {
        std::unique_ptr<QIODevice> device(openUrl(url));
        if (!device)
            continue;
        qCDebug(lcMxf) << "Media::OpAtomContainer::initDataStreams: data stream" << url;
        auto stream = std::make_unique<OpAtomDataStream>(std::move(device));
        stream->setOrigin(StreamOrigin(url, 0));
        addDataStream(std::move(stream));
    }
}

// Neither the fixed-frame reader nor the index of clip-wrapped essence knows the element key
// (both say so when asked); the single essence track is found by its index.
Mxf::Key OpAtomContainer::elementKey(int)
{
    return Mxf::Key();
}

} // namespace Media
