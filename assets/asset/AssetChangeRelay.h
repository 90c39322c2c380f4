#pragma once

#include "assets/asset/Field.h"

#include <QtCore/QObject>

namespace Quarn {

// One signal for the changes of every asset that some store watches. A store that holds thousands
// of rows hears them here through one connection instead of making one per asset, which cost more
// than the rest of filling a page of rows. Assets announce here only while a watcher counts them
// (Asset::addChangeWatcher). Emitted on the thread that changed the asset.
class AssetChangeRelay : public QObject
{
    Q_OBJECT

public:
    // The process-wide relay, made on first use.
    static AssetChangeRelay* instance();

signals:
    // The asset is only an address to look up: by the time a queued receiver hears it, the asset
    // may be gone.
    void assetChanged(QObject* asset, Quarn::Field field);

private:
    AssetChangeRelay() = default;
};

} // namespace Quarn
