// A shader cache file as the engine finds it in the storage folder: any bytes, written by an
// older engine, cut short by a crash or changed by hand, read as a translated stage and as a
// program's binary. What decodes must encode to the same bytes, so an entry that is read back is
// exactly one that was written.
#include "core/Linux/Shader/nreShaderCacheEntry.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<nreShaderCacheEntry> entry = nreDecodeShaderCacheEntry(bytes);
    if (entry && nreEncodeShaderCacheEntry(*entry) != bytes)
        std::abort();
    const std::optional<nreProgramBinaryEntry> program = nreDecodeProgramBinaryEntry(bytes);
    if (program && nreEncodeProgramBinaryEntry(*program) != bytes)
        std::abort();
    return 0;
}
