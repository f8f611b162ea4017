#include "EngineFixture.h"

#include "Helpers/Log.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/Binding/Catalog.h"
#include "support/EnvironmentOverride.h"
#include "support/FreedMemory.h"
#include "support/ImageFixtures.h"
#include "support/ScriptTesting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ZAV {
namespace {

// A screen class, a scene class and the classes of a scene's inventory and task panel, all
// without an instance (the engine asks nothing of a screen whose instance is nil), and the global
// functions a scene asks; the scene's screen is kept in "sweepScene".
constexpr const char* kSweepScreens = R"(
function GetDefaultHoTasksNumber() return 3 end
function GetCurrentItemName() return "" end
function PlayHoTaskFindAnimation() return 0 end
function LSweepScreen(className, screen) return nil end
LInventory = LSweepScreen
LPanel = LSweepScreen
function SweepScene(className, screen)
    sweepScene = screen
    return nil
end
)";

// Calls every callable (and every class's constructor) with bad, destroyed and foreign arguments,
// each inside pcall. A method is called on every live object of the pool (most of them foreign to
// it), on nil and on a destroyed object. Values that no call could use well: nil, a negative
// number, NaN, a number beyond every range, an empty string, a table, a function, a destroyed
// picture and a live object of another class. The pool's objects lie on a running screen, and the
// sweep yields after each callable's calls for a frame to be updated and drawn: what the calls set
// reaches the platform while its objects live. The counts come back as "calls".
constexpr const char* kSweep = R"(
local answering = {__index = function() return Nothing end}
-- A picture a call hands back that nobody took is the script's: deleting it keeps the sweep
-- free of leaks, and deleting one that an engine object owns must be refused.
local function Try(callable, ...)
    local results = {pcall(callable, ...)}
    for index = 2, #results do
        if type(results[index]) == "userdata" then
            pcall(DeleteAnimation, results[index])
        end
    end
end

function Sweep(callables, arities, skipped)
    local dead = CreateAnimationByPathStr("pics/tile.png")
    DeleteAnimation(dead)
    local picture = CreateAnimationByPathStr("pics/tile.png")
    local screen = CreateScriptedScreen("LQuietScreen", "screens/quiet.lua")
    local pool = {ENGINE, GM, AM, MouseWrapper, picture}
    local makers = {CreateAEComposition, CreateTextObject, CreateCreditsObject, CreateCheckBox, CreateSlider,
                    CreateProgressBar, CreateListBoxObject, CreateEditTextObject,
                    function() return ScriptCreateAELayer(CreateAnimationByPathStr("pics/tile.png"), "layer") end,
                    function() return CreateScriptInvokeProvider("Nothing") end}
    for _, make in ipairs(makers) do
        local made, object = pcall(make)
        if made and object then
            pcall(object.AttachTo, object, screen)
            table.insert(pool, object)
        end
    end
    local values = {false, -1, 0 / 0, 1e30, "", setmetatable({}, answering), function() end, dead, picture}
    local lists = {{}, {nil}}
    for _, value in ipairs(values) do
        table.insert(lists, {value})
        table.insert(lists, {value, value, value, value, value, value, value, value})
    end
    table.insert(lists, {1, "", dead, -1, picture, 0 / 0, setmetatable({}, answering), false})
    local numbers = {-1, 0 / 0, 1e30, -1e30}
    local calls = 0
    for _, name in ipairs(callables) do
        if not skipped[name] then
            local class, method = string.match(name, "^([^:]+):(.+)$")
            local callable = class and _G[class][method] or _G[name]
            for _, arguments in ipairs(lists) do
                if class then
                    for _, self in ipairs(pool) do
                        Try(callable, self, unpack(arguments, 1, 8))
                    end
                    Try(callable, nil, unpack(arguments, 1, 8))
                    Try(callable, dead, unpack(arguments, 1, 8))
                    calls = calls + #pool + 2
                else
                    Try(callable, unpack(arguments, 1, 8))
                    calls = calls + 1
                end
            end
            -- Numbers alone, as many as an overload takes, reach the bodies of the calls that
            -- take only numbers (the calls above carry eight arguments each); each number is
            -- drawn before the next one replaces it.
            for _, count in ipairs(arities[name]) do
                for _, number in ipairs(numbers) do
                    local arguments = {}
                    for index = 1, count do
                        arguments[index] = number
                    end
                    if class then
                        for _, self in ipairs(pool) do
                            Try(callable, self, unpack(arguments, 1, count))
                        end
                        calls = calls + #pool
                    else
                        Try(callable, unpack(arguments, 1, count))
                        calls = calls + 1
                    end
                    coroutine.yield()
                end
            end
            coroutine.yield()
        end
    end
    local constructed = {}
    for _, name in ipairs(callables) do
        local class = string.match(name, "^([^:]+):")
        if class and not constructed[class] then
            constructed[class] = true
            for _, arguments in ipairs(lists) do
                Try(_G[class], unpack(arguments, 1, 8))
                calls = calls + 1
            end
        end
    end
    -- The pool's own picture is the script's unless a call gave it to an engine object.
    pcall(DeleteAnimation, picture)
    return calls
