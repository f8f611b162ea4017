/*
 * Plays an object's seven property tracks over time. Keys are added and read through Track, which
 * reports bad property numbers and tracks not yet bound by InitPropertyTracks. Each Update moves
 * the current time by speed times dt, forward or backward, and writes interpolated or held values
 * through the bound setters. At an end the run turns around, restarts or ends in EndRun, which may
 * remove the effector from its owner. Every write goes through Write, so a setter whose script
 * lets the effector go cuts the pass short, and CRunScope marks the effector as running meanwhile.
 */
#include "Engine/Effectors/Effector.h"

#include "Engine/Effectors/EffectorModule.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/Object.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZAV {

namespace {

// What GetPropertyValue answers for a track without keys.
constexpr float kNoValue = std::numeric_limits<float>::min();

// Linear value at time between two keys; tracks hold each time once, so the times differ. Keys (0,
// 10) and (2, 20) give 15 at time 1.
float Interpolate(const PropertyKey& from, const PropertyKey& to, float time)
{
    return from.value + (to.value - from.value) * (time - from.time) / (to.time - from.time);
}

} // namespace

CEffector::CEffector(CObject* parent) : parent_(parent)
{
    // With a null parent the tracks are still sized but get no setters, so writes do nothing and
    // Described names no object.
    ReportCheck(parent_ != nullptr, kEffectorModule, "parent_");
}

CEffector::~CEffector() = default;

void CEffector::InitPropertyTracks()
{
    // Setters stay bound for the effector's life: one may be running while a script calls back.
    if (!properties_.empty())
        return;
    // Sized before the null check, so Track finds the tracks bound even without an object.
    properties_.resize(kPropertyCount);
    CObject* object = parent_;
    if (!object)
        return;
    // X and Y read positionsMode_ at each write, so a mode change applies from the next write;
    // screen mode keeps the other coordinate from the object.
    properties_[PROPERTY_X].setter_ = [this, object](float value) {
        if (positionsMode_ == POSITIONS_SCREEN)
            object->SetScreenXY(value, object->GetScreenY());
        else
            object->SetX(value);
    };
    properties_[PROPERTY_Y].setter_ = [this, object](float value) {
        if (positionsMode_ == POSITIONS_SCREEN)
            object->SetScreenXY(object->GetScreenX(), value);
        else
            object->SetY(value);
    };
    properties_[PROPERTY_ANGLE].setter_ = [object](float value) { object->SetAngle(value); };
    properties_[PROPERTY_OPACITY].setter_ = [object](float value) { object->SetOpacity(value); };
    properties_[PROPERTY_SCALE].setter_ = [object](float value) { object->SetScale(value); };
    properties_[PROPERTY_SCALE_X].setter_ = [object](float value) { object->SetScaleX(value); };
    properties_[PROPERTY_SCALE_Y].setter_ = [object](float value) { object->SetScaleY(value); };
}

PropertyTrack* CEffector::Track(int property, const char* operation)
{
    // Shares the checks of the const overload; this object itself is not const, so the cast only
    // strips what the overload added.
    return const_cast<PropertyTrack*>(std::as_const(*this).Track(property, operation));
}

const PropertyTrack* CEffector::Track(int property, const char* operation) const
{
    if (!IsValidProperty(property)) {
        ReportError(kEffectorModule,
                    std::string(operation) + " - no effector property " + std::to_string(property) + ".");
        return nullptr;
    }
    if (properties_.empty()) {
        ReportError(kEffectorModule, std::string(operation) + " - the effector's tracks are not bound.");
        return nullptr;
    }
    return &properties_[property];
}

