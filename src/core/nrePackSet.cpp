#include "core/nrePackSet.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/nrePackKey.h"
#include "core/nreZipCrypto.h"
#include "src/FileSystem.h"

#include <boost/filesystem/operations.hpp>
#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

// Entry names of this length or longer do not fit the name buffer; such entries are skipped
// (pack keys are 36 characters, so no pack built for the engine has one).
constexpr size_t kMaxEntryName = 2048;
// unzReadCurrentFile takes an unsigned count; large entries are read in steps.
constexpr uint64_t kReadStep = 1u << 30;

// Pack paths are equal when their elements are: "/" and "\" separate alike, repeated separators
// count once, letter case counts.
std::vector<std::wstring> PathElements(const std::wstring& path) {
    std::vector<std::wstring> elements;
    if (!path.empty() && (path.front() == L'/' || path.front() == L'\\')) {
        elements.emplace_back(L"/");
    }
    std::wstring current;
    for (const wchar_t c : path) {
        if (c == L'/' || c == L'\\') {
            if (!current.empty()) {
                elements.push_back(std::move(current));
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        elements.push_back(std::move(current));
    }
    return elements;
}

bool SamePackPath(const std::wstring& a, const std::wstring& b) {
    return PathElements(a) == PathElements(b);
}

std::string DiskPathOf(const std::wstring& packPath) {
    return FS::ToDiskPath(FS::ToPath(ZAV::WideToUtf8(packPath))).string();
}

void LogCantLoad(const std::wstring& name) {
    ZAV::CLog::GetInstance().Error("Can't load resource: " + ZAV::WideToUtf8(name));
}

// Reads the open entry whole; false on a read error or a short entry.
bool ReadOpenEntry(unzFile archive, uint8_t* buffer, uint64_t size) {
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

// General-purpose flag bits of an entry, and the method of entries stored uncompressed.
constexpr uLong kEncryptedFlag = 1;
constexpr uLong kDataDescriptorFlag = 8;
constexpr int kStored = 0;

// The byte that an encrypted entry's header must end in: the high byte of the content's CRC,
// or of the file time when the sizes follow the data.
uint8_t PasswordCheckByte(const unz_file_info64& info) {
    return static_cast<uint8_t>((info.flag & kDataDescriptorFlag) != 0 ? info.dosDate >> 8 : info.crc >> 24);
}

// Deflate cannot expand data by more than this factor.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Whether the sizes the directory states could be true of an entry in a pack of that size. The
// entry's buffer is allocated from them, so a forged size must not reserve gigabytes.
bool PlausibleSizes(const unz_file_info64& info, uint64_t packSize) {
    if (info.compressed_size > packSize) {
        return false;
    }
    const uint64_t largest =
        info.compression_method == kStored ? info.compressed_size : info.compressed_size * kMaxDeflateRatio;
    return info.uncompressed_size <= largest;
}

bool Inflate(const std::vector<uint8_t>& compressed, uint8_t* out, uint64_t size) {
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
bool ReadEncryptedEntry(unzFile archive, const unz_file_info64& info, const std::string& password, uint8_t* buffer) {
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) {
        return false;
    }
    std::vector<uint8_t> stored;
    bool read = false;
    try {
        stored.resize(info.compressed_size);
        read = ReadOpenEntry(archive, stored.data(), stored.size());
    } catch (const std::bad_alloc&) {
        read = false;
    }
    unzCloseCurrentFile(archive);
    if (!read || !NRE_DecryptEntry(stored, password, PasswordCheckByte(info))) {
        return false;
    }
    if (method == kStored) {
        if (stored.size() != info.uncompressed_size) {
            return false;
        }
        std::copy(stored.begin(), stored.end(), buffer);
    } else if (method != Z_DEFLATED || !Inflate(stored, buffer, info.uncompressed_size)) {
        return false;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    for (uint64_t done = 0; done < info.uncompressed_size;) {
        const auto step = static_cast<uInt>(std::min<uint64_t>(info.uncompressed_size - done, kReadStep));
        crc = crc32(crc, buffer + done, step);
        done += step;
    }
    return crc == info.crc;
}

// A plain entry: minizip inflates it and tests the checksum when the entry is closed.
bool ReadPlainEntry(unzFile archive, const unz_file_info64& info, uint8_t* buffer) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    const bool read = ReadOpenEntry(archive, buffer, info.uncompressed_size);
    const bool verified = unzCloseCurrentFile(archive) == UNZ_OK;
    return read && verified;
}

} // namespace

nrePackSet::~nrePackSet() { RemoveAll(); }

void nrePackSet::Close(Pack& pack) {
    if (pack.archive != nullptr) {
        unzClose(static_cast<unzFile>(pack.archive));
        pack.archive = nullptr;
    }
}

bool nrePackSet::Attach(const std::wstring& packPath, const std::string& password) {
    const auto same = [&](const Pack& pack) { return SamePackPath(pack.path, packPath); };
    if (std::any_of(packs_.begin(), packs_.end(), same)) {
        return false;
    }
    unzFile archive = unzOpen64(DiskPathOf(packPath).c_str());
    if (archive == nullptr) {
        ZAV::CLog::GetInstance().Error("Can't open pack: " + ZAV::WideToUtf8(packPath));
        return false;
    }

    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        char name[kMaxEntryName];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= kMaxEntryName) {
            continue;
        }
        std::string entryName(name, info.size_filename);
        std::replace(entryName.begin(), entryName.end(), '\\', '/');
        unz64_file_pos position{};
        if (unzGetFilePos64(archive, &position) != UNZ_OK) {
            continue;
        }
        index_[entryName] = EntryPosition{position.pos_in_zip_directory, position.num_of_file};
    }

    boost::system::error_code sizeError;
    const uint64_t packSize = boost::filesystem::file_size(DiskPathOf(packPath), sizeError);
    // Only the derived ZIP password is kept; the pack's own password is never stored.
    packs_.push_back(Pack{packPath, password.empty() ? std::string() : NRE_MakePackKey(password), archive,
                          sizeError ? 0 : packSize});
    return true;
}

