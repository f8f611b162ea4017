#include "core/nrePackEntry.h"

#include "core/nreZipCrypto.h"
#include "src/ZipEntryInfo.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// unzReadCurrentFile takes an unsigned count; large entries are read in steps.
constexpr uint64_t kReadStep = 1u << 30;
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

// Reads the open entry whole; false on a read error or a short entry.
bool ReadOpenEntry(unzFile archive, uint8_t* buffer, uint64_t size)
{
    uint64_t done = 0;
    while (done < size) {
        const auto step = static_cast<unsigned>(std::min(size - done, kReadStep));
        const int read = unzReadCurrentFile(archive, buffer + done, step);
        if (read <= 0) {
            return false;
        }
        done += static_cast<uint64_t>(read);
    }
    return true;
}

// The byte that an encrypted entry's header must end in: the high byte of the content's CRC,
// or of the file time when the sizes follow the data.
uint8_t PasswordCheckByte(const unz_file_info64& info)
{
    return static_cast<uint8_t>((info.flag & kDataDescriptorFlag) != 0 ? info.dosDate >> 8 : info.crc >> 24);
}

bool Inflate(const std::vector<uint8_t>& compressed, uint8_t* out, uint64_t size)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    uint64_t consumed = 0;
    int status = Z_OK;
    for (;;) {
        const auto inStep = static_cast<uInt>(std::min<uint64_t>(compressed.size() - consumed, kReadStep));
        const uint64_t produced = stream.total_out;
        const auto outStep = static_cast<uInt>(std::min<uint64_t>(size - produced, kReadStep));
        stream.next_in = const_cast<Bytef*>(compressed.data() + consumed);
        stream.avail_in = inStep;
        stream.next_out = out + produced;
        stream.avail_out = outStep;
        status = inflate(&stream, Z_NO_FLUSH);
        consumed += inStep - stream.avail_in;
        const bool progressed = stream.avail_in != inStep || stream.avail_out != outStep;
        if (status != Z_OK || !progressed) {
            break; // the end, damaged data, or data that stops short
        }
    }
    const bool complete = status == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return complete;
}

// An encrypted entry: minizip hands over the stored bytes, decryption, inflation and the
// checksum test happen here.
Fault ReadEncryptedEntry(unzFile archive, const unz_file_info64& info, const std::string& password,
                         uint8_t* buffer)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) {
        return Fault::Damaged;
    }
    std::vector<uint8_t> stored;
    bool read = false;
    try {
        stored.resize(info.compressed_size);
        read = ReadOpenEntry(archive, stored.data(), stored.size());
    } catch (const std::bad_alloc&) {
        unzCloseCurrentFile(archive);
        return Fault::OutOfMemory;
    }
    unzCloseCurrentFile(archive);
    if (!read) {
        return Fault::Damaged;
    }
    if (!NRE_DecryptEntry(stored, password, PasswordCheckByte(info))) {
        return Fault::WrongPassword;
    }
    if (method == kStored) {
        std::copy(stored.begin(), stored.end(), buffer);
    } else if (!Inflate(stored, buffer, info.uncompressed_size)) {
        return Fault::WrongPasswordOrDamaged;
    }
    return NRE_EntryCrc32(buffer, info.uncompressed_size) == info.crc ? Fault::None
                                                                      : Fault::WrongPasswordOrDamaged;
}

// A plain entry: minizip inflates it and tests the checksum when the entry is closed.
Fault ReadPlainEntry(unzFile archive, const unz_file_info64& info, uint8_t* buffer)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return Fault::Damaged;
    }
    const bool read = ReadOpenEntry(archive, buffer, info.uncompressed_size);
    const bool verified = unzCloseCurrentFile(archive) == UNZ_OK;
    return read && verified ? Fault::None : Fault::Damaged;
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

nrePackEntryRead NRE_ReadCurrentPackEntry(void* archive, const std::string& zipPassword, uint64_t packSize,
                                          uint8_t*& buffer, uint64_t& size)
{
    const auto zip = static_cast<unzFile>(archive);
    unz_file_info64 info{};
    if (ZAV::GetCurrentZipEntryInfo(zip, info, nullptr, 0) != UNZ_OK) {
        return {Fault::Damaged};
    }
    // What no password or sound data could make readable is told first, as the real reason.
    if (std::string refusal = ZAV::ZipEntryRefusal(info); !refusal.empty()) {
        return {Fault::CannotUnpack, std::move(refusal)};
    }
    const bool encrypted = (info.flag & ZAV::kZipEncryptedFlag) != 0;
    if (encrypted && zipPassword.empty()) {
        return {Fault::NeedsPassword};
    }
    if (const Fault sizes = CheckSizes(info, encrypted, packSize); sizes != Fault::None) {
        return {sizes};
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[info.uncompressed_size]);
    if (data == nullptr) {
        return {Fault::OutOfMemory};
    }
    const Fault fault =
        encrypted ? ReadEncryptedEntry(zip, info, zipPassword, data.get()) : ReadPlainEntry(zip, info, data.get());
    if (fault != Fault::None) {
        return {fault};
    }
    buffer = data.release();
    size = info.uncompressed_size;
    return {Fault::None};
}
