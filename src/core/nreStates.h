#pragma once

// Identifiers of the instance states read and written through NRE::System_SetState* and
// NRE::System_GetState*. Each value type has its own numbering; a value outside the list is a
// failed check with a neutral result.

enum class nreBoolState : int {
    Windowed = 0,
    TextureFilter = 1,
    DontSuspend = 2,
    HideMouse = 3,
    AspectRatioCorrection = 4,
    DebugQuadOutlines = 5,
    AspectRatioDiffers = 6,
    TopMost = 7,
};

enum class nreIntState : int {
    WindowWidth = 0,
    WindowHeight = 1,
    ScreenBpp = 2,
    DisplayWidth = 3,
    DisplayHeight = 4,
    Fps = 5,
    TextureAddressMode = 6,
    VirtualWidth = 7,
    VirtualHeight = 8,
};

enum class nreStringState : int {
    Icon = 0,
    Title = 1,
};

enum class nreHwndState : int {
    Window = 0,
    ParentWindow = 1,
};

enum class nreWStringState : int {
    IniFile = 0,
};

enum class nreListenerState : int {
    Listener = 0,
};
