#include "media/reader/io/UrlOpener.h"
#include "media/reader/mxf/MxfContainer.h"
#include "media/reader/mxf/Op1aContainer.h"
#include "media/reader/mxf/OpAtomContainer.h"
#include "media/reader/mxf/OpSonyCustomContainer.h"
#include "media/reader/mxf/Reader.h"

#include <QtCore/QDebug>
#include <QtCore/QIODevice>

namespace Media {

std::unique_ptr<Container> createMxfContainer(const MediaFileSet& fileSet)
{
    std::unique_ptr<QIODevice> device(openUrl(fileSet.primary()));
    if (!device)
        return nullptr;
    const int pattern = Mxf::Reader(device.get()).operationalPattern();
    if (pattern == 1)
        return std::make_unique<OpAtomContainer>(fileSet, std::move(device));
    if (!fileSet.audio().isEmpty())
        qWarning() << "audio urls supplied with op1a - will be ignored";
    if (pattern == 4)
        return std::make_unique<OpSonyCustomContainer>(fileSet, std::move(device));
    return std::make_unique<Op1aContainer>(fileSet, std::move(device));
}

} // namespace Media
