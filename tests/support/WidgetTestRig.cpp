#include "support/WidgetTestRig.h"

#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/WidgetObject.h"
#include "support/ImageFixtures.h"

#include <sstream>

namespace ZAV::Test {

namespace {

std::string CharLine(int code, int x, int y, int width, int height, int yoffset, int advance)
{
    std::ostringstream line;
    line << "char id=" << code << " x=" << x << " y=" << y << " width=" << width << " height=" << height
         << " xoffset=0 yoffset=" << yoffset << " xadvance=" << advance << " page=0 chnl=15\n";
    return line.str();
}

} // namespace

std::string BoxFontDescriptor(const std::string& pageFile)
{
    const int cjk[] = {0x4E00, 0x4E8C, 0x4E09, 0x3001, 0x3002, 0x300C, 0x300D};
    std::string chars;
    int count = 0;
    chars += CharLine(' ', 0, 0, 0, 0, 0, static_cast<int>(kBoxSpaceAdvance));
    ++count;
    for (int code = 33; code < 127; ++code, ++count)
        chars += CharLine(code, 0, 0, static_cast<int>(kBoxGlyphWidth), static_cast<int>(kBoxGlyphHeight),
                          static_cast<int>(kBoxGlyphTop), static_cast<int>(kBoxAdvance));
    for (const int code : cjk) {
        chars += CharLine(code, 0, 0, 20, 20, 0, static_cast<int>(kBoxCjkAdvance));
        ++count;
    }
    return "info face=\"Boxes\" size=16 bold=0 italic=0\n"
           "common lineHeight=" + std::to_string(kBoxLineHeight) + " base=16 scaleW=32 scaleH=32 pages=1 packed=0\n"
           "page id=0 file=\"" + pageFile + "\"\n"
           "chars count=" + std::to_string(count) + "\n" + chars;
}

std::string SolidPicture(int width, int height, uint32_t argb)
{
    return ImageFixtures::AsString(ImageFixtures::EncodeArgbPNG(
        width, height, std::vector<uint32_t>(static_cast<std::size_t>(width * height), argb)));
}

CWidgetRig::CWidgetRig()
{
    folder.Write("box.fnt", BoxFontDescriptor("box_0.png"));
    folder.Write("box_0.png", SolidPicture(32, 32, 0xFFFFFFFFu));
    SResourceManagerHooks hooks;
    hooks.availableMemoryMiB = [] { return std::optional<float>(); };
    hooks.startLoader = false;
    resources = std::make_unique<CResourceManager>(nre, hooks);
    SAnimationServices services;
    services.resources = resources.get();
    SetAnimationServices(services);
}

CWidgetRig::~CWidgetRig()
{
    // The objects go first: they hold fonts and animations of the resource manager.
    engine.manager.reset();
    SetAnimationServices({});
}

void CWidgetRig::Frame(float dt)
{
    engine.manager->Update(dt);
    nre.EndInputFrame();
}

void CWidgetRig::MoveMouse(float x, float y)
{
    engine.mouseX = x;
    engine.mouseY = y;
}

CAnimation* CWidgetRig::Picture(const std::string& name, int width, int height, uint32_t argb)
{
    folder.Write(name, SolidPicture(width, height, argb));
    return CreateAnimationByPath(*resources, FS::ToPath(name));
}

CAnimation* CWidgetRig::HalfPicture(const std::string& name, int width, int height, uint32_t argb)
{
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height), 0u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = argb;
    folder.Write(name, ImageFixtures::AsString(ImageFixtures::EncodeArgbPNG(width, height, pixels)));
    return CreateAnimationByPath(*resources, FS::ToPath(name));
}

void CRecordingWidgetListener::OnBeforeSendWidgetAction(CWidgetObject* widget)
{
    Record("before:" + widget->GetName());
}

void CRecordingWidgetListener::OnAfterSendWidgetAction(CWidgetObject* widget)
{
    Record("after:" + widget->GetName());
}

void CRecordingWidgetListener::OnWidgetMouseEnter(CWidgetObject* widget)
{
    Record("enter:" + widget->GetName());
}

void CRecordingWidgetListener::OnWidgetMouseLeave(CWidgetObject* widget)
{
    Record("leave:" + widget->GetName());
}

void CRecordingWidgetListener::OnButtonPress(CButtonObject* button)
{
    Record("press:" + button->GetName());
}

void CRecordingWidgetListener::OnButtonDepress(CButtonObject* button)
{
    Record("depress:" + button->GetName());
}

void CRecordingWidgetListener::OnButtonMouseEnter(CButtonObject* button)
{
    Record("buttonEnter:" + button->GetName());
}

void CRecordingWidgetListener::OnButtonMouseLeave(CButtonObject* button)
{
    Record("buttonLeave:" + button->GetName());
}

void CRecordingWidgetListener::Record(const std::string& event)
{
    events_.push_back(event);
    if (sink)
        sink(event);
}

std::string CRecordingWidgetListener::Take()
{
    std::string text;
    for (const std::string& event : events_)
        text += (text.empty() ? "" : " ") + event;
    events_.clear();
    return text;
}

} // namespace ZAV::Test