end
function Nothing() end
-- The frames call back what the calls named, as functions or as methods of the values: the values
-- name one, "", and answer every method.
_G[""] = Nothing
string[""] = Nothing
)";

// Calls every taker (a function whose registration adopts an argument) with objects made for it,
// then again with the same object: by the same owner, by another one of the same class, and,
// once the owner is destroyed, by new owners made until one stands where it stood. Only the
// first call may take the object; afterwards only the keeper of a slot (AdoptIntoSlot) may be
// handed it again, and everyone else is refused naming the owner. The sweep runs in a coroutine
// and yields where the engine has to draw frames (for destroyed objects to be freed).
constexpr const char* kTakerSweep = R"(
function Nothing() end
local serial = 0
local function Name(prefix)
    serial = serial + 1
    return prefix .. serial
end
local function Picture()
    return CreateAnimationByPathStr("pics/tile.png")
end
local function Attached(object)
    object:AttachTo(sweepScreen)
    return object
end

-- The objects takers are methods of, by script class.
local owners = {
    CAEComposition = function() return Attached(CreateAEComposition()) end,
    CButtonObject = function() return CreateButton(nil, nil, nil, Name("button"), nil) end,
    CCheckBox = CreateCheckBox,
    CCreditsObject = CreateCreditsObject,
    CEngine = function() return ENGINE end,
    CGameObject = function() return sweepScreen:CreateObject(Name("object"), Picture(), 0, 0, 0, 0, 1, 1) end,
    CMovieObject = function() return CreateMovieObject("movies/none.ogv", "", false) end,
    CObject = function() return CreateObject(Name("plain"), nil) end,
    CProgressBar = function() return CreateProgressBar(true) end,
    CSceneScreen = function()
        LoadScene("SweepScene", "sweep/Scene.lua")
        return sweepScene
    end,
    CScriptedScreen = function() return CreateScriptedScreen("LSweepScreen", "sweep/Screen.lua") end,
    CSlider = CreateSlider,
    CTextObject = function() return CreateTextObject("", "") end,
    CWidgetObject = function() return CreateWidget(nil) end,
    ListboxObject = CreateListBoxObject,
}
-- The objects they take, by script class.
local objects = {
    CAELayer = function() return ScriptCreateAELayer(Picture(), Name("layer")) end,
    CAnimation = Picture,
    CHoTask = function() return CreateHoTaskObject(Name("task")) end,
    CMovieObject = function() return CreateRawMovieObject("movies/none.ogv", false) end,
    CScriptInvokeProvider = function() return CreateScriptInvokeProvider("Nothing") end,
}
-- Owners that cannot be destroyed and made again.
local lasting = {CEngine = true}

local function Destroy(class, owner)
    if class == "CSceneScreen" then
        owner:DestroySelf()
    else
        owner:Destroy()
    end
end

local function Address(object)
    return string.match(tostring(object), "0x%x+")
end

local function Refused(ok, message)
    return not ok and (string.find(message, "belongs to", 1, true) or string.find(message, "destroyed", 1, true))
end

local function Arguments(taker, owner, object)
    local arguments = {}
    for index, class in ipairs(taker.parameters) do
        if index == taker.argument then
            arguments[index] = object
        elseif taker.method and index == 1 then
            arguments[index] = owner
        elseif class == "string" then
            arguments[index] = Name("sweep")
        elseif class == "boolean" then
            arguments[index] = true
        elseif class == "float" or class == "int" or class == "number" then
            arguments[index] = 1
        end
    end
    return arguments
end

