#pragma once

#include "core/async/Op.h"

namespace Storage {

class Store;

// The base of the storage server's background operations: each writes its result into the store.
class ServerAsyncOp : public Async::Op
{
    Q_OBJECT

public:
    explicit ServerAsyncOp(Store* store, QObject* parent = nullptr);
    // Aborts a running operation and marks it shut down first.
    ~ServerAsyncOp() override;

protected:
    Store* store() const { return m_store; }

private:
    Store* const m_store;
};

} // namespace Storage
