#include "core/nrePackEntry.h"

#include "core/nreZipCrypto.h"
#include "src/ZipArchive.h"
#include "src/ZipEntryInfo.h"
#include "src/ZipEntryReader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// The general-purpose flag bit of an entry whose sizes follow its data.
constexpr uLong kDataDescriptorFlag = 8;
constexpr int kStored = static_cast<int>(ZAV::kZipStored);
// Deflate never shrinks data by more than about 1032 to 1; the slack covers tiny entries.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kDeflateSlack = 1024;

using Fault = nrePackEntryFault;

// Sizes a damaged or forged directory could claim are refused before they size an allocation:
// the stored bytes lie inside the pack, and the content is what they can inflate to.
Fault CheckSizes(const unz_file_info64& info, bool encrypted, uint64_t packSize)
{
    if (info.compressed_size > packSize) {
        return Fault::ImpossibleSize;
    }
    const uint64_t header = encrypted ? nreZipCrypto::kHeaderSize : 0;
    if (info.compression_method == kStored) {
        return info.compressed_size == info.uncompressed_size + header ? Fault::None : Fault::ImpossibleSize;
    }
    const bool inflatable = info.uncompressed_size <= info.compressed_size * kMaxDeflateRatio + kDeflateSlack;
    return inflatable ? Fault::None : Fault::ImpossibleSize;
}

// The byte that an encrypted entry's header must end in: the high byte of the content's CRC,
// or of the file time when the sizes follow the data.
uint8_t PasswordCheckByte(const unz_file_info64& info)
{
    return static_cast<uint8_t>((info.flag & kDataDescriptorFlag) != 0 ? info.dosDate >> 8 : info.crc >> 24);
}

// The unpacked entry into `buffer`, from its stored form: the size and CRC-32 the directory states
// are tested here for every entry, stored or deflated, encrypted or not.
bool Unpack(ZAV::CZipEntryReader::StoredBytes stored, uint64_t storedSize, const unz_file_info64& info,
            uint8_t* buffer)
{
    ZAV::CZipEntryReader reader(std::move(stored), storedSize, info.compression_method != kStored,
                                info.uncompressed_size);
    return reader.ReadWhole(buffer, static_cast<uint32_t>(info.crc));
}

// An encrypted entry: its stored bytes are read whole, decrypted, then unpacked.
Fault ReadEncryptedEntry(const ZAV::CZipArchive& archive, uint64_t dataStart, const unz_file_info64& info,
                         const std::string& password, uint8_t* buffer)
{
    std::vector<uint8_t> stored;
    try {
        stored.resize(info.compressed_size);
    } catch (const std::bad_alloc&) {
        return Fault::OutOfMemory;
    }
    if (!archive.ReadAt(dataStart, stored.data(), stored.size())) {
        return Fault::Damaged;
    }
    if (!NRE_DecryptEntry(stored, password, PasswordCheckByte(info))) {
        return Fault::WrongPassword;
    }
    const auto decrypted = [&](uint64_t at, void* data, uint64_t size) {
        std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(at), size, static_cast<uint8_t*>(data));
        return true;
    };
    return Unpack(decrypted, stored.size(), info, buffer) ? Fault::None : Fault::WrongPasswordOrDamaged;
}

Fault ReadPlainEntry(const ZAV::CZipArchive& archive, uint64_t dataStart, const unz_file_info64& info,
                     uint8_t* buffer)
{
    const auto stored = [&](uint64_t at, void* data, uint64_t size) {
        return archive.ReadAt(dataStart + at, data, size);
    };
    return Unpack(stored, info.compressed_size, info, buffer) ? Fault::None : Fault::Damaged;
}

// How a read ended, for every fault but CannotUnpack, which carries its reason.
nrePackEntryRead Ended(Fault fault)
{
    return {fault, std::string()};
}

} // namespace

std::string NRE_DescribePackEntryFault(const nrePackEntryRead& read)
{
    switch (read.fault) {
    case Fault::None: return "read";
    case Fault::NeedsPassword: return "the entry is encrypted and the pack was attached without a password";
    case Fault::WrongPassword: return "wrong pack password";
    case Fault::Damaged: return "damaged data";
    case Fault::WrongPasswordOrDamaged: return "wrong pack password or damaged data";
    case Fault::ImpossibleSize: return "the directory gives a size the pack cannot hold";
    case Fault::CannotUnpack: return read.refusal;
    case Fault::OutOfMemory: return "not enough memory";
    }
    return "unknown fault";
}

nrePackEntryRead NRE_ReadCurrentPackEntry(const ZAV::CZipArchive& archive, const std::string& zipPassword,
                                          uint64_t packSize, uint8_t*& buffer, uint64_t& size)
{
    const unzFile zip = archive.Zip();
    unz_file_info64 info{};
    if (ZAV::GetCurrentZipEntryInfo(zip, info, nullptr, 0) != UNZ_OK) {
        return Ended(Fault::Damaged);
    }
    // What no password or sound data could make readable is told first, as the real reason.
    if (std::string refusal = ZAV::ZipEntryRefusal(info); !refusal.empty()) {
        return {Fault::CannotUnpack, std::move(refusal)};
    }
    const bool encrypted = (info.flag & ZAV::kZipEncryptedFlag) != 0;
    if (encrypted && zipPassword.empty()) {
        return Ended(Fault::NeedsPassword);
    }
    if (const Fault sizes = CheckSizes(info, encrypted, packSize); sizes != Fault::None) {
        return Ended(sizes);
    }
    uint64_t dataStart = 0;
    if (!archive.CurrentEntryDataStart(info.compressed_size, dataStart)) {
        return Ended(Fault::Damaged);
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[info.uncompressed_size]);
    if (data == nullptr) {
        return Ended(Fault::OutOfMemory);
    }
    const Fault fault = encrypted ? ReadEncryptedEntry(archive, dataStart, info, zipPassword, data.get())
                                  : ReadPlainEntry(archive, dataStart, info, data.get());
    if (fault != Fault::None) {
        return Ended(fault);
    }
    buffer = data.release();
    size = info.uncompressed_size;
    return Ended(Fault::None);
}
