/*
 * Tests class registration: script names as plain globals, bases declared with Base, member lookup
 * through every base level, virtual dispatch and pointer adjustment for a base at a non-zero
 * offset. It also covers late additions to classes and the errors for registration mistakes. The
 * fixture registers a widget/button hierarchy, a listener interface hierarchy and a screen
 * deriving from both, then free functions that take or return those pointers, so one object can be
 * handed out as one class and back as another. Tests set C++ objects as globals and check what
 * scripts see through Eval, or through the error text that Run returns.
 */
#include "BindingFixture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace ZAV;
using Lua::Testing::CBindingTest;

// A listener interface with a base of its own, and a screen that is a widget first and a
// listener second, so its listener part sits at a non-zero offset.
struct CListenerRoot {
    virtual ~CListenerRoot() = default;
    virtual std::string RootName() const { return "root"; }
    // Reachable from scripts only through IListenerRoot's read-only registration.
    int rootTag = 7;
};

struct CListener : CListenerRoot {
    virtual int OnEvent(int code) { return code + 1; }
    int ListenerTag() const { return listenerTag; }
    int listenerTag = 42;
};

// padding enlarges the widget part, which a screen lays out before its listener part.
struct CWidget : Lua::CLiveObject {
    virtual ~CWidget() = default;
    virtual std::string Kind() const { return "widget"; }
    std::string Name() const { return name; }
    std::string name = "unnamed";
    double padding[4] = {};
};

struct CButton : CWidget {
    std::string Kind() const override { return "button"; }
    std::string Caption() const { return "OK"; }
};

// Not registered: scripts see the nearest registered class.
struct CFancyButton : CButton {};

// Overrides OnEvent and records the code, so a test can see that the override ran on this object.
struct CScreen : CWidget, CListener {
    std::string Kind() const override { return "screen"; }
    int OnEvent(int code) override
    {
        lastEvent = code;
        return code * 10;
    }
    int lastEvent = 0;
};

} // namespace

// Listener interfaces hold no state of their own to outlive: the object behind one is a screen,
// whose handle tracks its liveness.
template <>
inline constexpr bool ZAV::Lua::kWithoutLiveness<CListenerRoot> = true;
template <>
inline constexpr bool ZAV::Lua::kWithoutLiveness<CListener> = true;

