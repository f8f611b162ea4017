/*
 * Tests overload resolution for free functions registered several times under one name, and how
 * Lua values convert to C++ parameter types. The fixture registers a Base, Derived and MoreDerived
 * chain plus an unrelated Other class. It then adds ten `Pick` overloads that each return a tag
 * naming themselves, two `Ambiguous` overloads that match the same calls equally well, and
 * single-parameter helpers that return their converted argument as a double or bool. Tests check
 * which overload is chosen, the text of no-match and ambiguity errors, and that a registration a
 * present overload already covers is refused. They also check number wrapping and rounding, zero
 * bytes inside strings, and strict Lua type matching.
 */
#include "BindingFixture.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace ZAV;
using Lua::Testing::CBindingTest;

struct CBase {
    virtual ~CBase() = default;
};
struct CDerived : CBase {};
struct CMoreDerived : CDerived {};
struct COther {};

enum class EMode { Off = 0, On = 1, Blink = 2 };

class OverloadSetTest : public CBindingTest {
protected:
    OverloadSetTest()
    {
        Lua::CClass<CBase>(L, "Base").Constructor<>();
        Lua::CClass<CDerived>(L, "Derived").Base<CBase>().Constructor<>();
        Lua::CClass<CMoreDerived>(L, "MoreDerived").Base<CDerived>().Constructor<>();
        Lua::CClass<COther>(L, "Other").Constructor<>();

        Lua::Function(L, "Pick", [] { return std::string("none"); });
        Lua::Function(L, "Pick", [](int) { return std::string("number"); });
        Lua::Function(L, "Pick", [](const std::string&) { return std::string("string"); });
        Lua::Function(L, "Pick", [](bool) { return std::string("bool"); });
        // `CBase&` and `const CDerived&` both accept a MoreDerived, and the case table expects the
        // nearer base, "derived", to win.
        Lua::Function(L, "Pick", [](CBase&) { return std::string("base"); });
        Lua::Function(L, "Pick", [](const CDerived&) { return std::string("derived"); });
        // A pointer parameter also accepts nil, so `Pick(nil)` lands here.
        Lua::Function(L, "Pick", [](COther*) { return std::string("other or nil"); });
        Lua::Function(L, "Pick", [](int, int) { return std::string("two numbers"); });
        // `Lua::CRef` accepts any value, nil and tables included, but `Pick('a', 2)` prefers the
        // exact `int` overload below it.
        Lua::Function(L, "Pick", [](const char*, Lua::CRef) { return std::string("string and any"); });
        Lua::Function(L, "Pick", [](const char*, int) { return std::string("string and number"); });

        // For `(number, number)` each overload has one exact slot and one any-slot, so neither
        // ranks above the other.
        Lua::Function(L, "Ambiguous", [](int, Lua::CRef) {});
        Lua::Function(L, "Ambiguous", [](Lua::CRef, int) {});

        Lua::Function(L, "ToInt", [](int value) { return static_cast<double>(value); });
        Lua::Function(L, "ToUnsigned", [](unsigned value) { return static_cast<double>(value); });
        Lua::Function(L, "ToShort", [](short value) { return static_cast<double>(value); });
        Lua::Function(L, "ToInt64", [](std::int64_t value) { return static_cast<double>(value); });
        // Returns a bool instead of the value, since a double cannot hold 2^64 - 1 exactly and
        // would round it to 2^64.
        Lua::Function(L, "ToUint64", [](std::uint64_t value) { return value == 0xFFFFFFFFFFFFFFFFULL; });
        Lua::Function(L, "ToFloat", [](float value) { return static_cast<double>(value); });
        Lua::Function(L, "ToEnum", [](EMode mode) { return mode == EMode::Blink ? 1.0 : 0.0; });
        Lua::Function(L, "Length", [](const std::string& text) { return text.size(); });
        Lua::Function(L, "ViewLength", [](std::string_view text) { return text.size(); });
        Lua::Function(L, "CLength", [](const char* text) { return std::string_view(text).size(); });
        Lua::Function(L, "Flag", [](bool flag) { return flag; });
        Lua::Function(L, "Echo", [](const std::string& text) { return text; });
    }
};

