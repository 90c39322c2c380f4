/*
 * Borrows the store, which must outlive the operation, and shuts down on destruction.
 */
#include "rpc/storage/ServerAsyncOp.h"

namespace Storage {

ServerAsyncOp::ServerAsyncOp(Store* store, QObject* parent)
    : Async::Op(parent)
    , m_store(store)
{}

ServerAsyncOp::~ServerAsyncOp()
{
    shutdownOp();
}

} // namespace Storage
