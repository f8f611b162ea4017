/*
 * Lays an example game out in a game's folder, either copied as it is or packed. LayOutExample
 * always copies config.json, then copies the assets tree or runs the pack builder to write
 * assets/game.pak. Its ASSERTs return only from this function, so callers wrap it in
 * ASSERT_NO_FATAL_FAILURE.
 */
#include "ExampleGame.h"

#include <boost/filesystem/operations.hpp>

#include <optional>

namespace ZAV::Test {

namespace {

namespace fs = boost::filesystem;

void CopyFolder(const fs::path& from, const fs::path& to)
{
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        // Keeps the sub-folder structure: from/a/b.png becomes to/a/b.png.
        const fs::path target = to / fs::relative(it->path(), from);
        // Each directory is reached before its contents, so its folder exists before their files
        // are copied.
        if (fs::is_directory(it->status()))
            fs::create_directories(target);
        else
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
    }
}

} // namespace

fs::path ExampleSource(const std::string& example)
{
    // "first-game" gives <ZAV_TEST_SOURCE_DIR>/examples/first-game.
    return fs::path(ZAV_TEST_SOURCE_DIR) / "examples" / example;
}

void LayOutExample(CGameProcess& game, const std::string& example, EExampleLayout layout)
{
    const fs::path source = ExampleSource(example);
    fs::copy_file(source / "config.json", game.GameFolder() / "config.json");
    if (layout == EExampleLayout::Folder) {
        CopyFolder(source / "assets", game.GameFolder() / "assets");
        return;
    }
    // As the guide packs it, with the program's own pack password.
    fs::create_directories(game.GameFolder() / "assets");
    const fs::path output = game.GameFolder().parent_path() / "pack_builder.txt";
    Tools::CGameProcess builder(ZAV_TEST_PACK_BUILDER,
                                {(source / "assets").string(),
                                 (game.GameFolder() / "assets" / "game.pak").string(), "--build-password",
                                 "--prefix", "assets"},
                                {}, output.string());
    // An empty optional means the builder did not exit within kPatience.
    ASSERT_EQ(builder.WaitForExit(CGameProcess::kPatience), std::optional<int>(0));
    ASSERT_FALSE(fs::exists(game.GameFolder() / "assets" / "Scripts"));
}

} // namespace ZAV::Test
