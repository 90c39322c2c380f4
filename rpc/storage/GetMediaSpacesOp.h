#pragma once

#include "rpc/storage/ServerAsyncOp.h"

namespace Storage {

// Fetches the current user's media spaces from the admin service into the store; a failed request
// leaves an empty list.
class GetMediaSpacesOp : public ServerAsyncOp
{
    Q_OBJECT

public:
    using ServerAsyncOp::ServerAsyncOp;

    void run() override;
};

} // namespace Storage
