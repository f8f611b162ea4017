/*
 * Keeps a property's keys ordered by time in keys_. A key later than every stored one is appended
 * at once. Other keys wait in unsorted_ until MergeUnsorted folds them in, where a key given later
 * replaces an earlier one at the same time. index_ is -1 after Clear and keys_.size() when past
 * the last key, and the merge keeps it on the same key time.
 */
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

void PropertyTrack::Insert(const PropertyKey& key)
{
    // The comparison is strict, so a key at the last key's time waits and replaces that key at the
    // merge.
    if (unsorted_.empty() && (keys_.empty() || keys_.back().time < key.time)) {
        // Past the last key, the reverse index names the key count.
        if (index_ == static_cast<int>(keys_.size()))
            ++index_;
        keys_.push_back(key);
        return;
    }
    unsorted_.push_back(key);
}

void PropertyTrack::Merge(std::vector<PropertyKey> keys)
{
    if (unsorted_.empty())
        unsorted_ = std::move(keys);
    else
        unsorted_.insert(unsorted_.end(), keys.begin(), keys.end());
}

void PropertyTrack::Clear()
{
    keys_.clear();
    unsorted_.clear();
    index_ = -1;
}

void PropertyTrack::MergeUnsorted() const
{
    std::vector<PropertyKey> added;
    // The swap also empties the pending list, so a second merge finds nothing to add.
    added.swap(unsorted_);
    std::stable_sort(added.begin(), added.end(),
                     [](const PropertyKey& a, const PropertyKey& b) { return a.time < b.time; });
    // Of the keys at one time the last one given stays, as when they are merged one by one.
    std::vector<PropertyKey> latest;
    latest.reserve(added.size());
    for (std::size_t i = 0; i < added.size(); ++i)
        if (i + 1 == added.size() || added[i + 1].time != added[i].time)
            latest.push_back(added[i]);

    const int oldCount = static_cast<int>(keys_.size());
    const std::optional<float> indexTime =
        index_ >= 0 && index_ < oldCount ? std::optional(keys_[index_].time) : std::nullopt;
    std::vector<PropertyKey> merged;
    merged.reserve(keys_.size() + latest.size());
    auto old = keys_.begin();
    auto next = latest.begin();
    while (old != keys_.end() || next != latest.end()) {
        if (next == latest.end() || (old != keys_.end() && old->time < next->time)) {
            merged.push_back(*old++);
        } else {
            // At an equal time the old key is skipped and the new one takes its place.
            if (old != keys_.end() && old->time == next->time)
                ++old;
            merged.push_back(*next++);
        }
    }
    keys_.swap(merged);
    // With keys_ times {1, 3}, index_ 1 and pending {2, 0}, the merge gives {0, 1, 2, 3}, and
    // lower_bound on 3 moves index_ to 3.
    if (indexTime)
        index_ =
            static_cast<int>(std::lower_bound(keys_.begin(), keys_.end(), *indexTime, KeyBefore) - keys_.begin());
    else if (index_ >= oldCount)
        index_ = static_cast<int>(keys_.size());
}

} // namespace ZAV