local function Take(taker, owner, object)
    local class, method = string.match(taker.name, "^([^:]+):(.+)$")
    local callable = class and _G[class][method] or _G[taker.name]
    return pcall(callable, unpack(Arguments(taker, owner, object), 1, #taker.parameters))
end

repeats = 0
renewals = 0

function SweepTakers(takers)
    local faults = {}
    for _, taker in ipairs(takers) do
        local function Fault(text)
            table.insert(faults, taker.name .. " (argument " .. taker.argument .. "): " .. text)
        end
        local makeOwner = taker.method and owners[taker.class]
        local makeObject = objects[taker.parameters[taker.argument]]
        if taker.method and not makeOwner then
            Fault("no owner maker for " .. taker.class)
        elseif not makeObject then
            Fault("no object maker for " .. taker.parameters[taker.argument])
        else
            local made = {}
            local owner = makeOwner and makeOwner()
            local object = makeObject()
            local took, message = Take(taker, owner, object)
            if not took then
                Fault("did not take a free object: " .. tostring(message))
            else
                local again, refusal = Take(taker, owner, object)
                if not taker.intoSlot and not Refused(again, refusal) then
                    Fault("the same owner took it again: " .. tostring(refusal))
                end
                if taker.method and not lasting[taker.class] then
                    local other = makeOwner()
                    table.insert(made, other)
                    local taken, otherRefusal = Take(taker, other, object)
                    if not Refused(taken, otherRefusal) then
                        Fault("another owner took it: " .. tostring(otherRefusal))
                    end
                end
                if taker.parameters[taker.argument] == "CAnimation" then
                    local deleted, deleteRefusal = pcall(DeleteAnimation, object)
                    if not Refused(deleted, deleteRefusal) then
                        Fault("DeleteAnimation deleted it: " .. tostring(deleteRefusal))
                    end
                end
                if taker.method and not lasting[taker.class] then
                    local address = Address(owner)
                    Destroy(taker.class, owner)
                    owner = nil
                    coroutine.yield()
                    RecycleFreedMemory()
                    renewals = renewals + 1
                    for attempt = 1, 64 do
                        local renewed = makeOwner()
                        table.insert(made, renewed)
                        if Address(renewed) == address or attempt == 64 then
                            if Address(renewed) == address then
                                repeats = repeats + 1
                            end
                            local taken, renewedRefusal = Take(taker, renewed, object)
                            if not Refused(taken, renewedRefusal) then
                                Fault("an owner made where the first was took it: " .. tostring(renewedRefusal))
                            end
                            break
                        end
                    end
                end
            end
            if owner and not lasting[taker.class] then
                Destroy(taker.class, owner)
            end
            for _, other in ipairs(made) do
                pcall(Destroy, taker.class, other)
            end
            made, owner, object = nil, nil, nil
            collectgarbage("collect")
            coroutine.yield()
        end
    end
    return table.concat(faults, "\n")
end
)";

// What the sweep leaves alone, each for its reason: they reach outside the test's own folders
// (the desktop, the browser, the user's documents, other programs) or the process itself (its
// priority).
const std::set<std::string>& Skipped()
{
    static const std::set<std::string> skipped = {
        "SetSystemWallpaper",             // the desktop's wallpaper
        "SaveResourceIntoDocumetsFolder", // the user's documents
        "CEngine:OpenUrlFromFile",        // the browser
        "CEngine:RunFile",                // other programs
        "CEngine:SetTestMode",            // the process's priority
    };
    return skipped;
}

// One argument that one overload of a registered callable takes over.
struct STaker {
    std::string name;                    // "Name" or "Class:Name"
    std::string cls;                     // the class of a method, else empty
    std::vector<std::string> parameters; // script types; a method's object first
    Lua::SAdoption adoption;
};

// The parameter types of one overload as the catalog writes them ("CAnimation or nil, float").
std::vector<std::string> ParameterTypes(const std::string& list)
{
    std::vector<std::string> types;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(", ", start);
        if (end == std::string::npos)
            end = list.size();
        std::string type = list.substr(start, end - start);
        if (const std::size_t nil = type.find(" or nil"); nil != std::string::npos)
            type.erase(nil);
        types.push_back(type);
        start = end + 2;
    }
    return types;
}