void nrePackSet::Remove(const std::wstring& packPath) {
    const auto found = std::find_if(packs_.begin(), packs_.end(),
                                    [&](const Pack& pack) { return SamePackPath(pack.path, packPath); });
    if (found != packs_.end()) {
        Close(*found);
        packs_.erase(found);
    }
}

void nrePackSet::RemoveAll() {
    for (Pack& pack : packs_) {
        Close(pack);
    }
    packs_.clear();
}

const std::string& nrePackSet::KeyOf(const std::wstring& name) {
    const std::string normalized = NRE_NormalizePackName(ZAV::WideToUtf8(name));
    const auto cached = keyCache_.find(normalized);
    if (cached != keyCache_.end()) {
        return cached->second;
    }
    std::string key = NRE_PackKeyOfNormalizedName(normalized);
    return keyCache_.emplace(normalized, std::move(key)).first->second;
}

bool nrePackSet::Contains(const std::wstring& name) { return index_.count(KeyOf(name)) != 0; }

nrePackSet::ReadResult nrePackSet::Read(const std::wstring& name, uint8_t*& buffer, uint64_t& size) {
    const auto indexed = index_.find(KeyOf(name));
    if (indexed == index_.end()) {
        return ReadResult::NotInPacks;
    }
    unz64_file_pos position{indexed->second.directoryOffset, indexed->second.entryNumber};
    const auto holder = std::find_if(packs_.begin(), packs_.end(), [&](const Pack& pack) {
        return unzGoToFilePos64(static_cast<unzFile>(pack.archive), &position) == UNZ_OK;
    });
    if (holder == packs_.end()) {
        return ReadResult::NotInPacks;
    }
    const auto archive = static_cast<unzFile>(holder->archive);

    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        LogCantLoad(name);
        return ReadResult::Failed;
    }
    if (!PlausibleSizes(info, holder->size)) {
        LogCantLoad(name);
        return ReadResult::Failed;
    }
    // An allocation that fails is a failed read too.
    auto* data = new (std::nothrow) uint8_t[info.uncompressed_size];
    const bool encrypted = (info.flag & kEncryptedFlag) != 0 && !holder->password.empty();
    const bool read = data != nullptr && (encrypted ? ReadEncryptedEntry(archive, info, holder->password, data)
                                                    : ReadPlainEntry(archive, info, data));
    if (!read) {
        delete[] data;
        LogCantLoad(name);
        return ReadResult::Failed;
    }
    buffer = data;
    size = info.uncompressed_size;
    return ReadResult::Read;
}
