/*
 * Tests calls from C++ into script functions and methods by name. It checks that results are
 * converted to the requested C++ type, that a method gets its object first, that the stack is left
 * as it was, and that failures surface as C++ exceptions. The fixture zeroes the counters of three
 * process-wide callbacks and installs them: a pcall handler that prefixes the message, an error
 * counter and a cast-failure recorder. It then registers a widget class, C++ functions that throw
 * or call back into the script, and a script chunk of globals. Tests read those counters and
 * lua_gettop after each call.
 */
#include "BindingFixture.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

using namespace ZAV;
using Lua::Testing::CBindingTest;

// Registered with a script class so a pointer to it can go through a script function and come
// back.
struct CWidget {
    int id = 1;
};

// What the process-wide callbacks saw.
int handlerCalls = 0;
int errorCalls = 0;
// The address of the type_info the last failed conversion aimed at. It is null until a cast fails
// and is reset by each fixture.
const std::type_info* castFailedType = nullptr;

// Installed as the pcall handler. It counts itself and replaces the error at index 1 with
// "handled: " plus that error, so a test can tell from the message prefix that the handler ran.
// Returning 1 makes that string the handler's single result.
int PrefixingHandler(lua_State* L)
{
    ++handlerCalls;
    lua_pushfstring(L, "handled: %s", lua_tostring(L, 1));
    return 1;
}

// Counts calls to the error callback. Tests expect one per failed call and none when only a result
// conversion failed.
void CountError(lua_State*)
{
    ++errorCalls;
}

// Keeps only the address. type_info objects have static storage duration, so the pointer stays
// valid after the callback returns.
void RecordCastFailure(lua_State*, const std::type_info& type, const std::string&)
{
    castFailedType = &type;
}

// Tells whether a script error unwound the C++ frame that held it.
struct SSentinel {
    // The count rises only when the frame holding the sentinel is left with its destructors run.
    ~SSentinel() { ++unwound; }
    static inline int unwound = 0;
};

class CallTest : public CBindingTest {
protected:
    CallTest()
    {
        // These globals are process-wide and outlive each test, so they are zeroed before any call
        // can touch them.
        handlerCalls = 0;
        errorCalls = 0;
        castFailedType = nullptr;
        SSentinel::unwound = 0;
        // Each fixture installs the callbacks again, so every test starts with all three, even
        // after a test that cleared the pcall handler.
        Lua::SetPcallCallback(&PrefixingHandler);
        Lua::SetErrorCallback(&CountError);
        Lua::SetCastFailedCallback(&RecordCastFailure);

        Lua::CClass<CWidget>(L, "CWidget").Property("id", &CWidget::id);
        // One function throws a std::exception and the other an int. Together they cover a message
        // taken from what() and the "unknown C++ exception" text the error test expects.
        Lua::Function(L, "Throwing", []() -> int { throw std::runtime_error("engine refused"); });
        Lua::Function(L, "ThrowingOther", [] { throw 42; });
        // Calls the script function with plain lua_call, so an error raised inside it crosses this
        // C++ frame while the sentinel is alive.
        Lua::Function(L, "CallBack", [](lua_State* state, Lua::CRef function) {
            SSentinel sentinel;
            function.Push(state);
            lua_call(state, 0, 0);
        });
        // CountArguments uses select('#'), so trailing nils are counted. The app methods get self
        // through colon syntax. app.callable is a table with __call, so called as a method it
        // receives (table, app, n).
        Run(R"(
            function Add(a, b) return a + b end
            function Greet(name) return 'hello ' .. name end
            function IsPositive(n) return n > 0 end
            function Nothing() end
            function Fail() error('boom') end
            function Text() return 'text' end
            function Table() return {size = 3} end
            function Identity(value) return value end
            app = {count = 0}
            function app:OnUpdate(dt) self.count = self.count + dt; return self.count end
            app.callable = setmetatable({}, {__call = function(self, owner, n) return n * 2 end})
            function CountArguments(...) return select('#', ...) end
            function app:CountArguments(...) return select('#', ...) end
            function app:Arguments(...)
                local parts = {tostring(self == app)}
                for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
                return table.concat(parts, ",")
            end
            function app:SecondIsOptional(first, second) return second == nil end
        )");
    }
};

// Calls `function` with `count` arguments 1, 2, ...
template <std::size_t... I>
int CallWithArguments(lua_State* L, const char* function, std::index_sequence<I...>)
{
    // Expands the index pack into the arguments 1, 2, ..., N: index_sequence<0, 1, 2> gives
    // Call(L, function, 1, 2, 3).
    return Lua::Call<int>(L, function, static_cast<int>(I + 1)...);
}

