// The demo's content read by the engine's own readers, without the program: the string tables in
// both languages, the texts and files the scripts name, the functions the engine calls in them, the
// fonts' characters, the particle files and the shaders.
#include "Strings/StringManager.h"
#include "core/Linux/Shader/nreHlslCompiler.h"
#include "Strings/nreUnicode.h"
#include "helpers/nreParticleSystemInfo.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

#include <boost/filesystem/operations.hpp>
#include <lua.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

const fs::path kDemo = fs::path(ZAV_TEST_SOURCE_DIR) / "demo";
const fs::path kAssets = kDemo / "assets";
const char* const kLanguages[] = {"EN_", "RU_"};

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<fs::path> ScriptFiles()
{
    std::vector<fs::path> scripts;
    for (fs::recursive_directory_iterator it(kAssets / "Scripts"), end; it != end; ++it)
        if (it->path().extension() == ".lua")
            scripts.push_back(it->path());
    return scripts;
}

// Every text between double quotes on one line of the scripts that the test accepts.
std::set<std::string> QuotedInScripts(const std::function<bool(const std::string&)>& accepts)
{
    std::set<std::string> found;
    for (const fs::path& script : ScriptFiles()) {
        std::istringstream lines(ReadText(script));
        for (std::string line; std::getline(lines, line);)
            for (size_t open = line.find('"'); open != std::string::npos;) {
                const size_t close = line.find('"', open + 1);
                if (close == std::string::npos)
                    break;
                const std::string quoted = line.substr(open + 1, close - open - 1);
                if (accepts(quoted))
                    found.insert(quoted);
                open = line.find('"', close + 1);
            }
    }
    return found;
}

