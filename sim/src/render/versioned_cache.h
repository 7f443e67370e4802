#pragma once
// Something derived from each entry of an asset store (bounds, shader parameters,
// GPU buffers), rebuilt only when the entry's store version moves on.
#include <cstdint>
#include <vector>

#include "assets.h"

template <class In, class Out>
class VersionedCache {
 public:
  // refresh(const In&, Out&) brings the derived value up to date in place, so a
  // GPU entry can reuse the objects it already owns.
  template <class Refresh>
  Out& get(const Store<In>& store, Handle<In> handle, Refresh&& refresh) {
    std::size_t i = handle.index;
    if (i >= entries_.size()) entries_.resize(i + 1);
    Entry& entry = entries_[i];
    std::uint32_t version = store.version(handle);
    if (entry.version != version) {
      refresh(store.get(handle), entry.value);
      entry.version = version;
    }
    return entry.value;
  }

  // Whether the derived value of the entry is up to date.
  bool current(const Store<In>& store, Handle<In> handle) const {
    return handle.index < entries_.size() && entries_[handle.index].version == store.version(handle);
  }

 private:
  struct Entry {
    Out value{};
    std::uint32_t version = 0;  // store versions start at 1
  };
  std::vector<Entry> entries_;
};
