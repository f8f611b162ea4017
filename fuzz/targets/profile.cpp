// A player's profile file: read as the players folder is loaded (limits, JSON, the game's check, the
// player and its game state), and the player written back, which the game must load and that must
// read back as the same player. Inputs may stand for larger files (WriteScratchFileGrown).
#include "Engine/Saving/Player.h"
#include "Engine/Saving/ProfileFiles.h"
#include "Helpers/FileUtils.h"
#include "support/FuzzInput.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "a profile written from a read one %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using boost::property_tree::ptree;
    namespace Profiles = ZAV::Profiles;
    const auto path = ZAV::Fuzz::WriteScratchFileGrown("player.save", data, size);
    ptree tree;
    if (!ZAV::LoadJsonFile(path, tree, ZAV::TreeLimits::kProfile))
        return 0;
    Profiles::CheckProfile(tree, "player", false);
    try {
        ZAV::CPlayer player("player", path, tree);
        ptree written;
        player.WriteToTree(written);
        written.put(Profiles::kCrcKey,
                    static_cast<int32_t>(Profiles::Crc32(Profiles::DataText(written, Profiles::kDataKey))));
        ptree again;
        if (!ZAV::ParseJsonString(ZAV::JsonToString(written), again, ZAV::TreeLimits::kProfile))
            Fail("does not read");
        if (!Profiles::CheckProfile(again, player.GetName(), false).why.empty())
            Fail("is refused by the game");
        if (again != written)
            Fail("reads as another tree");
        if (ZAV::CPlayer("player", path, again).GetStates() != player.GetStates())
            Fail("reads as another player");
    } catch (const std::exception&) {
        // A malformed snapshot counter: the loader sets that profile aside.
    }
    return 0;
}
