#pragma once

#include <QtCore/QString>

// The card trees that testing/devices/make-cards makes in the build folder (once per process; a
// tree is made again only when the script changed).
namespace CardTrees {

// The folder of the trees; empty, with the script's messages in error, when it fails.
QString folder(QString* error);
// A card's root folder.
QString path(const QString& card);

} // namespace CardTrees
