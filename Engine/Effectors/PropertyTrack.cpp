#include "Engine/Effectors/Effector.h"

#include <algorithm>
#include <optional>

namespace ZAV {

namespace {

bool KeyBefore(const PropertyKey& key, float time)
{
    return key.time < time;
}

} // namespace

void InsertKey(PropertyTrack& track, const PropertyKey& key)
{
    auto& keys = track.keys_;
    // Keys mostly come in time order: a key after the last one is appended without a search.
    auto at = keys.end();
    if (!keys.empty() && !(keys.back().time < key.time))
        at = std::lower_bound(keys.begin(), keys.end(), key.time, KeyBefore);
    if (at != keys.end() && at->time == key.time) {
        at->value = key.value;
        return;
    }
    const auto position = static_cast<int>(at - keys.begin());
    keys.insert(at, key);
    if (position <= track.index_)
        ++track.index_;
}

void MergeKeys(PropertyTrack& track, std::vector<PropertyKey> added)
{
    if (added.empty())
        return;
    std::stable_sort(added.begin(), added.end(),
                     [](const PropertyKey& a, const PropertyKey& b) { return a.time < b.time; });
    // Of the keys at one time the last one added stays, as when they are added one by one.
    std::vector<PropertyKey> latest;
    latest.reserve(added.size());
    for (std::size_t i = 0; i < added.size(); ++i)
        if (i + 1 == added.size() || added[i + 1].time != added[i].time)
            latest.push_back(added[i]);

    auto& keys = track.keys_;
    const int oldCount = static_cast<int>(keys.size());
    const std::optional<float> indexTime =
        track.index_ >= 0 && track.index_ < oldCount ? std::optional(keys[track.index_].time) : std::nullopt;
    std::vector<PropertyKey> merged;
    merged.reserve(keys.size() + latest.size());
    auto old = keys.begin();
    auto next = latest.begin();
    while (old != keys.end() || next != latest.end()) {
        if (next == latest.end() || (old != keys.end() && old->time < next->time)) {
            merged.push_back(*old++);
        } else {
            if (old != keys.end() && old->time == next->time)
                ++old;
            merged.push_back(*next++);
        }
    }
    keys.swap(merged);
    if (indexTime)
        track.index_ =
            static_cast<int>(std::lower_bound(keys.begin(), keys.end(), *indexTime, KeyBefore) - keys.begin());
    else if (track.index_ >= oldCount)
        track.index_ = static_cast<int>(keys.size());
}

} // namespace ZAV
