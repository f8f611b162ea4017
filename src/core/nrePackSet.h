#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV {
class CZipArchive;
}

// The attached packs: ZIP archives whose entries are named by pack keys, with one index from
// entry name to the places that name has in the attached packs (which pack, and where in its
// central directory). Not locked itself: the platform instance calls it under its resource lock.
//
// When several attached packs hold one name, the pack attached last supplies it, so a patch pack
// attached after the main one replaces its entries. A read checks the entry's name after seeking,
// so one pack can never hand out another pack's entry.
class nrePackSet {
public:
    enum class ReadResult {
        NotInPacks, // no attached pack holds the name: the caller reads the disk instead
        Failed,     // an entry was found but could not be opened, read or verified
        Read,
    };

    nrePackSet();
    ~nrePackSet();
    nrePackSet(const nrePackSet&) = delete;
    nrePackSet& operator=(const nrePackSet&) = delete;

    // False when a pack of an equal path is attached already, or the file is no readable ZIP
    // (its central directory damaged included); nothing is indexed then.
    bool Attach(const std::wstring& packPath, const std::string& password);
    void Remove(const std::wstring& packPath);
    void RemoveAll();
    // Whether an entry of that name was indexed; detached packs leave their names behind.
    bool Contains(const std::wstring& name);
    // The whole entry into a new[] buffer (released by the caller with delete[]). A failure is
    // logged with the pack and the reason.
    ReadResult Read(const std::wstring& name, uint8_t*& buffer, uint64_t& size);

    size_t AttachedCount() const { return packs_.size(); }

private:
    struct EntryPlace {
        uint64_t packSerial = 0;
        uint64_t directoryOffset = 0;
        uint64_t entryNumber = 0;
    };
    struct Pack {
        std::wstring path;
        std::string password;
        std::unique_ptr<ZAV::CZipArchive> archive;
        uint64_t serial = 0; // never reused, so a place of a detached pack matches no pack
        uint64_t size = 0;   // of the pack file, which bounds every size its directory gives
    };

    const std::string& KeyOf(const std::wstring& name);
    void Close(Pack& pack);
    Pack* FindPack(uint64_t serial);

    std::vector<Pack> packs_; // attach order
    uint64_t nextSerial_ = 1;
    // Entry name -> its places in attach order. Names of detached packs stay, with no place.
    std::unordered_map<std::string, std::vector<EntryPlace>> index_;
    // Normalised name -> key; the SHA-1 runs once per name.
    std::unordered_map<std::string, std::string> keyCache_;
};
