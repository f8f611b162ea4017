// The pack loader, in memory: a pack attached (its directory walked and indexed), the names the
// seed packs hold read through the index, then every entry of its directory read as the loader
// reads one, plain, deflated and encrypted, whatever its name. Nothing touches the disk.
#include "core/nrePackEntry.h"
#include "core/nrePackKey.h"
#include "core/nrePackSet.h"
#include "src/ZipArchive.h"
#include "support/FuzzMemoryFile.h"

#include <boost/filesystem/path.hpp>

#include <minizip/unzip.h>

#include <string>

namespace {

const char* const kPassword = "fuzz-password";
const wchar_t* const kNames[] = {L"a.txt", L"folder/b.bin", L"c.png", L"missing.txt"};

// Every byte handed out is read, so a buffer shorter than its stated size shows.
void Consume(uint8_t* buffer, uint64_t length)
{
    volatile uint8_t sum = 0;
    for (uint64_t i = 0; i < length; ++i) {
        sum = static_cast<uint8_t>(sum + buffer[i]);
    }
    delete[] buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = ZAV::Fuzz::MemoryFile(data, size);
    nrePackSet packs;
    // Plain entries are read in the clear whatever the password.
    if (!packs.Attach(boost::filesystem::path(path).wstring(), kPassword)) {
        return 0;
    }
    for (const wchar_t* name : kNames) {
        uint8_t* buffer = nullptr;
        uint64_t length = 0;
        if (packs.Read(name, buffer, length) == nrePackSet::ReadResult::Read) {
            Consume(buffer, length);
        }
    }

    static const std::string zipPassword = NRE_MakePackKey(kPassword);
    const ZAV::CZipArchive archive(path);
    if (!archive.IsOpen()) {
        return 0;
    }
    for (int status = archive.GoToFirstEntry(); status == UNZ_OK; status = archive.GoToNextEntry()) {
        uint8_t* buffer = nullptr;
        uint64_t length = 0;
        if (NRE_ReadCurrentPackEntry(archive, zipPassword, size, buffer, length).fault ==
            nrePackEntryFault::None) {
            Consume(buffer, length);
        }
    }
    return 0;
}
