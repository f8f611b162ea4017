#pragma once

#include "Scripting/Binding/LiveObject.h"

#include <string>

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

// Animates the base properties of one object over time from key frames. The object creates,
// owns and runs its effectors (CObject::CreateEffector, CObject::UpdateEffectors). This is the
// part the object relies on: a name, the animated object, one step per frame and erasing the
// keys of one property; the key tracks and the playing come with the effector module.
class CEffector : public Lua::CLiveObject {
public:
    explicit CEffector(CObject* parent);
    virtual ~CEffector();
    CEffector(const CEffector&) = delete;
    CEffector& operator=(const CEffector&) = delete;

    // One frame of dt seconds. An effector whose run ends may destroy itself through its
    // object here.
    virtual void Update(float dt);

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    CObject* GetParent() const { return parent_; }

    // The track of the property loses all its keys.
    void EraseKeys(EProperty property);

private:
    std::string name_;
    CObject* parent_; // the animated object; not owned
};

} // namespace ZAV
