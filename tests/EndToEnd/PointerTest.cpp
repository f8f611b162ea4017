// The real program under the X server's pointer: the hover of an object ends however the object
// stops being under the pointer, also when the pointer itself never moves.
#include "GameProcess.h"

#include "support/FixtureApplication.h"
#include "support/ImageFixtures.h"
#include "support/TestDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using Test::CGameProcess;

// A screen with a registered object in the middle of the virtual screen, 200 x 200, and a widget
// near its top left corner; their hover goes to "events.txt" as "enter <name>" and "leave <name>".
const std::string kHoverGame = Test::FixtureApplicationScript(R"(
local frames = 0
function App:StartApplication()
    local screen = CreateScriptedScreen("HoverScreen", "assets/Scripts/HoverScreen.lua")
    screen:ScreenShow()
    GM:SetCurrentScreen(screen)
end
function App:OnUpdate(dt)
    frames = frames + 1
    if frames == 3 then event("frames") end
end
)");

constexpr const char* kHoverScreen = R"(
HoverScreen = {}
HoverScreen.__index = HoverScreen
setmetatable(HoverScreen, {
    __call = function(class, className, screen)
        screen:CreateObject("Spot", CreateAnimationByPathStr("assets/pics/spot.png"), SCR_W / 2, SCR_H / 2, 1, 0,
            50, 50)
        local pad = CreateWidget(screen)
        pad:SetName("Pad")
        pad:SetRect(100, 100, 200, 100)
        return setmetatable({ pad = pad }, class)
    end,
})
local function event(text)
    local file = io.open("events.txt", "a")
    file:write(text, "\n")
    file:close()
end
local function nothing() end
for _, name in ipairs({"OnShow", "OnHide", "OnGainFocus", "OnLostFocus", "OnDestroy", "OnUpdate",
        "OnMouseMove", "OnUpdateCursorOverObject", "OnObjectMouseDown", "OnObjectMouseUp",
        "OnObjectRightMouseDown", "OnObjectRightMouseUp", "OnMouseDown", "OnMouseUp", "OnRightMouseDown",
        "OnRightMouseUp", "OnMouseWheelRotate", "OnBeforeSendWidgetAction", "OnAfterSendWidgetAction", "OnButtonPress", "OnButtonDepress",
        "OnButtonMouseEnter", "OnButtonMouseLeave"}) do
    HoverScreen[name] = nothing
end
function HoverScreen:OnObjectMouseEnter(object) event("enter " .. object:GetName()) end
function HoverScreen:OnObjectMouseLeave(object) event("leave " .. object:GetName()) end
function HoverScreen:OnWidgetMouseEnter(widget) event("enter " .. widget:GetName()) end
function HoverScreen:OnWidgetMouseLeave(widget) event("leave " .. widget:GetName()) end
function HoverScreen:MouseCallbacksAllowed() return true end
function HoverScreen:CanUpdateCursorOverObject(name) return true end
)";

std::string SpotPng()
{
    const ImageFixtures::Bytes bytes = ImageFixtures::EncodeArgbPNG(4, 4, std::vector<uint32_t>(16, 0xFF20A040));
    return std::string(bytes.begin(), bytes.end());
}

// A window of another program over the whole screen that no window manager places: a menu's or
// a notification's kind, shown over the game under a pointer that does not move.
class CCoveringWindow {
public:
    CCoveringWindow() : display_(XOpenDisplay(nullptr)) {}
    ~CCoveringWindow()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    CCoveringWindow(const CCoveringWindow&) = delete;
    CCoveringWindow& operator=(const CCoveringWindow&) = delete;

    bool Show()
    {
        if (display_ == nullptr)
            return false;
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        const int screen = DefaultScreen(display_);
        window_ = XCreateWindow(display_, RootWindow(display_, screen), 0, 0,
                                static_cast<unsigned>(DisplayWidth(display_, screen)),
                                static_cast<unsigned>(DisplayHeight(display_, screen)), 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(display_, window_);
        XSync(display_, False);
        return true;
    }

    void Hide()
    {
        XUnmapWindow(display_, window_);
        XSync(display_, False);
    }

private:
    Display* display_;
    Window window_ = 0;
};

// The game's window goes under another one and comes back with the pointer at rest over an
// object or a widget: it is left when the window goes under, and entered again when it comes
// back, each once, where the hover lasted until the pointer next moved.
TEST(Pointer, AWindowShownOverTheGameUnderARestingPointerEndsTheHoverAndItsGoingStartsItAgain)
{
    ZAV_REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        int x; // a point of the game's 1366 x 768 virtual screen
        int y;
    };
    const Case cases[] = {{"Spot", 683, 384}, {"Pad", 200, 150}};
    CGameProcess game(ZAV_TEST_PROGRAM);
    game.Write("assets/Scripts/ApplicationManager.lua", kHoverGame);
    game.Write("assets/Scripts/HoverScreen.lua", kHoverScreen);
    game.Write("assets/pics/spot.png", SpotPng());
    game.Start();
    ASSERT_TRUE(game.WaitForEvent("frames")) << game.LogText() << game.ErrorOutput();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string entered = std::string("enter ") + c.name;
        const std::string left = std::string("leave ") + c.name;
        const auto hover = [&] {
            std::vector<std::string> events = game.Events();
            std::erase_if(events, [&](const std::string& event) { return event != entered && event != left; });
            return events;
        };
        ASSERT_TRUE(game.MovePointerTo(c.x, c.y));
        ASSERT_TRUE(game.WaitForEvent(entered)) << testing::PrintToString(game.Events());

        CCoveringWindow cover;
        ASSERT_TRUE(cover.Show());
        ASSERT_TRUE(game.WaitForEvent(left)) << testing::PrintToString(game.Events());
        cover.Hide();
        EXPECT_TRUE(ZAV::Test::WaitUntil([&] { return hover().size() == 3; }, CGameProcess::kPatience));
        EXPECT_EQ(hover(), (std::vector<std::string>{entered, left, entered}));
    }
}

} // namespace
} // namespace ZAV