// Same expansion for a method call, where the object is pushed before the numbers.
template <std::size_t... I>
int CallMethodWithArguments(const Lua::CRef& object, const char* method, std::index_sequence<I...>)
{
    return Lua::CallMethod<int>(object, method, static_cast<int>(I + 1)...);
}

TEST_F(CallTest, GlobalFunctionsAreCalledByNameWithConvertedResults)
{
    CWidget widget;
    EXPECT_EQ(Lua::Call<int>(L, "Add", 2, 3), 5);
    EXPECT_EQ(Lua::Call<double>(L, "Add", 0.5, 0.25), 0.75);
    EXPECT_EQ(Lua::Call<std::string>(L, "Greet", "world"), "hello world");
    EXPECT_TRUE(Lua::Call<bool>(L, "IsPositive", 3));
    // The pointer comes back as the same address after going through the script.
    EXPECT_EQ(Lua::Call<CWidget*>(L, "Identity", &widget), &widget);
    // The CRef result holds the table after the call, so it can still be indexed once the stack is
    // empty again.
    EXPECT_EQ(Lua::Call<Lua::CRef>(L, "Table")["size"].As<int>(), 3);
    EXPECT_NO_THROW(Lua::Call(L, "Nothing"));
    EXPECT_EQ(errorCalls, 0);
    // Function, arguments and results are all popped, even when the result is kept as a CRef.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallTest, MethodsOfScriptObjectsGetTheObjectFirst)
{
    const Lua::CRef app = Lua::Global(L, "app");
    // count starts at 0, so 0 + 0.5 gives 0.5. The next call adds 0.25, and reading through the
    // reference gives 0.75.
    EXPECT_EQ(Lua::CallMethod<double>(app, "OnUpdate", 0.5), 0.5);
    Lua::CallMethod(app, "OnUpdate", 0.25);
    EXPECT_EQ(app["count"].As<double>(), 0.75);
    // __call receives (callable, app, 21) and returns 21 * 2 = 42.
    EXPECT_EQ(Lua::CallMethod<int>(app, "callable", 21), 42);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallTest, MethodsGetTheirObjectOnceAndExactlyTheArgumentsGiven)
{
    const Lua::CRef app = Lua::Global(L, "app");
    struct SCase {
        const char* name;
        std::function<std::string()> call;
        const char* expected;
    };
    // Each case returns a string through std::function, so int, string and bool results fit one
    // table.
    const SCase cases[] = {
        {"no arguments", [&] { return std::to_string(Lua::CallMethod<int>(app, "CountArguments")); }, "0"},
        {"one argument", [&] { return std::to_string(Lua::CallMethod<int>(app, "CountArguments", 7)); }, "1"},
        {"a trailing nil counts",
         [&] { return std::to_string(Lua::CallMethod<int>(app, "CountArguments", 1, "two", nullptr)); }, "3"},
        {"self first, then each argument in order",
         [&] { return Lua::CallMethod<std::string>(app, "Arguments", 1, "two", true); }, "true,1,two,true"},
        {"an optional last parameter stays nil",
         [&] { return std::string(Lua::CallMethod<bool>(app, "SecondIsOptional", 1) ? "nil" : "set"); }, "nil"},
    };
    for (const SCase& c : cases) {
        // A nullptr argument becomes nil and still counts, giving 3. The Arguments case builds
        // "true" from self == app, then 1, two, true.
        EXPECT_EQ(c.call(), c.expected) << c.name;
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallTest, CallsWithManyArgumentsMakeRoomOnTheStackFirst)
{
    // More values than a fresh state's stack holds: without room made first they would be
    // written past its end.
    constexpr std::size_t kMany = 400;
    EXPECT_EQ(CallWithArguments(L, "CountArguments", std::make_index_sequence<kMany>()), static_cast<int>(kMany));
    // The method form also pushes the object, so the stack must take 400 numbers plus the object
    // and the method.
    EXPECT_EQ(CallMethodWithArguments(Lua::Global(L, "app"), "CountArguments", std::make_index_sequence<kMany>()),
              static_cast<int>(kMany));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(errorCalls, 0);
}

TEST_F(CallTest, CallWithoutRoomOnTheStackIsAFailedCall)
{
    // The stack of a state has a fixed ceiling (8000 values in this script version).
    constexpr int kFilled = 7995;
    // Grows the stack so it can hold the 7995 filler values. With the function and 20 arguments on
    // top, that is 7995 + 21 = 8016, past the ceiling.
    ASSERT_TRUE(lua_checkstack(L, kFilled));
    for (int i = 0; i < kFilled; ++i) {
        lua_pushinteger(L, i);
    }
    try {
        CallWithArguments(L, "CountArguments", std::make_index_sequence<20>());
        ADD_FAILURE() << "no failure";
    } catch (const Lua::CScriptError& error) {
        EXPECT_NE(std::string(error.what()).find("stack overflow"), std::string::npos) << error.what();
    }
    // A stack that cannot grow is treated like a failed call: the error callback runs once.
    EXPECT_EQ(errorCalls, 1);
    // The caller's filler values stay in place and nothing of the call is left above them.
    EXPECT_EQ(lua_gettop(L), kFilled);
    lua_settop(L, 0);
}

TEST_F(CallTest, ScriptErrorRunsTheHandlerThenTheErrorCallbackAndThrows)
{
    struct SCase {
        const char* function;
        const char* message;
    };
    // A script error, a call to an undefined global, a std::exception and a non-standard exception
    // all take the same handler, callback and throw path.
    const SCase cases[] = {
        {"Fail", "boom"},
        {"Missing", "attempt to call a nil value (global 'Missing')"},
        {"Throwing", "engine refused"},
        {"ThrowingOther", "unknown C++ exception"},
    };
    for (const SCase& c : cases) {
        handlerCalls = 0;
        errorCalls = 0;
        try {
            Lua::Call(L, c.function);
            ADD_FAILURE() << c.function << " did not fail";
        } catch (const Lua::CScriptError& error) {
            const std::string message = error.what();
            // rfind with position 0 checks that the message starts with the handler's prefix.
            EXPECT_EQ(message.rfind("handled: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        EXPECT_EQ(handlerCalls, 1) << c.function;
        EXPECT_EQ(errorCalls, 1) << c.function;
        EXPECT_EQ(lua_gettop(L), 0) << c.function;
    }
}

TEST_F(CallTest, MissingMethodIsAScriptError)
{
    const Lua::CRef app = Lua::Global(L, "app");
    EXPECT_THROW(Lua::CallMethod(app, "OnMissing"), Lua::CScriptError);
    // A missing method runs the error callback like any other script error.
    EXPECT_EQ(errorCalls, 1);
}

TEST_F(CallTest, CppExceptionBecomesAScriptErrorTheScriptCanCatch)
{
    // The error made from the C++ exception is caught by pcall inside the script: the first result
    // is false and the second is the message.
    EXPECT_EQ(Eval<bool>("select(1, pcall(Throwing))"), false);
    const std::string message = Eval<std::string>("select(2, pcall(Throwing))");
    EXPECT_NE(message.find("engine refused"), std::string::npos) << message;
}

TEST_F(CallTest, ScriptErrorUnwindsTheCppFramesItCrosses)
{
    // The error raised in Fail is caught by the script's pcall after crossing CallBack's frame,
    // and the sentinel's destructor runs once.
    const std::string message = Eval<std::string>("select(2, pcall(CallBack, Fail))");
    EXPECT_NE(message.find("boom"), std::string::npos) << message;
    EXPECT_EQ(SSentinel::unwound, 1);
    // From C++ the same error surfaces as CScriptError, and the sentinel's destructor runs a
    // second time.
    EXPECT_THROW(Lua::Call(L, "CallBack", Lua::Global(L, "Fail")), Lua::CScriptError);
    EXPECT_EQ(SSentinel::unwound, 2);
}

TEST_F(CallTest, UnconvertibleResultRunsTheCastFailedCallbackWithTheType)
{
    try {
        Lua::Call<int>(L, "Text");
        ADD_FAILURE() << "no cast failure";
    } catch (const Lua::CCastError& error) {
        // The cast error names the function and the script type of what it returned.
        EXPECT_NE(std::string(error.what()).find("'Text' (string)"), std::string::npos) << error.what();
    }
    ASSERT_NE(castFailedType, nullptr);
    EXPECT_EQ(*castFailedType, typeid(int));

    // Add returns a number, not a widget handle, so castFailedType now points at CWidget*'s
    // type_info.
    EXPECT_THROW(Lua::Call<CWidget*>(L, "Add", 1, 2), Lua::CCastError);
    EXPECT_EQ(*castFailedType, typeid(CWidget*));
    // Nothing returns no value, which cannot become a bool. That is a cast error, not a script
    // error, so errorCalls stays 0.
    EXPECT_THROW(Lua::Call<bool>(L, "Nothing"), Lua::CCastError);
    EXPECT_EQ(errorCalls, 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallTest, WithoutAHandlerTheRawMessageComesThrough)
{
    // The handler is cleared for this test only, because the next fixture installs it again.
    Lua::SetPcallCallback(nullptr);
    try {
        Lua::Call(L, "Fail");
        ADD_FAILURE() << "no failure";
    } catch (const Lua::CScriptError& error) {
        EXPECT_NE(std::string(error.what()).find("boom"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("handled"), std::string::npos);
    }
}

} // namespace
