/*
 * Answers the interface's input queries from input_, which the window module fills during the
 * frame. Only the mouse position is transformed here.
 */
#include "core/NRE_ImplCommon.h"

#include "Helpers/RunRanges.h"

void NRE_ImplCommon::Input_GetMousePos(float& x, float& y)
{
    int clientX = ZAV::WholePartAsInt(input_.MouseX());
    int clientY = ZAV::WholePartAsInt(input_.MouseY());
    // The client position is cut to whole pixels, then mapped to virtual ones. When fullscreen
    // with aspect correction, the mapping goes through the letterbox, so bar areas clamp to the
    // picture's edge.
    Screen_ClientToVirtualCorrected(clientX, clientY);
    x = static_cast<float>(clientX);
    y = static_cast<float>(clientY);
}

int NRE_ImplCommon::Input_GetMouseWheel()
{
    return input_.WheelSum();
}

bool NRE_ImplCommon::Input_IsMouseOver()
{
    return input_.IsMouseOver();
}

bool NRE_ImplCommon::Input_IsMouseCaptured()
{
    return input_.IsCaptured();
}

bool NRE_ImplCommon::Input_KeyDown(int key)
{
    return input_.WentDown(key);
}

bool NRE_ImplCommon::Input_KeyUp(int key)
{
    return input_.WentUp(key);
}

int NRE_ImplCommon::Input_GetKey()
{
    return input_.LastKey();
}

int NRE_ImplCommon::Input_GetChar()
{
    return input_.LastChar();
}

bool NRE_ImplCommon::Input_GetEvent(nreInputEvent& event)
{
    return input_.NextEvent(event);
}

void NRE_ImplCommon::Input_SetSystemCursor(nreCursorHandle cursor)
{
    // The cursor is only stored; nothing here applies it.
    systemCursor_ = cursor;
}

void NRE_ImplCommon::Input_RequestTextInput(const nreRect& area)
{
    input_.RequestText(area);
}

void NRE_ImplCommon::ClearInput()
{
    input_.ClearFrame();
}
