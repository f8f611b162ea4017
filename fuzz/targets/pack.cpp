// The pack reader: the ZIP directory of an attached pack and the entries read through it, plain,
// deflated and encrypted. The seed packs hold the names read here.
#include "core/nrePackSet.h"
#include "support/FuzzInput.h"

#include <string>

namespace {

const char* const kPassword = "fuzz-password";
const wchar_t* const kNames[] = {L"a.txt", L"folder/b.bin", L"c.png", L"missing.txt"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto path = ZAV::Fuzz::WriteScratchFile("input.pak", data, size);
    nrePackSet packs;
    // Plain entries are read in the clear whatever the password.
    if (!packs.Attach(path.wstring(), kPassword))
        return 0;
    for (const wchar_t* name : kNames) {
        uint8_t* buffer = nullptr;
        uint64_t length = 0;
        if (packs.Read(name, buffer, length) == nrePackSet::ReadResult::Read) {
            volatile uint8_t sum = 0;
            for (uint64_t i = 0; i < length; ++i)
                sum = static_cast<uint8_t>(sum + buffer[i]);
            delete[] buffer;
        }
    }
    return 0;
}
