#pragma once

#include "Scripting/Binding/LiveObject.h"
#include "core/nreMath.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ZAV {

class CObject;

// The base properties of an object that an effector animates; scripts pass the number.
enum EProperty : int {
    PROPERTY_X = 0,
    PROPERTY_Y = 1,
    PROPERTY_ANGLE = 2,
    PROPERTY_OPACITY = 3,
    PROPERTY_SCALE = 4,
    PROPERTY_SCALE_X = 5,
    PROPERTY_SCALE_Y = 6,
};
constexpr int kPropertyCount = 7;

constexpr bool IsValidProperty(int property)
{
    return property >= 0 && property < kPropertyCount;
}

// Where the X and Y tracks place the object: any value but POSITIONS_SCREEN means local.
enum EPositionsMode : int {
    POSITIONS_LOCAL = 0,
    POSITIONS_SCREEN = 1,
};

// The play mode bits, combined by SetMode.
constexpr int kModeReverse = 1;
constexpr int kModePingPong = 2;
constexpr int kModeLoop = 4;

struct PropertyKey {
    float time = 0.0f; // seconds on the effector's own time line
    float value = 0.0f;
};

// The keys of one property and the key the playing has reached. The keys stay in time order, each
// time once: a key at a time the track has replaces that key, and the index goes on naming the key
// it named. A key later than every other is appended at once; the others wait in a list of their
// own and are merged in one pass (of those at one time, the last one given stays) before the track
// is next read, so that keys given against time order, one by one or from a generator, cost no
// more than keys in order however many there are.
class PropertyTrack {
public:
    std::function<void(float)> setter_;
    // Linear interpolation between keys; otherwise the value steps when a key is reached.
    bool smooth_ = true;

    const std::vector<PropertyKey>& Keys() const
    {
        Settle();
        return keys_;
    }
    std::vector<PropertyKey>& EditKeys()
    {
        Settle();
        return keys_;
    }
    // Forward: the key at or before the current time (-1 before the first). Reverse: the key at
    // or after it (the key count beyond the last).
    int Index() const
    {
        Settle();
        return index_;
    }
    void SetIndex(int index)
    {
        Settle();
        index_ = index;
    }

    void Insert(const PropertyKey& key);
    void Merge(std::vector<PropertyKey> keys);
    void Clear();

private:
    void Settle() const
    {
        if (!unsorted_.empty())
            MergeUnsorted();
    }
    void MergeUnsorted() const;

    // A read merges the waiting keys in: the track as read is the same.
    mutable std::vector<PropertyKey> keys_;
    mutable std::vector<PropertyKey> unsorted_; // in the order given
    mutable int index_ = -1;
};

// Animates the base properties of one object over time from key frames: one track per
// property, played once, reversed, back and forth or looped, at a speed of its own. The object
// creates, owns and runs its effectors (CObject::CreateEffector, CObject::UpdateEffectors);
// at the end of a run the effector removes itself unless told otherwise.
//
// Track setters run script callbacks, which may stop, refill or destroy this effector, its
// object or other effectors. The effector re-checks its state after every write, and its owner
// keeps it allocated while any of its operations runs (IsRunning).
class CEffector : public Lua::CLiveObject {
public:
    explicit CEffector(CObject* parent);
    virtual ~CEffector();
    CEffector(const CEffector&) = delete;
    CEffector& operator=(const CEffector&) = delete;

    // One frame of dt seconds on the owner's clock.
    virtual void Update(float dt);

    // Binds the seven tracks to the animated object; done once, by whoever creates the effector.
    void InitPropertyTracks();

