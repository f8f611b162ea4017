/*
 * Builds the GL widget rig. The constructor writes the box font and its page picture into the temp
 * folder. Only if the GL platform came up does it make a resource manager over that platform and
 * hand it to the animation services. The destructor undoes both, with the objects going first.
 */
#include "WidgetGLRig.h"

#include "WidgetTestRig.h"

#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Object/ObjectManager.h"
#include "support/TestResourceHooks.h"

#include <cstdlib>

namespace ZAV::Test {

CWidgetGLRig::CWidgetGLRig(int width, int height) : gl(width, height)
{
    folder.Write("box.fnt", BoxFontDescriptor("box_0.png"));
    folder.Write("box_0.png", SolidPicture(32, 32, 0xFFFFFFFFu));
    if (!gl.Failure().empty())
        return;
    resources = std::make_unique<CResourceManager>(gl.Nre(), TestResourceHooks());
    SAnimationServices services;
    services.resources = resources.get();
    SetAnimationServices(services);
}

CWidgetGLRig::~CWidgetGLRig()
{
    // The objects go first: they hold fonts and animations of the resource manager.
    engine.manager.reset();
    // Cleared once no object is left, so nothing alive still reaches the resource manager; the
    // members then go in reverse order, engine before resources.
    SetAnimationServices({});
}

void CWidgetGLRig::Frame()
{
    engine.manager->Update(1.0f / 60.0f);
    gl.ObjectsFrame(*engine.manager);
}

CAnimation* CWidgetGLRig::Picture(const std::string& name, int width, int height, uint32_t argb)
{
    folder.Write(name, SolidPicture(width, height, argb));
    return CreateAnimationByPath(*resources, folder.Path() / name);
}

// Compares only the three low bytes and ignores alpha, each within 2. For example, 0xFF102030 and
// 0x00121F30 are near: the bytes differ by 0, 1 and 2.
bool CWidgetGLRig::Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

} // namespace ZAV::Test