TEST_F(OverloadSetTest, ChoosesTheOverloadByArgumentCountAndType)
{
    struct SCase {
        const char* call;
        const char* chosen;
    };
    const SCase cases[] = {
        {"Pick()", "none"},
        {"Pick(1)", "number"},
        {"Pick(0.5)", "number"},
        {"Pick('1')", "string"},
        {"Pick(false)", "bool"},
        {"Pick(Base())", "base"},
        {"Pick(Derived())", "derived"},
        {"Pick(MoreDerived())", "derived"},
        {"Pick(Other())", "other or nil"},
        {"Pick(nil)", "other or nil"},
        {"Pick(1, 2)", "two numbers"},
        {"Pick('a', 2)", "string and number"},
        {"Pick('a', {})", "string and any"},
        {"Pick('a', nil)", "string and any"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Eval<std::string>(c.call), c.chosen) << c.call;
    }
}

TEST_F(OverloadSetTest, NoMatchingOverloadIsAScriptErrorNamingTheCandidates)
{
    struct SCase {
        const char* call;
        const char* arguments;
    };
    const SCase cases[] = {
        {"Pick(1, 2, 3)", "(number, number, number)"},
        {"Pick({})", "(table)"},
        {"Pick(2, 'x')", "(number, string)"},
        {"Pick(print)", "(function)"},
    };
    for (const SCase& c : cases) {
        const std::string error = Run(c.call);
        // The error names the actual Lua argument types, then lists the candidate signatures in
        // their registered form, e.g. `COther*` appears as "Other or nil".
        EXPECT_NE(error.find(std::string("no overload of 'Pick' takes ") + c.arguments), std::string::npos)
            << error;
        EXPECT_NE(error.find("Pick(int, int)"), std::string::npos) << error;
        EXPECT_NE(error.find("Pick(Base)"), std::string::npos) << error;
        EXPECT_NE(error.find("Pick(Other or nil)"), std::string::npos) << error;
    }
}

TEST_F(OverloadSetTest, EquallyGoodOverloadsAreAnAmbiguityError)
{
    const std::string error = Run("Ambiguous(1, 2)");
    EXPECT_NE(error.find("ambiguous call of 'Ambiguous' with (number, number)"), std::string::npos) << error;
    EXPECT_NE(error.find("Ambiguous(int, any)"), std::string::npos) << error;
    EXPECT_NE(error.find("Ambiguous(any, int)"), std::string::npos) << error;
}

TEST_F(OverloadSetTest, OverloadAlikeForEveryCallIsRefusedAtRegistration)
{
    struct SCase {
        const char* name;
        std::function<void()> registerSecond;
    };
    // Each second registration takes what an overload registered above already takes.
    const SCase cases[] = {
        {"the same signature again", [&] { Lua::Function(L, "Pick", [](int, int) { return std::string(); }); }},
        {"another number type", [&] { Lua::Function(L, "Pick", [](float) { return std::string(); }); }},
        {"another string type", [&] { Lua::Function(L, "Pick", [](std::string_view) { return std::string(); }); }},
        {"a reference instead of a value",
         [&] { Lua::Function(L, "Pick", [](const CBase&) { return std::string(); }); }},
        {"a calling state added",
         [&] { Lua::Function(L, "Pick", [](lua_State*, bool) { return std::string(); }); }},
        {"a constructor", [&] { Lua::CClass<CBase>(L, "Base").Constructor<>(); }},
        {"a method",
         [&] {
             // The first `Tag` is accepted; the second differs only in constness of the object
             // parameter, and that pair is what must throw.
             Lua::CClass<COther>(L, "Other").Def("Tag", [](const COther&) { return 1; });
             Lua::CClass<COther>(L, "Other").Def("Tag", [](COther&) { return 2; });
         }},
    };
    for (const SCase& c : cases) {
        try {
            c.registerSecond();
            // Reached only if no `CBindingError` was thrown, which marks the case as failed.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Lua::CBindingError& error) {
            EXPECT_NE(std::string(error.what()).find("registered twice"), std::string::npos) << error.what();
        }
    }
    // Overloads that differ for some call stay welcome.
    EXPECT_NO_THROW(Lua::Function(L, "Pick", [](COther&) { return std::string("other"); }));
    // A `shared_ptr` parameter differs from `CBase&` for some call, so it is welcome. The next
    // line checks that the refused registrations left the existing overloads resolvable.
    EXPECT_NO_THROW(Lua::Function(L, "Pick", [](std::shared_ptr<CBase>) { return std::string("shared"); }));
    EXPECT_EQ(Eval<std::string>("Pick(2, 3)"), "two numbers");
}

