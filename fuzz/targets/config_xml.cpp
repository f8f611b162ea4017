// The XML configuration read by the streaming configuration record.
#include "Engine/Config/StreamingConfig.h"
#include "support/FuzzInput.h"

#include <boost/property_tree/ptree.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto path = ZAV::Fuzz::WriteScratchFile("streaming.xml", data, size);
    ZAV::SStreamingConfig config;
    try {
        config.Load(path);
    } catch (const boost::property_tree::ptree_error&) {
    }
    return 0;
}
