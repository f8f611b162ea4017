#pragma once

#include "Engine/Animation/Animation.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "support/GLPlatformRig.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::Test {

// Widgets drawn through the GL renderer under the display: the platform's window with a virtual
// screen of its size, a resource manager over it for fonts and pictures, the test's engine, and
// a folder holding the box font ("box.fnt", see WidgetTestRig.h).
class CWidgetGLRig {
public:
    CWidgetGLRig(int width, int height);
    ~CWidgetGLRig();

    // One update pass and one drawn frame, read back.
    void Frame();
    // A solid picture written into the folder, as an engine animation with its hot spot at the
    // centre; the caller (or a widget) owns it.
    CAnimation* Picture(const std::string& name, int width, int height, uint32_t argb);
    // Colours equal within the rounding of blending.
    static bool Near(uint32_t a, uint32_t b);

    CTempFolder folder;
    CLogCapture log;
    CGLPlatformRig gl;
    std::unique_ptr<CResourceManager> resources;
    CTestEngine engine;
};

} // namespace ZAV::Test
