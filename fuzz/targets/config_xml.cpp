// The XML configuration read by the streaming configuration record.
#include "Engine/Config/StreamingConfig.h"
#include "support/FuzzConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZAV::Fuzz::LoadConfig<ZAV::SStreamingConfig>(data, size, "streaming.xml");
    return 0;
}
