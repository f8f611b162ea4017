#pragma once

namespace ZAV {

// What an extended effector needs of the composition layer it animates: the layer's own
// visible flag, which the effector's visible segment drives.
class IEffectorLayer {
public:
    virtual bool IsLayerVisible() const = 0;
    virtual void SetLayerVisible(bool visible) = 0;

protected:
    ~IEffectorLayer() = default;
};

} // namespace ZAV
