#include "core/nrePackSet.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/nrePackKey.h"
#include "core/nrePackEntry.h"
#include "src/FileSystem.h"
#include "src/ZipArchive.h"

#include <boost/filesystem/operations.hpp>

#include <minizip/unzip.h>

#include <algorithm>
#include <array>

namespace {

// Entry names of this length or longer do not fit the name buffer; such entries are skipped
// (pack keys are 36 characters, so no pack built for the engine has one).
constexpr size_t kMaxEntryName = 2048;

// Pack paths are equal when their elements are: "/" and "\" separate alike, repeated separators
// count once, letter case counts.
std::vector<std::wstring> PathElements(const std::wstring& path)
{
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

bool SamePackPath(const std::wstring& a, const std::wstring& b)
{
    return PathElements(a) == PathElements(b);
}

std::string DiskPathOf(const std::wstring& packPath)
{
    return FS::ToDiskPath(FS::ToPath(ZAV::WideToUtf8(packPath))).string();
}

// The text before the parenthesis is the line callers know; the parenthesis says
// which pack and why, never with the password.
void LogCantLoad(const std::wstring& name, const std::wstring& packPath, const std::string& reason)
{
    ZAV::CLog::GetInstance().Error("Can't load resource: " + ZAV::WideToUtf8(name) + " (" +
                                   ZAV::WideToUtf8(packPath) + ": " + reason + ")");
}

std::string GenericEntryName(const char* name, size_t length)
{
    std::string entryName(name, length);
    std::replace(entryName.begin(), entryName.end(), '\\', '/');
    return entryName;
}

// The name of the entry the archive is positioned on; false when the directory record is
// unreadable. Names too long for the buffer are reported as such (no pack key is that long).
bool CurrentEntryName(unzFile archive, std::string& entryName, bool& tooLong)
{
    unz_file_info64 info{};
    std::array<char, kMaxEntryName> name{};
    if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    tooLong = info.size_filename >= kMaxEntryName;
    entryName = tooLong ? std::string() : GenericEntryName(name.data(), info.size_filename);
    return true;
}

uint64_t SizeOnDisk(const std::string& diskPath)
{
    boost::system::error_code error;
    const uint64_t size = boost::filesystem::file_size(diskPath, error);
    return error ? 0 : size;
}

} // namespace

nrePackSet::nrePackSet() = default;

nrePackSet::~nrePackSet()
{
    RemoveAll();
}

bool nrePackSet::Attach(const std::wstring& packPath, const std::string& password)
{
    const auto same = [&](const Pack& pack) { return SamePackPath(pack.path, packPath); };
    if (std::any_of(packs_.begin(), packs_.end(), same)) {
        return false;
    }
    const std::string diskPath = DiskPathOf(packPath);
    auto opened = std::make_unique<ZAV::CZipArchive>(diskPath);
    const unzFile archive = opened->Zip();
    if (!opened->IsOpen()) {
        const std::string& refusal = opened->Refusal();
        ZAV::CLog::GetInstance().Error("Can't open pack: " + ZAV::WideToUtf8(packPath) +
                                       (refusal.empty() ? "" : " (" + refusal + ")"));
        return false;
    }

    // The whole directory is read before anything is indexed: a damaged one attaches nothing.
    const uint64_t serial = nextSerial_;
    std::vector<std::pair<std::string, EntryPlace>> places;
    int status = opened->GoToFirstEntry();
    for (; status == UNZ_OK; status = opened->GoToNextEntry()) {
        std::string entryName;
        bool tooLong = false;
        unz64_file_pos position{};
        if (!CurrentEntryName(archive, entryName, tooLong) || unzGetFilePos64(archive, &position) != UNZ_OK) {
            status = UNZ_BADZIPFILE;
            break;
        }
        if (!tooLong) {
            places.emplace_back(std::move(entryName),
                                EntryPlace{serial, position.pos_in_zip_directory, position.num_of_file});
        }
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        ZAV::CLog::GetInstance().Error("Can't open pack: " + ZAV::WideToUtf8(packPath) +
                                       " (its central directory is damaged)");
        return false;
    }

    ++nextSerial_;
    for (auto& [entryName, place] : places) {
        index_[std::move(entryName)].push_back(place);
    }
    // Only the derived ZIP password is kept; the pack's own password is never stored.
    packs_.push_back(Pack{packPath, password.empty() ? std::string() : NRE_MakePackKey(password),
                          std::move(opened), serial, SizeOnDisk(diskPath)});
    return true;
}

void nrePackSet::Close(Pack& pack)
{
    pack.archive.reset();
    // The names stay indexed (they still count as packed); only the places go.
    for (auto& [entryName, places] : index_) {
        std::erase_if(places, [&](const EntryPlace& place) { return place.packSerial == pack.serial; });
    }
}

nrePackSet::Pack* nrePackSet::FindPack(uint64_t serial)
{
    const auto found =
        std::find_if(packs_.begin(), packs_.end(), [&](const Pack& pack) { return pack.serial == serial; });
    return found == packs_.end() ? nullptr : &*found;
}

void nrePackSet::Remove(const std::wstring& packPath)
{
    const auto found = std::find_if(packs_.begin(), packs_.end(),
                                    [&](const Pack& pack) { return SamePackPath(pack.path, packPath); });
    if (found != packs_.end()) {
        Close(*found);
        packs_.erase(found);
    }
}

void nrePackSet::RemoveAll()
{
    for (Pack& pack : packs_) {
        Close(pack);
    }
    packs_.clear();
}

const std::string& nrePackSet::KeyOf(const std::wstring& name)
{
    const std::string normalized = NRE_NormalizePackName(ZAV::WideToUtf8(name));
    const auto cached = keyCache_.find(normalized);
    if (cached != keyCache_.end()) {
        return cached->second;
    }
    std::string key = NRE_PackKeyOfNormalizedName(normalized);
    return keyCache_.emplace(normalized, std::move(key)).first->second;
}

bool nrePackSet::Contains(const std::wstring& name)
{
    return index_.count(KeyOf(name)) != 0;
}

nrePackSet::ReadResult nrePackSet::Read(const std::wstring& name, uint8_t*& buffer, uint64_t& size)
{
    const std::string& key = KeyOf(name);
    const auto indexed = index_.find(key);
    if (indexed == index_.end() || indexed->second.empty()) {
        return ReadResult::NotInPacks;
    }
    const EntryPlace place = indexed->second.back();
    Pack* pack = FindPack(place.packSerial);
    if (pack == nullptr) {
        return ReadResult::NotInPacks;
    }
    const unzFile archive = pack->archive->Zip();

    // The place must still hold the name: a pack file replaced on disk since it was attached
    // would otherwise hand out whatever now lies there.
    const unz64_file_pos position{place.directoryOffset, place.entryNumber};
    std::string entryName;
    bool tooLong = false;
    if (unzGoToFilePos64(archive, &position) != UNZ_OK || !CurrentEntryName(archive, entryName, tooLong) ||
        entryName != key) {
        LogCantLoad(name, pack->path, "the pack's directory no longer matches it");
        return ReadResult::Failed;
    }
    const nrePackEntryRead read =
        NRE_ReadCurrentPackEntry(*pack->archive, pack->password, pack->size, buffer, size);
    if (read.fault != nrePackEntryFault::None) {
        LogCantLoad(name, pack->path, NRE_DescribePackEntryFault(read));
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}
