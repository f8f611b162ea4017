#pragma once

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <boost/filesystem/path.hpp>

#include <string>

namespace ZAV::Test {

// The guide's examples as a game maker ships them: the game's folder as it is, or its config.json
// and its assets packed by pack_builder with the program's own pack password.
enum class EExampleLayout { Folder, Pack };

struct SExampleLayoutCase {
    const char* name;
    EExampleLayout layout;
};

inline const SExampleLayoutCase kExampleLayouts[] = {{"Folder", EExampleLayout::Folder},
                                                     {"Pack", EExampleLayout::Pack}};

inline std::string ExampleLayoutName(const testing::TestParamInfo<SExampleLayoutCase>& info)
{
    return info.param.name;
}

// The example's folder in the source tree ("first-game").
boost::filesystem::path ExampleSource(const std::string& example);

// Places the example into the game's folder beside the program; a failure is a test failure.
void LayOutExample(CGameProcess& game, const std::string& example, EExampleLayout layout);

} // namespace ZAV::Test
