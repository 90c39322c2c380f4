// Catalogue XML: the own asset document and the CatDV, EVS and FCP 7 clip files, the format chosen
// by the first byte. The clips read must be written as an asset document and read back whole.
#include "FuzzSupport.h"
#include "assetio/AssetCsv.h"
#include "assetio/AssetXml.h"
#include "assetio/CatalogParsers.h"

#include <cstdlib>

FUZZ_TARGET(catalogxml)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int format = input.choice(5);
    const QByteArray bytes = input.rest();
    QList<AssetIO::ClipBundle> bundles;
    switch (format) {
    case 0:
        bundles = AssetIO::clipsFromXML(bytes);
        break;
    case 1:
        AssetIO::filesFromXML(bytes);
        AssetIO::imagesFromXML(bytes);
        return 0;
    case 2:
        bundles = AssetIO::parseCatDVXml(bytes);
        break;
    case 3:
        bundles = {AssetIO::parseEVSXml(bytes)};
        break;
    default:
        for (const FCPClipData& clip : AssetIO::parseFCPXml(bytes))
            bundles.append(AssetIO::clipBundleFromFCPClip(clip));
        break;
    }
    AssetIO::ExportOptions options;
    const QByteArray written = AssetIO::assetsToXML(bundles, {}, {}, {}, options);
    if (AssetIO::clipsFromXML(written).size() != bundles.size())
        std::abort();
    AssetIO::assetsToCSV(bundles, {}, {}, options);
    return 0;
}
