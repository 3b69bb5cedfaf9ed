#pragma once
// One consistent picture of the database for work that only reads (an export, a
// report): a deferred transaction whose first read fixes the picture. In the store's
// WAL mode it never waits for a writer and no writer waits for it, however long it
// stays open. Inside a transaction already open it adds nothing.
//
// Nothing may be written through the store while it is open: the write would have to
// wait for, or fail against, the other copies' writers.

namespace mz {

class Store;

class ReadTransaction {
public:
    explicit ReadTransaction(Store &s);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Store &s_;
    bool own_ = false;
};

} // namespace mz
