#include "assets/asset/AssetChangeRelay.h"

namespace Quarn {

AssetChangeRelay* AssetChangeRelay::instance()
{
    // Never destroyed: assets may still announce while static objects go away at exit.
    static AssetChangeRelay* relay = new AssetChangeRelay;
    return relay;
}

} // namespace Quarn
