// A small memo of computed traces: the traces are pure functions of their
// inputs, and a trace is fetched many times (its statistics, its markers,
// again by a polling client), so the newest few are kept, keyed by every
// input they were made from. Shared by all devices of the process; equal
// inputs give equal traces whichever device asks.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "emulator/signal_model.h"

namespace qxemu {

// The bytes of plain values, appended to a key.
template <typename T>
void AppendKey(std::string *key, const T &value) {
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key->append(bytes, sizeof(T));
}

// The tones as far as a trace depends on them: neither the generator that
// sends a tone nor its crest factor changes a trace.
inline void AppendTonesKey(std::string *key, const std::vector<Tone> &tones) {
    for (const Tone &t : tones) {
        AppendKey(key, t.frequencyHz);
        AppendKey(key, t.levelDbm);
        AppendKey(key, t.bandwidthHz);
    }
}

template <typename Value>
class TraceMemo {
public:
    explicit TraceMemo(size_t capacity) : capacity_(capacity) {}

    // The value made for `key`, made by `make()` when it is not kept; the
    // computation runs outside the lock.
    template <typename Make>
    std::shared_ptr<const Value> Get(const std::string &key, Make make) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            for (const auto &entry : entries_)
                if (entry.first == key) return entry.second;
        }
        auto value = std::make_shared<const Value>(make());
        std::lock_guard<std::mutex> lock(mu_);
        entries_.emplace_front(key, value);
        if (entries_.size() > capacity_) entries_.pop_back();
        return value;
    }

private:
    const size_t capacity_;
    std::mutex mu_;
    std::deque<std::pair<std::string, std::shared_ptr<const Value>>> entries_;
};

}  // namespace qxemu
