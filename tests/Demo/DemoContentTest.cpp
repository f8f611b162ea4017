// The demo's content read by the engine's own readers, without the program: the string tables in
// both languages, the texts and files the scripts name, the fonts' characters, the particle files
// and the shaders.
#include "Strings/StringManager.h"
#include "core/Linux/Shader/nreHlslCompiler.h"
#include "core/nreUnicode.h"
#include "helpers/nreParticleSystemInfo.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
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

// Every quoted text of the scripts that matches the pattern, as a whole.
std::set<std::string> QuotedInScripts(const std::regex& pattern)
{
    std::set<std::string> found;
    const std::regex quoted("\"([^\"\\n]*)\"");
    for (const fs::path& script : ScriptFiles()) {
        const std::string text = ReadText(script);
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
            if (std::regex_match((*it)[1].str(), pattern))
                found.insert((*it)[1].str());
    }
    return found;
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
    const std::set<std::string> keys = QuotedInScripts(std::regex("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+"));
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
        const std::regex glyph("char id=([0-9]+)");
        for (std::sregex_iterator it(descriptor.begin(), descriptor.end(), glyph), end; it != end; ++it)
            glyphs.insert(static_cast<char32_t>(std::stoul((*it)[1].str())));
        for (const char32_t c : used)
            EXPECT_TRUE(glyphs.count(c)) << font << " has no glyph U+" << std::hex << static_cast<unsigned>(c);
        const std::smatch page = [&] {
            std::smatch match;
            std::regex_search(descriptor, match, std::regex("file=\"([^\"]+)\""));
            return match;
        }();
        ASSERT_FALSE(page.empty()) << font;
        EXPECT_TRUE(fs::exists((kAssets / font).parent_path() / page[1].str())) << page[1].str();
    }
}

TEST(DemoContent, EveryFileTheScriptsNameIsThere)
{
    const std::set<std::string> paths = QuotedInScripts(std::regex("assets/.*\\.[a-z]+"));
    ASSERT_TRUE(paths.count("assets/Scripts/Screens/MainMenu.lua"));
    for (const std::string& path : paths)
        EXPECT_TRUE(fs::is_regular_file(kDemo / path)) << path;
}

TEST(DemoContent, TheParticleFilesRead)
{
    for (const char* file : {"Particles/sparkles.psi", "Particles/burst.psi"}) {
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
