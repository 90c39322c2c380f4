/*
 * Chooses the container class for an MXF file by its operational pattern: 1 gives OpAtomContainer,
 * 4 gives OpSonyCustomContainer and any other value Op1aContainer. The result is null only when
 * the primary file cannot be opened.
 */
#include "media/reader/ReaderLogging.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/MxfContainer.h"
#include "media/reader/mxf/Op1aContainer.h"
#include "media/reader/mxf/OpAtomContainer.h"
#include "media/reader/mxf/OpSonyCustomContainer.h"
#include "media/reader/mxf/Reader.h"

#include <QtCore/QIODevice>

namespace Media {

std::unique_ptr<Container> createMxfContainer(const MediaFileSet& fileSet)
{
    std::unique_ptr<QIODevice> device(openUrl(fileSet.primary()));
    if (!device)
        return nullptr;
    // The container reads on through the parser that found the pattern.
    auto file = std::make_unique<Mxf::File>(device.get());
    // The reader is a temporary that ends with this statement; the file outlives it and is handed
    // on below.
    const int pattern = Mxf::Reader(file.get()).operationalPattern();
    std::unique_ptr<MxfContainer> container;
    if (pattern == 1) {
        // Ownership of the device moves to the container, but the device object itself stays in
        // place, so the raw pointer `file` was made with still refers to it.
        container = std::make_unique<OpAtomContainer>(fileSet, std::move(device));
    } else {
        if (!fileSet.audio().isEmpty())
            qCWarning(lcReader) << "Media::createMxfContainer: audio urls supplied with op1a - will be ignored, for"
                                << file->sourceName();
        if (pattern == 4)
            container = std::make_unique<OpSonyCustomContainer>(fileSet, std::move(device));
        else
            container = std::make_unique<Op1aContainer>(fileSet, std::move(device));
    }
    container->takeOpenedFile(std::move(file));
    return container;
}

} // namespace Media