// Calls `visit` with every overload of every registered callable: its name, class (empty for a
// global function), parameter types and what it adopts.
template <class F>
void ForEachOverload(lua_State* L, F visit)
{
    const Lua::SCatalog catalog = Lua::DescribeRegistrations(L);
    const auto visitAll = [&visit](const std::string& name, const std::string& cls,
                                   const Lua::SCatalogCallable& callable) {
        for (std::size_t i = 0; i < callable.overloads.size(); ++i)
            visit(name, cls, ParameterTypes(callable.overloads[i]), callable.adoptions[i]);
    };
    for (const Lua::SCatalogCallable& function : catalog.functions)
        visitAll(function.name, "", function);
    for (const Lua::SCatalogClass& cls : catalog.classes)
        for (const Lua::SCatalogCallable& method : cls.methods)
            visitAll(cls.name + ":" + method.name, cls.name, method);
}

// Every global function ("Name") and every method ("Class:Name") as the registrations made
// them (the catalog the script reference is written from), with the numbers of script arguments
// its overloads take (a method's object not counted).
std::map<std::string, std::set<int>> RegisteredCallables(lua_State* L)
{
    std::map<std::string, std::set<int>> callables;
    ForEachOverload(L,
                    [&callables](const std::string& name, const std::string& cls,
                                 const std::vector<std::string>& parameters, const std::vector<Lua::SAdoption>&) {
                        callables[name].insert(static_cast<int>(parameters.size()) - (cls.empty() ? 0 : 1));
                    });
    return callables;
}

// Every argument the registrations say the engine takes over.
std::vector<STaker> Takers(lua_State* L)
{
    std::vector<STaker> takers;
    ForEachOverload(L, [&takers](const std::string& name, const std::string& cls,
                                 const std::vector<std::string>& parameters,
                                 const std::vector<Lua::SAdoption>& adoptions) {
        for (const Lua::SAdoption& adoption : adoptions)
            takers.push_back({name, cls, parameters, adoption});
    });
    return takers;
}

class ScriptInterfaceSweep : public testing::Test, public ZAV::Test::CEngineFixture {
protected:
    ScriptInterfaceSweep()
    {
        WriteProgramFile("assets/Scripts/ApplicationManager.lua", ZAV::Test::kQuietGameScript);
        WriteProgramFile("assets/Shaders/ShadersConfig.json", R"({"shaders_folder_paths": []})");
        WriteProgramFile("pics/tile.png",
                         ::ImageFixtures::AsString(
                             ::ImageFixtures::EncodeArgbPNG(8, 8, std::vector<uint32_t>(64, 0xFF336699))));
        Platform().initiates_ = true;
        CLog::GetInstance().level_ = CLog::kInitialLevel;
    }
    // The sweep sets the process's log level among everything else; the tests after it in this
    // process expect the level they started with.
    ~ScriptInterfaceSweep() override { CLog::GetInstance().level_ = savedLogLevel_; }

    // After a sweep the game goes on drawing frames and shuts down cleanly.
    void DrawFramesAndQuit(ZAV::Test::CTestableEngine& engine)
    {
        for (int frame = 0; frame < 3; ++frame)
            engine.FrameFunc();
        ZAV::Test::RunScript(engine.L(), "alive = ENGINE:GetFPS() >= 0 and 'yes' or 'no'");
        EXPECT_EQ(ZAV::Test::GlobalText(engine.L(), "alive"), "yes");
        Destroy();
    }

    // Runs the script statement in a coroutine, with `frame` between its yields, until it ends
    // (at most `steps` resumes); an error in it fails the test.
    template <class F>
    static void RunToItsEnd(lua_State* L, const std::string& statement, int steps, F frame)
    {
        ZAV::Test::RunScript(L, "sweep = coroutine.create(function() " + statement + " end)");
        for (int step = 0; step < steps; ++step) {
            ZAV::Test::RunScript(L, "resumed, failure = coroutine.resume(sweep) state = coroutine.status(sweep)");
            ASSERT_EQ(ZAV::Test::GlobalText(L, "resumed"), "true") << ZAV::Test::GlobalText(L, "failure");
            if (ZAV::Test::GlobalText(L, "state") == "dead")
                return;
            frame();
        }
        ADD_FAILURE() << statement << " did not end within " << steps << " steps";
    }

    const int savedLogLevel_ = CLog::GetInstance().level_;

    ZAV::Test::CEnvironmentOverride silentAudio_{"ALSOFT_DRIVERS", std::string("null")};
};

