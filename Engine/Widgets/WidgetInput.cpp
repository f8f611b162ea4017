#include "Engine/Widgets/WidgetInput.h"

#include "core/NRE.h"
#include "core/NRE_Instance.h"

namespace ZAV {

bool IsKeyWentDown(int key)
{
    NRE* platform = NRE_GetInstance();
    return platform && platform->Input_KeyDown(key);
}

bool IsKeyWentUp(int key)
{
    NRE* platform = NRE_GetInstance();
    return platform && platform->Input_KeyUp(key);
}

bool IsKeyHeld(int key)
{
    NRE* platform = NRE_GetInstance();
    return platform && platform->Input_GetKeyState(key);
}

} // namespace ZAV
