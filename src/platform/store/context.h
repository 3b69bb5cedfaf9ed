#pragma once
// What a window (or a batch job) works with: its own record buffer of each table it
// uses and its request globals. A procedure started as a window of its own gets a new
// Context; a procedure called "on the caller's thread" gets the caller's, and so sees
// and leaves the same buffers.

#include "platform/store/store.h"

#include <map>
#include <memory>

namespace mz {

// Request codes of the list/form/look-up protocol.
enum Request { InsertRecord = 1, ChangeRecord = 2, DeleteRecord = 3, SelectRecord = 4, ViewRecord = 6 };
// Responses.
enum Response { RequestCompleted = 1, RequestCancelled = 2 };

class Context {
public:
    explicit Context(Store &store) : store_(&store) {}
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    Store &store() const { return *store_; }

    // The buffer of table T; `alias` names a second buffer of the same table
    // (for example "APLAR" beside "PLAR" for the recapitulation).
    template <class T> T &buf(const QString &alias = {})
    {
        const QString name = alias.isEmpty() ? QString::fromLatin1(T::prefix) : alias;
        auto it = buffers_.find(name);
        if (it == buffers_.end())
            it = buffers_.emplace(name, std::make_unique<T>()).first;
        return static_cast<T &>(*it->second);
    }
    // A buffer by table definition (for generic lists and forms); created on first use.
    RecordBuffer *findBuffer(const QString &prefixOrAlias) const
    {
        auto it = buffers_.find(prefixOrAlias);
        return it == buffers_.end() ? nullptr : it->second.get();
    }
    void setBuffer(const QString &prefixOrAlias, std::unique_ptr<RecordBuffer> b)
    {
        buffers_[prefixOrAlias] = std::move(b);
    }

    int GlobalRequest = 0;
    int GlobalResponse = 0;
    int VCRRequest = 0;

private:
    Store *store_;
    std::map<QString, std::unique_ptr<RecordBuffer>> buffers_;
};

} // namespace mz
