#pragma once

#include "core/nreMath.h"

namespace ZAV {

// One clip rectangle of the virtual screen, or none (clean). Every object owns one and the
// engine is one. Push and Pop around a draw apply the rectangle through a process-wide stack
// that leaves the device alone while consecutive draws share a rectangle. Rectangles are not
// intersected with the enclosing one: a child carries a copy of its parent's.
class CRenderClipper {
public:
    CRenderClipper() = default;
    virtual ~CRenderClipper() = default;

    void SetClippingRect(float x, float y, float width, float height);
    void ResetClippingRect();
    // Copies the other's rectangle and clean flag; a missing one is a failed check.
    void AssignClippingRect(const CRenderClipper* other);

    const nreRect& GetClippingRect() const { return rect_; }
    bool IsClippingSet() const { return !rect_.IsClean(); }

    void Push() const;
    void Pop() const;

    // Hands the rectangle to the platform: from the first corner, sizes the absolute
    // differences, all truncated. A rectangle of no width or height, or with a NaN corner, keeps
    // drawing from everything; no rectangle on the stack is a call of its own (clipping off).
    static void ApplyRect(const nreRect& rect);

private:
    nreRect rect_;
};

// Switches the platform's clipping off and forgets every pushed rectangle; the end of every
// frame's drawing.
void ResetRenderClipping();

// Entries on the stack of applied rectangles, lingering ones included (tests).
int GetClippingStackDepth();

} // namespace ZAV
