#pragma once

#include "devices/structure/Structure.h"

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QStringList>

// The assets a card test compares, as text.
namespace CardAssetTexts {

// Sorted; each asset's file names in order: "A | B" for a spanned clip, "clip A<separator>B" for a
// clip with related files, "file A<separator>B" for anything else.
QStringList clipTexts(const QList<StructureAssetPtr>& assets, QChar separator);

} // namespace CardAssetTexts