TEST_F(OverloadSetTest, NumbersConvertToEveryArithmeticTypeAndEnums)
{
    struct SCase {
        const char* call;
        double expected;
    };
    const SCase cases[] = {
        {"ToInt(0xFFFFFFFF)", -1.0},
        {"ToInt(3.9)", 3.0},
        {"ToInt(-3.9)", -3.0},
        {"ToInt(2^32 + 5)", 5.0},
        {"ToInt(0/0)", 0.0},
        {"ToUnsigned(-1)", 4294967295.0},
        {"ToShort(65537)", 1.0},
        {"ToInt64(2^40)", 1099511627776.0},
        {"ToInt64(-2^40)", -1099511627776.0},
        {"ToFloat(0.5)", 0.5},
        {"ToFloat(1e300)", std::numeric_limits<double>::infinity()},
        {"ToFloat(-1e300)", -std::numeric_limits<double>::infinity()},
        // Too near 0 for a float, a number stays on its side of 0.
        {"ToFloat(1e-310)", std::numeric_limits<float>::denorm_min()},
        {"ToFloat(1e-46)", std::numeric_limits<float>::denorm_min()},
        {"ToFloat(-1e-310)", -std::numeric_limits<float>::denorm_min()},
        {"ToFloat(0)", 0.0},
        {"ToEnum(2)", 1.0},
        {"ToEnum(1)", 0.0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Eval<double>(c.call), c.expected) << c.call;
    }
    // -1 wraps to all 64 bits set.
    EXPECT_TRUE(Eval<bool>("ToUint64(-1)"));
}

TEST_F(OverloadSetTest, StringsKeepTheirZeroBytesUnlessTakenAsCharPointers)
{
    // Lua strings carry their length, so `std::string` and `std::string_view` keep all 3 bytes; a
    // `const char*` stops at the zero byte and sees 1.
    EXPECT_EQ(Eval<double>("Length('a\\0b')"), 3.0);
    EXPECT_EQ(Eval<double>("ViewLength('a\\0b')"), 3.0);
    EXPECT_EQ(Eval<double>("CLength('a\\0b')"), 1.0);
    EXPECT_EQ(Eval<bool>("Echo('a\\0b') == 'a\\0b'"), true);
}

TEST_F(OverloadSetTest, ParametersAreStrictAboutTheirLuaType)
{
    EXPECT_TRUE(Eval<bool>("Flag(true)"));
    struct SCase {
        const char* call;
    };
    // No Lua-side coercion applies: a number is not a bool, nil is not false, and the string '12'
    // does not convert to int nor 12 to a string.
    const SCase rejected[] = {{"Flag(1)"}, {"Flag(nil)"}, {"Flag('true')"}, {"ToInt('12')"}, {"Length(12)"}};
    for (const SCase& c : rejected) {
        EXPECT_NE(Run(c.call).find("no overload"), std::string::npos) << c.call;
    }
}

TEST_F(OverloadSetTest, LuaStateParameterTakesNoScriptArgument)
{
    // The `lua_State*` parameter receives the calling state and takes no script argument. The
    // stack then holds only the one script argument, so the result is 1 + 10 = 11.
    Lua::Function(L, "Top", [](lua_State* state, int extra) { return lua_gettop(state) + extra; });
    EXPECT_EQ(Eval<int>("Top(10)"), 11);
}

} // namespace
