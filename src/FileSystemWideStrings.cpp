#include "src/FileSystem.h"

#include "Helpers/Log.h"
#include "Strings/nreUnicode.h"

#include <cstring>

namespace FS {

namespace {

constexpr std::string_view kFileSystemWideStringsModule = ZAV_LOG_MODULE("src/FileSystem");

// The files patched here are Windows programs and data, whose wide strings are UTF-16
// little-endian.
std::string Utf16Bytes(const std::u16string& text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string ReadExistingFile(const Path& path)
{
    if (!Exists(path)) {
        ZAV::ThrowLocated(kFileSystemWideStringsModule, "Error. " + ToString(path) + " file doesn't exists.");
    }
    return ReadFileToString(path);
}

// Every byte offset counts, so a match need not be aligned to a UTF-16 unit.
bool ContainsAtAnyOffset(const std::string& content, const std::string& pattern)
{
    return !pattern.empty() && content.find(pattern) != std::string::npos;
}

} // namespace

bool ReplaceWideStringsInFile(const Path& path, const StringPairs& pairs)
{
    std::string content = ReadExistingFile(path);
    bool allApplied = true;
    for (const auto& [fromText, toText] : pairs) {
        const std::u16string from = Utf8ToUtf16(fromText);
        std::u16string to = Utf8ToUtf16(toText);
        const std::string fromBytes = Utf16Bytes(from);
        if (to.size() > from.size() || content.size() < fromBytes.size() || from.empty()) {
            allApplied = false;
            continue;
        }
        to.resize(from.size(), u' ');
        const std::string toBytes = Utf16Bytes(to);
        for (std::size_t at = content.find(fromBytes); at != std::string::npos;
             at = content.find(fromBytes, at + 1)) {
            content.replace(at, toBytes.size(), toBytes);
        }
    }
    // Through the safe save: a crash while patching leaves the old file or the new one, whole.
    SaveStringToFile(path, content);
    return allApplied;
}

bool FileContainsWideStrings(const Path& path, const std::vector<std::string>& texts, bool allRequired)
{
    const std::string content = ReadExistingFile(path);
    std::size_t found = 0;
    for (const std::string& text : texts) {
        if (ContainsAtAnyOffset(content, Utf16Bytes(Utf8ToUtf16(text)))) {
            ++found;
        }
    }
    return found > 0 && (!allRequired || found == texts.size());
}

} // namespace FS