void CEffector::AddKey(int property, float time, float value)
{
    if (!IsInRunRange(time, kRunTimeRange, kEffectorModule, Described(), "key time"))
        return;
    if (!std::isfinite(value)) {
        ReportError(kEffectorModule, name_ + " - key (" + NumberText(time) + ", " + NumberText(value) +
                                         ") is not finite; not added.");
        return;
    }
    PropertyTrack* track = Track(property, "AddKey");
    if (!track)
        return;
    // The total time only grows here; erasing keys never shortens it.
    track->Insert({time, value});
    totalTime_ = std::max(totalTime_, time);
}

void CEffector::AddGeneratedKeys(int property, std::vector<PropertyKey> keys, const char* generator)
{
    PropertyTrack* track = Track(property, generator);
    if (!track)
        return;
    // Keys with a non-finite time or value are moved to the end and dropped, counted in one error
    // line.
    const auto notFinite = std::remove_if(keys.begin(), keys.end(), [](const PropertyKey& key) {
        return !std::isfinite(key.time) || !std::isfinite(key.value);
    });
    if (notFinite != keys.end()) {
        ReportError(kEffectorModule, name_ + " - " + generator + ": " + std::to_string(keys.end() - notFinite) +
                                         " keys not finite; not added.");
        keys.erase(notFinite, keys.end());
    }
    for (const PropertyKey& key : keys)
        totalTime_ = std::max(totalTime_, key.time);
    track->Merge(std::move(keys));
}

void CEffector::SetSmoothMode(int property, bool smooth)
{
    if (PropertyTrack* track = Track(property, "SetSmoothMode"))
        track->smooth_ = smooth;
}

bool CEffector::IsSmoothMode(int property) const
{
    const PropertyTrack* track = Track(property, "IsSmoothMode");
    // An invalid or unbound property reads as not smooth, after an error line.
    return track && track->smooth_;
}

void CEffector::EraseAllKeys()
{
    for (PropertyTrack& track : properties_)
        track.Clear();
}

void CEffector::EraseKeys(int property)
{
    if (PropertyTrack* track = Track(property, "EraseKeys"))
        track->Clear();
}

std::size_t CEffector::GetKeysCount(int property) const
{
    const PropertyTrack* track = Track(property, "GetKeysCount");
    return track ? track->Keys().size() : 0;
}

float CEffector::GetKeyTime(int property, unsigned keyIndex) const
{
    const PropertyTrack* track = Track(property, "GetKeyTime");
    if (!track ||
        !ReportCheck(keyIndex < track->Keys().size(), kEffectorModule, "keyIndex < property.keys_.size()"))
        return 0.0f;
    return track->Keys()[keyIndex].time;
}

float CEffector::GetKeyValue(int property, unsigned keyIndex) const
{
    const PropertyTrack* track = Track(property, "GetKeyValue");
    if (!track ||
        !ReportCheck(keyIndex < track->Keys().size(), kEffectorModule, "keyIndex < property.keys_.size()"))
        return 0.0f;
    return track->Keys()[keyIndex].value;
}

float CEffector::GetPropertyValue(int property, float time) const
{
    const PropertyTrack* track = Track(property, "GetPropertyValue");
    if (!track || track->Keys().empty())
        return kNoValue;
    const auto& keys = track->Keys();
    // The time is scaled to the effector's time line and clamped: speed 2, total 3 and time 4 give
    // t = 2.
    const float t = std::clamp(time / speed_, 0.0f, totalTime_);
    if (!(mode_ & kModeReverse)) {
        // Forward: scan down to the last key at or before t; the scan stops at key 0 even when t
        // is before it.
        std::size_t i = keys.size() - 1;
        while (i > 0 && keys[i].time > t)
            --i;
        // Past the last key, or in step mode, the key's own value holds.
        if (i + 1 >= keys.size() || !track->smooth_)
            return keys[i].value;
        return Interpolate(keys[i], keys[i + 1], t);
    }
    // Reverse: run time t is totalTime_ - t on the key line. Total 4, t 1 and keys at 0, 2, 4 give
    // 3, the first key at or after it is 4, and the value is interpolated between the keys at 2
    // and 4.
    const float fromEnd = totalTime_ - t;
    std::size_t i = 0;
    while (i < keys.size() && keys[i].time < fromEnd)
        ++i;
    // Beyond every key, the last key is used.
    if (i == keys.size())
        i = keys.size() - 1;
    if (i == 0 || !track->smooth_)
        return keys[i].value;
    return Interpolate(keys[i - 1], keys[i], fromEnd);
}