// The whole sweep makes some hundred thousand failing calls, a minute and a half in the sanitizer
// build: it runs in shards, each on an engine of its own, every callable in exactly one of them.
constexpr int kSweepShards = 4;

class ScriptInterfaceSweepShard : public ScriptInterfaceSweep, public testing::WithParamInterface<int> {};

// Every function and method the engine registers, enumerated from the registrations, called
// with arguments it cannot use: each call ends in pcall, and the game goes on drawing frames and
// shuts down cleanly afterwards.
TEST_P(ScriptInterfaceSweepShard, EveryRegisteredCallableSurvivesBadDestroyedAndForeignArguments)
{
    WriteProgramFile("screens/quiet.lua", "");
    ZAV::Test::CTestableEngine& engine = Construct();
    ASSERT_TRUE(engine.Start());
    engine.Run();
    // The headless window is never in the foreground: the frames update and draw anyway.
    engine.SetDontSuspend(true);
    Platform().draws_ = true;
    Platform().delta_ = 0.02f;
    lua_State* L = engine.L();
    const std::map<std::string, std::set<int>> callables = RegisteredCallables(L);
    ASSERT_GT(callables.size(), 500u);
    for (const std::string& name : Skipped())
        EXPECT_TRUE(callables.count(name)) << name << " is gone";

    // The scenes a call loads ask the game's global functions.
    ZAV::Test::RunScript(L, kSweepScreens);
    ZAV::Test::RunScript(L, kSweep);
    lua_newtable(L);
    lua_newtable(L);
    int shardSize = 0;
    int position = 0;
    for (const auto& [name, counts] : callables) {
        if (position++ % kSweepShards != GetParam())
            continue;
        lua_pushstring(L, name.c_str());
        lua_rawseti(L, -3, ++shardSize);
        lua_newtable(L);
        int index = 0;
        for (const int count : counts) {
            lua_pushinteger(L, count);
            lua_rawseti(L, -2, ++index);
        }
        lua_setfield(L, -2, name.c_str());
    }
    lua_setglobal(L, "arities");
    lua_setglobal(L, "callables");
    lua_newtable(L);
    for (const std::string& name : Skipped()) {
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, name.c_str());
    }
    lua_setglobal(L, "skipped");
    RunToItsEnd(L, "calls = Sweep(callables, arities, skipped)", 64 * shardSize, [&engine] {
        engine.FrameFunc();
        engine.RenderFunc();
    });
    EXPECT_GT(std::stoi(ZAV::Test::GlobalText(L, "calls")), 10000 / kSweepShards);
    Platform().draws_ = false;
    Platform().delta_ = 0.0f;

    DrawFramesAndQuit(engine);
}

INSTANTIATE_TEST_SUITE_P(Shards, ScriptInterfaceSweepShard, testing::Range(0, kSweepShards));

// Callables that are handed an object of a class some taker adopts and only use it, each for its
// reason. Every other one must take such an argument through the binding's rule (an Adopt or
// AdoptIntoSlot policy): a new function that keeps a picture without it fails here.
const std::map<std::string, const char*>& Borrowers()
{
    static const std::map<std::string, const char*> borrowers = {
        {"CopyAnimation", "copies the picture"},
        {"DeleteAnimation", "frees a picture nobody owns and refuses an owned one"},
        {"CAEComposition:RemoveLayer", "removes one of the composition's own layers"},
        {"CAELayer:SetParentLayer", "a link that the layers clear when either goes"},
        {"CSceneScreen:HasHoTask", "reads"},
        {"CSceneScreen:SetIgnoreHoTaskObjectsHitTest", "reads the task's object names"},
    };
    return borrowers;
}

