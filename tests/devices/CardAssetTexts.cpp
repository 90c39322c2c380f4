/*
 * Turns a list of structure assets into sorted lines of text, so that card tests can compare them
 * whatever order the assets were found in.
 */
#include "tests/devices/CardAssetTexts.h"

#include "devices/structure/StructureAsset.h"

namespace CardAssetTexts {

QStringList clipTexts(const QList<StructureAssetPtr>& assets, QChar separator)
{
    QStringList texts;
    for (const StructureAssetPtr& asset : assets) {
        QStringList names;
        for (const StructureLocation& location : asset->locations())
            names << location.fileInfo().fileName();
        // Spanned clips are tested first, so none can end up with the "clip" prefix.
        if (dynamic_cast<SpannedClipStructureAsset*>(asset.data()))
            texts << names.join(QStringLiteral(" | "));
        else if (dynamic_cast<SingleClipStructureAsset*>(asset.data()))
            texts << QStringLiteral("clip ") + names.join(separator);
        else
            texts << QStringLiteral("file ") + names.join(separator);
    }
    texts.sort();
    return texts;
}

} // namespace CardAssetTexts
