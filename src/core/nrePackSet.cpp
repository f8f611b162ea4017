#include "core/nrePackSet.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/nrePackKey.h"
#include "src/FileSystem.h"

#include <minizip/unzip.h>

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

// Reads the open entry whole; false on a read error, a short entry or a checksum mismatch (a
// wrong password usually shows up as one of these, since the ZIP layer cannot tell it).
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

    // Only the derived ZIP password is kept; the pack's own password is never stored.
    packs_.push_back(Pack{packPath, password.empty() ? std::string() : NRE_MakePackKey(password), archive});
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
    std::string key = NRE_MakePackKey(normalized);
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
    const char* zipPassword = holder->password.empty() ? nullptr : holder->password.c_str();
    if (unzOpenCurrentFile3(archive, nullptr, nullptr, 0, zipPassword) != UNZ_OK) {
        LogCantLoad(name);
        return ReadResult::Failed;
    }

    // A damaged directory can claim any size: an allocation that fails is a failed read.
    auto* data = new (std::nothrow) uint8_t[info.uncompressed_size];
    const bool read = data != nullptr && ReadOpenEntry(archive, data, info.uncompressed_size);
    const bool verified = unzCloseCurrentFile(archive) == UNZ_OK;
    if (!read || !verified) {
        delete[] data;
        LogCantLoad(name);
        return ReadResult::Failed;
    }
    buffer = data;
    size = info.uncompressed_size;
    return ReadResult::Read;
}
