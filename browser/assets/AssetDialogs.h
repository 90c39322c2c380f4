#pragma once

#include "assets/entry/AssetEntry.h"

#include <QtCore/QList>

// The dialogs that asset lists and the project tree run over chosen entries, made without a parent and
// run modally.
namespace Browser::AssetDialogs {

// The metadata export over the entries' clips (each with the log entries of its capture), images and
// files; other entries are left out.
void runMetaDataExport(const QList<AssetEntry>& entries);
// The proxy download of the entries; nothing for no entries.
void runProxyDownload(const QList<AssetEntry>& entries);

} // namespace Browser::AssetDialogs
