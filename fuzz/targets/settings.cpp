// The settings file: JSON read into a property tree, values read by section and key as the
// settings operations do, and the tree written back as it is saved.
#include "Helpers/FileUtils.h"
#include "support/FuzzInput.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using boost::property_tree::ptree;
    const auto path = ZAV::Fuzz::WriteScratchFileGrown("settings.json", data, size);
    ptree tree;
    if (!ZAV::LoadJsonFile(path, tree, ZAV::TreeLimits::kSettings))
        return 0;
    tree.get<int>("Game.Volume", 0);
    tree.get<float>("Game.Gamma", 1.0f);
    tree.get<std::string>("Game.Language", "EN");
    tree.get<int>("Log.Level", 3);
    // What was read is written back on the next change: the text written must read again.
    const std::string written = ZAV::JsonToString(tree);
    ptree again;
    if (!written.empty() && !ZAV::ParseJsonString(written, again)) {
        std::fprintf(stderr, "settings written as unreadable JSON: %s\n", written.c_str());
        std::abort();
    }
    return 0;
}