// Makes every track start at time 0 before a run. Keys (-2, 0) and (2, 10): no key sits at 0, so
// (-2, 0) becomes (0, 5), interpolated, and the track is (0, 5), (2, 10).
void CEffector::NormalizeKeys()
{
    for (PropertyTrack& track : properties_) {
        auto& keys = track.EditKeys();
        if (keys.empty())
            continue;
        if (keys.front().time < 0.0f) {
            const auto firstAtZero =
                std::find_if(keys.begin(), keys.end(), [](const PropertyKey& key) { return key.time >= 0.0f; });
            // A track with every key before 0 is left as it is.
            if (firstAtZero == keys.end())
                continue;
            auto keep = firstAtZero;
            if (firstAtZero->time > 0.0f) {
                keep = std::prev(firstAtZero);
                *keep = {0.0f, Interpolate(*keep, *firstAtZero, 0.0f)};
            }
            keys.erase(keys.begin(), keep);
        } else if (keys.front().time > 0.0f && keys.size() > 1) {
            // A lone key after 0 gets no copy; SetToStart writes its value at the start anyway.
            keys.insert(keys.begin(), {0.0f, keys.front().value});
        }
    }
}

bool CEffector::Write(int property, float value)
{
    // Checked before and after the setter, since its script can let the effector go; false tells
    // the caller to stop its pass.
    if (removed_)
        return false;
    if (properties_[property].setter_)
        properties_[property].setter_(value);
    return !removed_;
}

void CEffector::Play()
{
    CRunScope running(*this);
    NormalizeKeys();
    removalPending_ = false;
    const bool reverse = (mode_ & kModeReverse) != 0;
    // Reverse starts from the finish and forward from the start; in the engine's test mode the two
    // are swapped.
    if (reverse != GetEngineServices().IsTestMode())
        SetToFinish();
    else
        SetToStart();
    // Both Set calls leave the effector stopped; it runs only if none of their writes let it go.
    if (!removed_)
        stopped_ = false;
}

void CEffector::Resume()
{
    // Unlike Play, the time and the track indexes stay where they were.
    NormalizeKeys();
    removalPending_ = false;
    if (!removed_)
        stopped_ = false;
}

void CEffector::SetToStart()
{
    CRunScope running(*this);
    currentTime_ = 0.0f;
    stopped_ = true;
    for (PropertyTrack& track : properties_)
        track.SetIndex(-1);
    for (int p = 0; p < static_cast<int>(properties_.size()); ++p)
        if (!properties_[p].Keys().empty() && !Write(p, properties_[p].Keys().front().value))
            return;
}

void CEffector::SetToFinish()
{
    CRunScope running(*this);
    currentTime_ = totalTime_;
    stopped_ = true;
    // The key count as index is the reverse state past the last key.
    for (PropertyTrack& track : properties_)
        track.SetIndex(static_cast<int>(track.Keys().size()));
    for (int p = 0; p < static_cast<int>(properties_.size()); ++p)
        if (!properties_[p].Keys().empty() && !Write(p, properties_[p].Keys().back().value))
            return;
}

