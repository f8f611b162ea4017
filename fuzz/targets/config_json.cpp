// The program folder's JSON configuration read by the engine's configuration record.
#include "Engine/Config/EngineConfig.h"
#include "support/FuzzConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZAV::Fuzz::LoadConfig<ZAV::SEngineConfig>(data, size, "config.json");
    return 0;
}
