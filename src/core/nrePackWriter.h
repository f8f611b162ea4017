#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>

// Writes packs as the engine reads them: a ZIP archive whose entries are named by the pack key
// of their resource path, each encrypted (traditional ZIP encryption) with the key of the pack's
// password when there is one. The pack builder tool and the tests make their packs with it.
class nrePackWriter {
public:
    // Creates or truncates the pack; an empty password writes entries in the clear.
    nrePackWriter(const boost::filesystem::path& packPath, const std::string& password);
    // Writes the pack into the open file (for writing, empty), which stays open for its owner: the
    // pack builder writes a temporary pack it holds locked for as long as it writes it.
    nrePackWriter(int fd, const std::string& password);
    ~nrePackWriter();
    nrePackWriter(const nrePackWriter&) = delete;
    nrePackWriter& operator=(const nrePackWriter&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }
    // Stores the resource under the key of its path (UTF-8, "\" or "/" separators, any case);
    // false when it can't be written, or for 4 GiB or more, which the engine reads of no entry.
    bool Add(const std::string& resourcePath, const void* data, uint64_t size);
    bool Add(const std::string& resourcePath, const std::string& content)
    {
        return Add(resourcePath, content.data(), content.size());
    }
    // Stores bytes under the entry name exactly as given (for packs of another layout).
    bool AddEntry(const std::string& entryName, const void* data, uint64_t size);
    // Writes the central directory; false when the pack could not be completed.
    bool Close();

private:
    void* zip_ = nullptr;
    std::string zipPassword_;
};
