#pragma once

namespace ZAV {

class CObject;

// What an object tells its owner, the object manager: the whole of what the object knows of it.
class IObjectOwner {
public:
    // One of the owner's objects was destroyed: the owner's next pass deletes it.
    virtual void NoteDestroyed() = 0;
    // A layer or z changed: the owner sorts its lists again before their next pass.
    virtual void RequestSort() = 0;
    // The object became renderable or stopped being so.
    virtual void OnObjectRenderStateChanged(CObject* object) = 0;

protected:
    ~IObjectOwner() = default;
};

} // namespace ZAV