void CEffector::SetCurrentTime(float time)
{
    if (!IsInRunRange(time, kRunTimeRange, kEffectorModule, Described(), "time"))
        return;
    CRunScope running(*this);
    NormalizeKeys();
    removalPending_ = false;
    currentTime_ = time;
    // Forward, a track's index is the last key at or before the time; in reverse it is the first
    // key at or after it (the key count past the last key), as the steps of either direction
    // leave it.
    const bool reverse = (mode_ & kModeReverse) != 0;
    for (PropertyTrack& track : properties_) {
        // Keys at 0, 1, 2 and time 1.5: forward counts two keys at or before it, giving index 1;
        // reverse counts two keys before it, giving index 2, the key at 2.
        const auto before =
            std::count_if(track.Keys().begin(), track.Keys().end(), [time, reverse](const PropertyKey& key) {
                return reverse ? key.time < time : key.time <= time;
            });
        track.SetIndex(static_cast<int>(before) - (reverse ? 0 : 1));
    }
    const bool wasStopped = stopped_;
    // forceApply_ makes the Advance steps write the end values a normal step skips, and makes
    // EndRun defer the removal. stopped_ is cleared only so that the virtual Update, a subclass's
    // included, steps once by 0.
    forceApply_ = true;
    stopped_ = false;
    Update(0.0f);
    // The previous stopped state comes back, but a removal during the step keeps it stopped.
    stopped_ = wasStopped || removed_;
    forceApply_ = false;
}

void CEffector::SetTotalTime(float totalTime)
{
    if (!IsInRunRange(totalTime, kRunDurationRange, kEffectorModule, Described(), "total time"))
        return;
    totalTime_ = totalTime;
}

// A negative speed would carry the time away from the end that stops the run; 0 holds it.
void CEffector::SetSpeed(float speed)
{
    if (IsInRunRange(speed, kRunSpeedRange, kEffectorModule, Described(), "speed"))
        speed_ = speed;
}

std::string CEffector::Described() const
{
    return "effector \"" + name_ + "\" of " + (parent_ ? parent_->GetName() : std::string("no object"));
}

void CEffector::OnRemovedFromOwner()
{
    // Write checks removed_, and Update stops on either flag.
    removed_ = true;
    stopped_ = true;
}

void CEffector::Update(float dt)
{
    CRunScope running(*this);
    // A removal deferred by EndRun inside SetCurrentTime happens here, if the run is still stopped
    // and still set to destroy on end.
    if (removalPending_ && stopped_ && destroysOnEnd_) {
        removalPending_ = false;
        RemoveFromOwner();
        return;
    }
    if (stopped_ || removed_)
        return;
    // The step is on the effector's time line: speed 2 and dt 0.5 move it by 1.
    const float step = speed_ * dt;
    if (mode_ & kModeReverse)
        StepBackward(step);
    else
        StepForward(step);
}

void CEffector::StepForward(float step)
{
    currentTime_ += step;
    // Past the end, ping-pong turns to reverse from the finish and loop restarts; otherwise the
    // run ends. The overshoot is dropped.
    if (currentTime_ > totalTime_) {
        if (mode_ & kModePingPong) {
            mode_ |= kModeReverse;
            SetToFinish();
            // SetToFinish stopped it; it runs on unless a write let it go.
            stopped_ = removed_;
        } else if (mode_ & kModeLoop) {
            SetToStart();
            stopped_ = removed_;
        } else {
            EndRun(true);
        }
        return;
    }
    // A track still before its first key joins at key 0 once the time reaches that key.
    for (PropertyTrack& track : properties_)
        if (track.Index() < 0 && !track.Keys().empty() && currentTime_ >= track.Keys().front().time)
            track.SetIndex(0);
    for (int p = 0; p < static_cast<int>(properties_.size()) && !removed_; ++p)
        AdvanceForward(p);
}

