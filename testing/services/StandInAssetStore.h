#pragma once

#include "testing/peers/Peers.h"
#include "testing/services/StandInMetadataService.h"

#include <memory>

class SystemMessageHandler;

namespace Testing {

// The asset records of the stand-in metadata service, kept where the server keeps them: PUT
// "/assets/<id>" with the fields of an asset record (its JSON form, changes only) stores the comment, the
// thumbnail name and the custom values sent in the database (corvanel.assets and
// quarn_custom.link_custom_asset_meta_data, where the search service and the program read them) and in
// the clip records the service serves, and announces each change as "asset:metadata:updated" or
// "asset:metadata:custom:updated" when a poster is set. An asset the database does not hold answers 404;
// a body that is no record, or a custom key that no asset field of the installation has, 400 with nothing
// stored. Any thread.
class StandInAssetStore
{
public:
    // Installs the route on the service, which must outlive this.
    StandInAssetStore(StandInMetadataService& service, const PeerAddress& database);
    ~StandInAssetStore();
    StandInAssetStore(const StandInAssetStore&) = delete;
    StandInAssetStore& operator=(const StandInAssetStore&) = delete;

    // The dispatcher that posts the change messages on the broker; none (the default) posts nothing.
    void setPoster(SystemMessageHandler* poster);

private:
    class State;
    std::shared_ptr<State> m_state;
};

} // namespace Testing