    // Keys. A key at a time the track already has replaces that key.
    void AddKey(int property, float time, float value);
    // A cubic Bezier path for the position: keysCount + 1 X and Y keys.
    void AddInterpolatedPositionKeys(const nreVector& p0, const nreVector& p1, const nreVector& p2,
                                     const nreVector& p3, unsigned keysCount, float duration, float startTime);
    // A piecewise Bezier path through the points. The points it inserts (thirds, joints) stay
    // in the caller's list.
    void AddInterpolatedPositionKeysEx(std::vector<nreVector>& points, unsigned keysCount, float duration,
                                       float startTime);
    // A cosine-shaped swing from fromValue to toValue and back over the period; loop mode.
    void AddHarmoniouslyChangingLoopPropertyKeys(int property, float fromValue, float toValue,
                                                 float changeTimePeriod, float keyCount);
    void SetSmoothMode(int property, bool smooth);
    bool IsSmoothMode(int property) const;
    // Every track loses its keys; the total time stays.
    void EraseAllKeys();
    void EraseKeys(int property);
    std::size_t GetKeysCount(int property) const;
    float GetKeyTime(int property, unsigned keyIndex) const;
    float GetKeyValue(int property, unsigned keyIndex) const;
    // What the track would write at `time` of a run at the current speed and direction.
    float GetPropertyValue(int property, float time) const;

    // Playing
    void Play();
    void Stop() { stopped_ = true; }
    void Resume();
    // Runs on from where it is, without preparing the keys.
    void Run() { stopped_ = false; }
    void SetToStart();
    void SetToFinish();
    // Moves to the time and writes the values there, running or stopped as before.
    void SetCurrentTime(float time);
    bool IsStopped() const { return stopped_; }
    float GetCurrentTime() const { return currentTime_; }
    float GetTotalTime() const { return totalTime_; }
    void SetTotalTime(float totalTime);
    float GetSpeed() const { return speed_; }
    void SetSpeed(float speed);
    int GetMode() const { return mode_; }
    void SetMode(int mode) { mode_ = mode; }
    int GetPositionsMode() const { return positionsMode_; }
    void SetPositionsMode(int mode) { positionsMode_ = mode; }
    bool IsDestroysOnEnd() const { return destroysOnEnd_; }
    void SetDestroysOnEnd(bool destroys) { destroysOnEnd_ = destroys; }

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    CObject* GetParent() const { return parent_; }

    // Owner bookkeeping. The owner has let the effector go: it stops and writes nothing more.
    void OnRemovedFromOwner();
    bool IsRemovedFromOwner() const { return removed_; }
    // One of the effector's operations is on the stack: the owner must not free it yet.
    bool IsRunning() const { return runDepth_ > 0; }

protected:
    // Keeps the effector marked as running for a scope.
    class CRunScope {
    public:
        explicit CRunScope(CEffector& effector) : effector_(effector) { ++effector_.runDepth_; }
        ~CRunScope() { --effector_.runDepth_; }
        CRunScope(const CRunScope&) = delete;
        CRunScope& operator=(const CRunScope&) = delete;

    private:
        CEffector& effector_;
    };

    bool IsForceApply() const { return forceApply_; }
    // How error lines name the effector: its name and its object's.
    std::string Described() const;

private:
    PropertyTrack* Track(int property, const char* operation);
    const PropertyTrack* Track(int property, const char* operation) const;
    void NormalizeKeys();
    // Calls the track's setter unless the effector has been let go; false once it has.
    bool Write(int property, float value);
    void StepForward(float step);
    void StepBackward(float step);
    void AdvanceForward(int property);
    void AdvanceBackward(int property);
    // A run without loop is over: the end (or start) values, stopped, and removal if wanted.
    void EndRun(bool atFinish);
    void RemoveFromOwner();
    // A generator's keys for one track, in one pass; those that are not finite are left out
    // with one error line.
    void AddGeneratedKeys(int property, std::vector<PropertyKey> keys, const char* generator);

    std::string name_;
    std::vector<PropertyTrack> properties_;
    CObject* parent_; // the animated object; not owned
    float totalTime_ = 0.0f;
    float currentTime_ = 0.0f;
    float speed_ = 1.0f;
    int mode_ = 0;
    int positionsMode_ = POSITIONS_LOCAL;
    bool destroysOnEnd_ = true;
    bool forceApply_ = false;
    bool stopped_ = true;
    bool removed_ = false;
    // A run ended inside SetCurrentTime: the removal waits for the next update.
    bool removalPending_ = false;
    int runDepth_ = 0;
};

} // namespace ZAV