// The takers are found from the registrations themselves (the callables whose policy adopts an
// argument). Of the classes they take, no callable receives an object without either taking it
// through the rule or being a known borrower; the object of a method is its own class's.
TEST_F(ScriptInterfaceSweep, EveryCallableThatIsHandedAnAdoptableObjectTakesItThroughTheRuleOrOnlyBorrowsIt)
{
    ZAV::Test::CTestableEngine& engine = Construct();
    ASSERT_TRUE(engine.Start());
    lua_State* L = engine.L();
    const std::vector<STaker> takers = Takers(L);
    std::set<std::string> adoptedClasses;
    for (const STaker& taker : takers)
        adoptedClasses.insert(taker.parameters.at(taker.adoption.argument - 1));
    EXPECT_THAT(adoptedClasses,
                testing::IsSupersetOf({"CAnimation", "CScriptInvokeProvider", "CHoTask", "CAELayer"}));

    std::set<std::string> borrowersSeen;
    ForEachOverload(L, [&](const std::string& name, const std::string& cls,
                           const std::vector<std::string>& parameters,
                           const std::vector<Lua::SAdoption>& adoptions) {
        for (std::size_t index = 0; index < parameters.size(); ++index) {
            const int argument = static_cast<int>(index) + 1;
            const bool adopted = std::any_of(adoptions.begin(), adoptions.end(), [argument](const auto& adoption) {
                return adoption.argument == argument;
            });
            if (!adoptedClasses.count(parameters[index]) || adopted || (!cls.empty() && argument == 1))
                continue;
            if (Borrowers().count(name))
                borrowersSeen.insert(name);
            else
                ADD_FAILURE() << name << " is handed a " << parameters[index] << " (argument " << argument
                              << ") without an adopting policy and is no known borrower";
        }
    });
    for (const auto& [name, reason] : Borrowers())
        EXPECT_TRUE(borrowersSeen.count(name)) << name << " borrows nothing any more";
    Destroy();
}

// Every taker the registrations name, handed the same object twice by the same owner and by
// another, and by owners made where a destroyed one stood; then frames and a clean shutdown, all
// under the sanitizers in their build.
TEST_F(ScriptInterfaceSweep, EveryTakerTakesAnObjectOnceAndRefusesItToEveryLaterOwner)
{
    WriteProgramFile("sweep/Screen.lua", kSweepScreens);
    WriteProgramFile("sweep/Scene.lua", kSweepScreens);
    WriteProgramFile("assets/Scripts/Screens/Inventory.lua", kSweepScreens);
    WriteProgramFile("assets/Scripts/Screens/Panel.lua", kSweepScreens);
    ZAV::Test::CTestableEngine& engine = Construct();
    ASSERT_TRUE(engine.Start());
    engine.Run();
    // The headless window is never in the foreground: the frames update the objects anyway, so
    // that destroyed owners are freed.
    engine.SetDontSuspend(true);
    lua_State* L = engine.L();
    const std::vector<STaker> takers = Takers(L);
    ASSERT_GT(takers.size(), 30u);

    Lua::Function(L, "RecycleFreedMemory", &ZAV::Test::RecycleFreedMemory);
    ZAV::Test::RunScript(L, kTakerSweep);
    ZAV::Test::RunScript(L, "sweepScreen = CreateScriptedScreen('LSweepScreen', 'sweep/Screen.lua')");
    lua_newtable(L);
    for (std::size_t i = 0; i < takers.size(); ++i) {
        const STaker& taker = takers[i];
        lua_newtable(L);
        lua_pushstring(L, taker.name.c_str());
        lua_setfield(L, -2, "name");
        lua_pushstring(L, taker.cls.c_str());
        lua_setfield(L, -2, "class");
        lua_pushboolean(L, !taker.cls.empty());
        lua_setfield(L, -2, "method");
        lua_pushinteger(L, taker.adoption.argument);
        lua_setfield(L, -2, "argument");
        lua_pushboolean(L, taker.adoption.intoSlot);
        lua_setfield(L, -2, "intoSlot");
        lua_newtable(L);
        for (std::size_t p = 0; p < taker.parameters.size(); ++p) {
            lua_pushstring(L, taker.parameters[p].c_str());
            lua_rawseti(L, -2, static_cast<int>(p + 1));
        }
        lua_setfield(L, -2, "parameters");
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    lua_setglobal(L, "takers");
    RunToItsEnd(L, "report = SweepTakers(takers)", 10000, [&engine] {
        engine.FrameFunc();
        engine.FrameFunc();
    });
    EXPECT_EQ(ZAV::Test::GlobalText(L, "report"), "");
    // Most owners made again stand where the destroyed one stood (the test asks for some).
    RecordProperty("owners_made_again", ZAV::Test::GlobalText(L, "renewals"));
    RecordProperty("at_the_address_of_the_destroyed_one", ZAV::Test::GlobalText(L, "repeats"));
    EXPECT_GT(std::stoi(ZAV::Test::GlobalText(L, "repeats")), 0);

    DrawFramesAndQuit(engine);
}

} // namespace
} // namespace ZAV