namespace {

// Registered without a constructor, so scripts can only use instances that C++ hands over.
struct CManager {
    int Count() const { return 3; }
};

// Registered as a method: its first parameter receives the object, and the virtual Kind call
// reaches the override.
std::string DescribeWidget(const CWidget& widget)
{
    return "described " + widget.Kind();
}

class ClassTest : public CBindingTest {
protected:
    ClassTest()
    {
        Lua::CClass<CWidget>(L, "CWidget")
            .Def("Kind", &CWidget::Kind)
            .Def("Name", &CWidget::Name)
            .Def("Describe", &DescribeWidget)
            .Property("name", &CWidget::name);
        // The script name deliberately differs from the C++ name, and tests must use it exactly.
        Lua::CClass<CButton>(L, "CButtonObject").Base<CWidget>().Def("Caption", &CButton::Caption);
        Lua::CClass<CListenerRoot>(L, "IListenerRoot")
            .Def("RootName", &CListenerRoot::RootName)
            .ReadOnly("rootTag", &CListenerRoot::rootTag);
        Lua::CClass<CListener>(L, "IListener")
            .Base<CListenerRoot>()
            .Def("OnEvent", &CListener::OnEvent)
            .Def("ListenerTag", &CListener::ListenerTag);
        // Declares both bases and no members of its own, so every call on a screen is found
        // through a base.
        Lua::CClass<CScreen>(L, "CScreenObject").Base<CWidget>().Base<CListener>();
        Lua::CClass<CManager>(L, "CManager").Def("Count", &CManager::Count);

        Lua::Function(L, "AsWidget", [](CWidget* widget) { return widget; });
        // Converting to CListener* moves the address to the listener part, so this returns a
        // different address than it got.
        Lua::Function(L, "AsListener", [](CScreen* screen) { return static_cast<CListener*>(screen); });
        // Returns the address it received as a number, so a test can compare it with the
        // static_cast's result.
        Lua::Function(L, "ListenerAddress", [](CListener* listener) {
            return static_cast<double>(reinterpret_cast<std::uintptr_t>(listener));
        });
    }
};

TEST_F(ClassTest, ClassesAndFunctionsArePlainGlobalsWithExactSpellings)
{
    EXPECT_EQ(Eval<std::string>("type(CWidget)"), "table");
    EXPECT_EQ(Eval<std::string>("type(CButtonObject)"), "table");
    EXPECT_EQ(Eval<std::string>("type(AsWidget)"), "function");
    // rawget bypasses any __index on _G, showing the class table is a real global.
    EXPECT_EQ(Eval<std::string>("type(rawget(_G, 'CScreenObject'))"), "table");
}

TEST_F(ClassTest, ListenerBaseAtNonZeroOffsetGetsItsOwnThis)
{
    CScreen screen;
    // Precondition: the listener part must start away from the object's start, or the test below
    // proves nothing.
    ASSERT_NE(static_cast<void*>(static_cast<CListener*>(&screen)), static_cast<void*>(&screen));
    Lua::SetGlobal(L, "screen", &screen);

    EXPECT_EQ(Eval<int>("screen:ListenerTag()"), 42);
    // The address that arrives equals the static_cast's, so the binding applied the same offset.
    EXPECT_EQ(Eval<double>("ListenerAddress(screen)"),
              static_cast<double>(reinterpret_cast<std::uintptr_t>(static_cast<CListener*>(&screen))));
    // The override gives 4 * 10 = 40 and records 4 on this screen.
    EXPECT_EQ(Eval<int>("screen:OnEvent(4)"), 40);
    EXPECT_EQ(screen.lastEvent, 4);
}

TEST_F(ClassTest, MembersOfEveryLevelAreFoundThroughTheBases)
{
    CScreen screen;
    screen.name = "menu";
    Lua::SetGlobal(L, "screen", &screen);

    EXPECT_EQ(Eval<std::string>("screen:RootName()"), "root");
    // rootTag is two base levels up: CScreen, then CListener, then CListenerRoot.
    EXPECT_EQ(Eval<int>("screen.rootTag"), 7);
    EXPECT_EQ(Eval<std::string>("screen:Name()"), "menu");
    EXPECT_EQ(Eval<std::string>("screen.name"), "menu");
}

TEST_F(ClassTest, VirtualCallsReachTheOverride)
{
    CScreen screen;
    CButton button;
    Lua::SetGlobal(L, "screen", &screen);
    Lua::SetGlobal(L, "button", &button);

    EXPECT_EQ(Eval<std::string>("screen:Kind()"), "screen");
    EXPECT_EQ(Eval<std::string>("button:Describe()"), "described button");
}

TEST_F(ClassTest, PointerArrivesAsItsMostDerivedRegisteredClass)
{
    CButton button;
    CFancyButton fancy;
    // Set through a CWidget* yet usable as CButtonObject, so a pointer arrives as its most derived
    // registered class.
    Lua::SetGlobal(L, "widget", static_cast<CWidget*>(&button));
    Lua::SetGlobal(L, "fancy", static_cast<CWidget*>(&fancy));
    CScreen screen;
    Lua::SetGlobal(L, "listener", static_cast<CListener*>(&screen));

    EXPECT_EQ(Eval<std::string>("widget:Caption()"), "OK");
    EXPECT_EQ(Eval<std::string>("AsWidget(widget):Caption()"), "OK");
    // CFancyButton has no registration, so it arrives as the nearest registered class,
    // CButtonObject.
    EXPECT_EQ(Eval<std::string>("fancy:Caption()"), "OK");
    // Even arriving through the offset listener pointer, the object is seen as a screen.
    EXPECT_EQ(Eval<std::string>("listener:Kind()"), "screen");
}

TEST_F(ClassTest, DerivedHandleIsAcceptedWhereABaseIsExpected)
{
    CScreen screen;
    Lua::SetGlobal(L, "screen", &screen);

    EXPECT_EQ(Eval<std::string>("AsWidget(screen):Kind()"), "screen");
    // Passing the screen out as a listener gives back the same handle, not a second one.
    EXPECT_EQ(Eval<bool>("rawequal(AsListener(screen), screen)"), true);
}

TEST_F(ClassTest, ClassWithoutConstructorCannotBeMadeByScripts)
{
    // Calling a class table without a constructor is a script error naming the class. Instances
    // set from C++ still work.
    EXPECT_NE(Run("local m = CManager()").find("CManager has no script constructor"), std::string::npos);
    CManager manager;
    Lua::SetGlobal(L, "manager", &manager);
    EXPECT_EQ(Eval<int>("manager:Count()"), 3);
}

TEST_F(ClassTest, MethodsAreReachableThroughTheClassTable)
{
    CButton button;
    Lua::SetGlobal(L, "button", &button);
    EXPECT_EQ(Eval<std::string>("CButtonObject.Kind(button)"), "button");
    // Methods can be reached through the class table, but properties cannot: CWidget.name is nil.
    EXPECT_EQ(Eval<bool>("CWidget.name == nil"), true);
}

TEST_F(ClassTest, MethodAddedToABaseLaterReachesItsDerivedClasses)
{
    CButton button;
    Lua::SetGlobal(L, "button", &button);
    // Registering an existing class under its name again adds to it, and derived classes see the
    // new method without registering again.
    Lua::CClass<CWidget>(L, "CWidget").Def("Late", [](const CWidget&) { return 5; });
    EXPECT_EQ(Eval<int>("button:Late()"), 5);
}

TEST_F(ClassTest, BaseAddedAfterACallReachesTheClassAndItsDerivedClasses)
{
    // The tag sits after the widget part, so a stale or missing cast reads the wrong field.
    struct CTagged {
        int tag = 9;
    };
    struct CPanel : CWidget, CTagged {};
    struct CBigPanel : CPanel {};
    Lua::CClass<CTagged>(L, "CTagged");
    // CPanel starts with CWidget as its only base, so neither panel converts to CTagged and TagOf
    // finds no overload.
    Lua::CClass<CPanel>(L, "CPanel").Base<CWidget>();
    Lua::CClass<CBigPanel>(L, "CBigPanel").Base<CPanel>();
    Lua::Function(L, "TagOf", [](const CTagged& tagged) { return tagged.tag; });
    CPanel panel;
    CBigPanel bigPanel;
    Lua::SetGlobal(L, "panel", &panel);
    Lua::SetGlobal(L, "bigPanel", &bigPanel);
    for (const char* call : {"TagOf(panel)", "TagOf(bigPanel)"})
        EXPECT_NE(Run(call).find("no overload of 'TagOf'"), std::string::npos) << call;

    // Adding the base later reaches both CPanel and CBigPanel, which derives from it.
    Lua::CClass<CPanel>(L, "CPanel").Base<CTagged>();
    EXPECT_EQ(Eval<int>("TagOf(panel)"), 9);
    EXPECT_EQ(Eval<int>("TagOf(bigPanel)"), 9);
}

TEST_F(ClassTest, OwnMethodHidesTheBaseMethodOfTheSameName)
{
    // Only the button's lookup changes; a plain widget still finds the base Name.
    Lua::CClass<CButton>(L, "CButtonObject").Def("Name", [](const CButton&) { return std::string("own"); });
    CButton button;
    CWidget widget;
    Lua::SetGlobal(L, "button", &button);
    Lua::SetGlobal(L, "widget", &widget);
    EXPECT_EQ(Eval<std::string>("button:Name()"), "own");
    EXPECT_EQ(Eval<std::string>("widget:Name()"), "unnamed");
}

TEST_F(ClassTest, RegistrationMistakesAreBindingErrors)
{
    struct CLonely {};
    struct CChild : CLonely {};
    // Each call makes one mistake: a base that is not registered, a script name already used by
    // another type, a registered type under a second name, a function name taken by a class, a
    // reserved metamethod name, and opening the binding twice on one state.
    EXPECT_THROW(Lua::CClass<CChild>(L, "CChild").Base<CLonely>(), Lua::CBindingError);
    EXPECT_THROW(Lua::CClass<CLonely>(L, "CWidget"), Lua::CBindingError);
    EXPECT_THROW(Lua::CClass<CWidget>(L, "COtherName"), Lua::CBindingError);
    EXPECT_THROW(Lua::Function(L, "CWidget", [] {}), Lua::CBindingError);
    EXPECT_THROW(Lua::CClass<CLonely>(L, "CLonely").Def("__gc", [](CLonely&) {}), Lua::CBindingError);
    EXPECT_THROW(Lua::Open(L), Lua::CBindingError);
}

TEST_F(ClassTest, PushingAnUnregisteredTypeFromABoundFunctionIsAScriptError)
{
    struct CUnknown {};
    // Static, so the returned pointer stays valid. The failure is raised when the result is
    // pushed, with the call already inside the script.
    static CUnknown unknown;
    Lua::Function(L, "Unknown", [] { return &unknown; });
    EXPECT_NE(Run("Unknown()").find("has no script class"), std::string::npos);
}

} // namespace
