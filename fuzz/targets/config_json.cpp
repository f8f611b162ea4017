// The program folder's JSON configuration read by the engine's configuration record.
#include "Engine/Config/EngineConfig.h"
#include "support/FuzzInput.h"

#include <boost/property_tree/ptree.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto path = ZAV::Fuzz::WriteScratchFile("config.json", data, size);
    ZAV::SEngineConfig config;
    try {
        config.Load(path);
    } catch (const boost::property_tree::ptree_error&) {
    }
    return 0;
}
