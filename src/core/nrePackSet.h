#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The attached packs: ZIP archives whose entries are named by pack keys, with one index from
// entry name to the entry's place in the central directory. Not locked itself: the platform
// instance calls it under its resource lock.
class nrePackSet {
public:
    enum class ReadResult {
        NotInPacks, // no attached pack holds the name: the caller reads the disk instead
        Failed,     // an entry was found but could not be opened, read or verified
        Read,
    };

    nrePackSet() = default;
    ~nrePackSet();
    nrePackSet(const nrePackSet&) = delete;
    nrePackSet& operator=(const nrePackSet&) = delete;

    // False when a pack of an equal path is attached already or the file is no readable ZIP.
    bool Attach(const std::wstring& packPath, const std::string& password);
    void Remove(const std::wstring& packPath);
    void RemoveAll();
    // Whether an entry of that name was indexed; detached packs leave their names behind.
    bool Contains(const std::wstring& name);
    // The whole entry into a new[] buffer (released by the caller with delete[]).
    ReadResult Read(const std::wstring& name, uint8_t*& buffer, uint64_t& size);

    size_t AttachedCount() const { return packs_.size(); }

private:
    struct EntryPosition {
        uint64_t directoryOffset = 0;
        uint64_t entryNumber = 0;
    };
    struct Pack {
        std::wstring path;
        std::string password;
        void* archive = nullptr; // the open minizip archive, owned
        uint64_t size = 0;       // bytes of the pack file, the bound of every entry's sizes
    };

    const std::string& KeyOf(const std::wstring& name);
    static void Close(Pack& pack);

    std::vector<Pack> packs_; // attach order
    std::unordered_map<std::string, EntryPosition> index_;
    // Normalised name -> key; the SHA-1 runs once per name.
    std::unordered_map<std::string, std::string> keyCache_;
};