// A setter may run scripts that change this track, so every key access is checked again after
// a write.
void CEffector::AdvanceForward(int property)
{
    const PropertyTrack& track = properties_[property];
    const int count = static_cast<int>(track.Keys().size());
    const int i = track.Index();
    if (count == 0 || i < 0)
        return;
    // Between keys the value is interpolated or held. On passing the next key the index moves one
    // step and writes that key's exact value, so a track advances at most one key per frame.
    if (i < count - 1) {
        const PropertyKey from = track.Keys()[i];
        const PropertyKey to = track.Keys()[i + 1];
        if (!Write(property, track.smooth_ ? Interpolate(from, to, currentTime_) : from.value))
            return;
        // Index and size are read again because the write's script may have changed the track.
        if (currentTime_ >= to.time && properties_[property].Index() == i &&
            i + 1 < static_cast<int>(properties_[property].Keys().size())) {
            properties_[property].SetIndex(i + 1);
            Write(property, properties_[property].Keys()[i + 1].value);
        }
    } else if (forceApply_) {
        ReportCheck(i == count - 1, kEffectorModule,
                    "property.index_ == static_cast<int>(property.keys_.size()-1)");
        Write(property, track.Keys().back().value);
    }
}

void CEffector::StepBackward(float step)
{
    currentTime_ -= step;
    if (currentTime_ < 0.0f) {
        // At the start, ping-pong turns forward again only with loop set; without loop the run
        // ends at the start.
        if (mode_ & kModePingPong) {
            mode_ &= ~kModeReverse;
            if (mode_ & kModeLoop) {
                SetToStart();
                stopped_ = removed_;
                return;
            }
        } else if (mode_ & kModeLoop) {
            SetToFinish();
            stopped_ = removed_;
            return;
        }
        EndRun(false);
        return;
    }
    for (PropertyTrack& track : properties_) {
        const int count = static_cast<int>(track.Keys().size());
        // A track past its last key steps onto it once the time falls to that key.
        if (count > 0 && track.Index() == count && track.Keys().back().time >= currentTime_)
            track.SetIndex(count - 1);
    }
    for (int p = 0; p < static_cast<int>(properties_.size()) && !removed_; ++p)
        AdvanceBackward(p);
}

void CEffector::AdvanceBackward(int property)
{
    const PropertyTrack& track = properties_[property];
    const int count = static_cast<int>(track.Keys().size());
    const int i = track.Index();
    if (count == 0)
        return;
    if (i >= count) {
        // Past the last key: a time set there holds the last value, as forward it would.
        if (forceApply_)
            Write(property, track.Keys().back().value);
        return;
    }
    // Mirror of the forward step: between keys i-1 and i, moving to i-1 once the time reaches it.
    if (i > 0) {
        const PropertyKey from = track.Keys()[i - 1];
        const PropertyKey to = track.Keys()[i];
        if (!Write(property, track.smooth_ ? Interpolate(from, to, currentTime_) : to.value))
            return;
        if (from.time >= currentTime_ && properties_[property].Index() == i &&
            i - 1 < static_cast<int>(properties_[property].Keys().size())) {
            properties_[property].SetIndex(i - 1);
            Write(property, properties_[property].Keys()[i - 1].value);
        }
    } else if (forceApply_) {
        Write(property, track.Keys().front().value);
    }
}

void CEffector::EndRun(bool atFinish)
{
    // The time is put at the end reached: the total time forward, 0 backward.
    currentTime_ = atFinish ? totalTime_ : 0.0f;
    stopped_ = true;
    for (int p = 0; p < static_cast<int>(properties_.size()); ++p) {
        const auto& keys = properties_[p].Keys();
        if (!keys.empty() && !Write(p, atFinish ? keys.back().value : keys.front().value))
            return;
    }
    // A callback may have started the effector again: then it stays.
    if (!destroysOnEnd_ || !stopped_)
        return;
    // Inside SetCurrentTime the caller still has flags to restore: the next update removes it.
    if (forceApply_)
        removalPending_ = true;
    else
        RemoveFromOwner();
}

// Callers do nothing more with the effector after this call.
void CEffector::RemoveFromOwner()
{
    // The owner keeps a running effector allocated until its pass is over.
    if (parent_)
        parent_->DestroyEffector(this);
}

} // namespace ZAV