// A string-table key: capitals and digits in two or more parts joined by "_".
bool IsTextKey(const std::string& text)
{
    if (text.empty() || text.front() == '_' || text.back() == '_' || text.find('_') == std::string::npos)
        return false;
    for (const char c : text)
        if (!(c == '_' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return text.front() >= 'A' && text.front() <= 'Z';
}

bool IsAssetPath(const std::string& text)
{
    return text.rfind("assets/", 0) == 0 && text.find('.') != std::string::npos;
}

// The numbers that follow each occurrence of the word in the text.
std::vector<unsigned long> NumbersAfter(const std::string& text, const std::string& word)
{
    std::vector<unsigned long> numbers;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        numbers.push_back(std::stoul(text.substr(at + word.size())));
    return numbers;
}

// The keys of a table file, in file order.
std::vector<std::string> KeysOf(const fs::path& table)
{
    std::vector<std::string> keys;
    std::istringstream lines(ReadText(table));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != ';' && line[0] != '[' && line.find('=') != std::string::npos)
            keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

struct DemoTables : ::testing::Test {
    void SetUp() override
    {
        strings.AddStringTableFile(kAssets / "Text/CommonText/text_common.txt");
        strings.AddStringTableFile(kAssets / "Text/text_project.txt");
        ZAV::Test::CLogCapture log;
        strings.LoadStringTables();
        EXPECT_EQ(ZAV::Test::ErrorLineCount(log.Text()), 0u) << log.Text();
    }

    ZAV::CStringManager strings;
};

TEST_F(DemoTables, EveryTextIsThereInBothLanguages)
{
    ASSERT_EQ(strings.GetString("GAME_TITLE"), "ZAV Demo");
    std::set<std::string> texts;
    for (const std::string& key : KeysOf(kAssets / "Text/text_project.txt"))
        texts.insert(key.substr(3));
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts)
        for (const char* language : kLanguages)
            EXPECT_TRUE(strings.HasStringRaw(language + text)) << language << text;
    EXPECT_NE(strings.GetString("EN_MENU_PLAY"), strings.GetString("RU_MENU_PLAY"));
}

TEST_F(DemoTables, EveryTextKeyOfTheScriptsIsInTheTables)
{
    const std::set<std::string> keys = QuotedInScripts(&IsTextKey);
    ASSERT_TRUE(keys.count("MENU_PLAY"));
    for (const std::string& key : keys)
        for (const char* language : kLanguages)
            EXPECT_TRUE(strings.HasStringRaw(language + key)) << language << key;
}

// Every character of every text has a glyph in every font of the demo.
TEST(DemoContent, TheFontsHaveEveryCharacterOfTheTexts)
{
    std::set<char32_t> used;
    for (const char* table : {"Text/CommonText/text_common.txt", "Text/text_project.txt"})
        for (const char32_t c : Utf8ToUtf32(ReadText(kAssets / table)))
            if (c >= 0x20)
                used.insert(c);
    for (const char* font : {"Fonts/DemoText.fnt", "Fonts/DemoTitle.fnt", "Fonts/DemoCaption.fnt"}) {
        const std::string descriptor = ReadText(kAssets / font);
        std::set<char32_t> glyphs;
        for (const unsigned long code : NumbersAfter(descriptor, "char id="))
            glyphs.insert(static_cast<char32_t>(code));
        for (const char32_t c : used)
            EXPECT_TRUE(glyphs.count(c)) << font << " has no glyph U+" << std::hex << static_cast<unsigned>(c);
        const size_t file = descriptor.find("file=\"");
        ASSERT_NE(file, std::string::npos) << font;
        const std::string page = descriptor.substr(file + 6, descriptor.find('"', file + 6) - file - 6);
        EXPECT_TRUE(fs::exists((kAssets / font).parent_path() / page)) << page;
    }
}

// A syntax error would show only when the game first opens the screen.
TEST(DemoContent, EveryScriptParses)
{
    const std::vector<fs::path> scripts = ScriptFiles();
    ASSERT_FALSE(scripts.empty());
    lua_State* state = luaL_newstate();
    ASSERT_NE(state, nullptr);
    for (const fs::path& script : scripts) {
        const std::string code = ReadText(script);
        const std::string name = "@" + script.filename().string();
        EXPECT_EQ(luaL_loadbuffer(state, code.data(), code.size(), name.c_str()), 0)
            << script.string() << ": " << lua_tostring(state, -1);
        lua_settop(state, 0);
    }
    lua_close(state);
}

// The script functions the engine calls, as the reference's source lists them: receiver and
// name ("call global PlayRandomMusic(name, ended) @ ..." gives "global", "PlayRandomMusic").
std::vector<std::pair<std::string, std::string>> EngineCalls()
{
    std::vector<std::pair<std::string, std::string>> calls;
    std::istringstream lines(ReadText(fs::path(ZAV_TEST_SOURCE_DIR) / "tools/script_reference/interface.txt"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string call, receiver, signature;
        if (!(words >> call >> receiver >> signature) || call != "call")
            continue;
        calls.emplace_back(receiver, signature.substr(0, signature.find('(')));
    }
    return calls;
}

using LuaState = std::unique_ptr<lua_State, decltype(&lua_close)>;

// A plain Lua state that has run the demo's application script as the engine runs it, with the
// scene's panel and inventory (their files only define); standIns are run first. Null, with the
// error in `failure`, when a script fails.
LuaState RunDemoScripts(const std::string& standIns, std::string& failure)
{
    LuaState state(luaL_newstate(), &lua_close);
    luaL_openlibs(state.get());
    const std::string chunk =
        standIns +
        "\nSCR_W = 1366 SCR_H = 768\n"
        "local root, run, ran = '" +
        kDemo.string() +
        "/', dofile, {}\n"
        "dofile = function(path) if not ran[path] then ran[path] = true run(root .. path) end end\n"
        "dofile('assets/Scripts/ApplicationManager.lua')\n"
        "dofile('assets/Scripts/Screens/Panel.lua')\n"
        "dofile('assets/Scripts/Screens/Inventory.lua')\n";
    if (luaL_dostring(state.get(), chunk.c_str()) != 0) {
        failure = lua_tostring(state.get(), -1);
        state.reset();
    }
    return state;
}

// A missing function the engine calls is a script error that ends the game, perhaps long after
// the start (the music's end after the focus came back): every one is defined, by the objects
// the engine calls them on.
TEST(DemoContent, TheScriptsDefineEveryFunctionTheEngineCalls)
{
    // Where the demo keeps the functions of each receiver: the screens' and the scenes' classes
    // derive from these.
    const std::map<std::string, std::string> holders = {
        {"global", "_G"},
        {"application", "GetScriptApplicationManager()"},
        {"cursors", "GetCursorManager()"},
        {"screen", "BaseScreen"},
        {"scene", "HoScene"},
        {"panel", "LPanel"},
    };
    std::string failure;
    const LuaState state = RunDemoScripts("", failure);
    ASSERT_TRUE(state) << failure;
    const std::vector<std::pair<std::string, std::string>> calls = EngineCalls();
    ASSERT_FALSE(calls.empty());
    for (const auto& [receiver, name] : calls) {
        // The screen class is the game's own choice, and the engine brings its own dofile.
        if (name.starts_with("<") || name == "dofile")
            continue;
        const auto holder = holders.find(receiver);
        ASSERT_NE(holder, holders.end()) << "the demo keeps no functions for the engine's \"" << receiver << "\"";
        const std::string check = "return type((" + holder->second + ")." + name + ")";
        ASSERT_EQ(luaL_dostring(state.get(), check.c_str()), 0) << lua_tostring(state.get(), -1);
        EXPECT_STREQ(lua_tostring(state.get(), -1), "function") << receiver << " " << name;
        lua_settop(state.get(), 0);
    }
}

// Uncapped, the frames of a finished game run back to back while the player reads: the demo
// sets its cap before its first frame.
TEST(DemoContent, TheDemoCapsItsFrameRateAtStart)
{
    std::string failure;
    const LuaState state = RunDemoScripts("ENGINE = { SetFPS = function(self, fps) frameCap = fps end }\n"
                                          "AM = { LoadSound = function() end, LoadMusic = function() end }",
                                          failure);
    ASSERT_TRUE(state) << failure;
    ASSERT_EQ(luaL_dostring(state.get(), "GetScriptApplicationManager():InitResources() return frameCap"), 0)
        << lua_tostring(state.get(), -1);
    EXPECT_EQ(lua_tointeger(state.get(), -1), 60);
}

TEST(DemoContent, EveryFileTheScriptsNameIsThere)
{
    const std::set<std::string> paths = QuotedInScripts(&IsAssetPath);
    ASSERT_TRUE(paths.count("assets/Scripts/Screens/MainMenu.lua"));
    // The widgets' looks of the options and players screens.
    for (const char* picture : {"slider_track", "slider_fill", "slider_thumb", "check_on", "check_off",
                                "edit_frame", "list_frame", "list_select"})
        EXPECT_TRUE(paths.count(std::string("assets/Texture/Menu/") + picture + ".png")) << picture;
    for (const std::string& path : paths)
        EXPECT_TRUE(fs::is_regular_file(kDemo / path)) << path;
}

TEST(DemoContent, TheParticleFilesRead)
{
    for (const char* file :
         {"Particles/sparkles.psi", "Particles/burst.psi", "Particles/hint.psi", "Particles/find.psi"}) {
        const std::string bytes = ReadText(kAssets / file);
        ZAV::nreParticleSystemInfo info;
        ASSERT_TRUE(info.ReadFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << file;
        EXPECT_GT(info.emission, 0) << file;
        EXPECT_GT(info.particleLifeMax, 0.0f) << file;
    }
}

TEST(DemoContent, EveryShaderCompiles)
{
    boost::property_tree::ptree config;
    boost::property_tree::read_json((kAssets / "Shaders/ShadersConfig.json").string(), config);
    std::set<std::string> names;
    for (const auto& entry : config.get_child("shaders_folder_paths")) {
        const fs::path folder = kAssets / "Shaders" / entry.second.data();
        names.insert(entry.second.data());
        EXPECT_TRUE(fs::exists(folder / "shader.json")) << folder;
        const nreShaderFileReader noHeaders = [](const std::string&) { return std::nullopt; };
        for (const auto& [stage, file] : {std::pair{nreShaderStage::Vertex, "vertex.hlsl"},
                                          std::pair{nreShaderStage::Pixel, "fragment.hlsl"}}) {
            const nreSpirvResult result = nreCompileHlsl(stage, ReadText(folder / file), file, noHeaders);
            EXPECT_TRUE(result.ok) << (folder / file).string() << ": " << result.messages;
        }
    }
    EXPECT_TRUE(names.count("default"));
    EXPECT_TRUE(names.count("wave"));
}

} // namespace
