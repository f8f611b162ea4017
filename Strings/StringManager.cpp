#include "Strings/StringManager.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringTableReader.h"
#include "ZAVException.h"
#include "core/nreUnicode.h"
#include "FileSystem.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace ZAV {

namespace {

constexpr std::string_view kModule = R"(..\..\Strings\StringManager)";
constexpr std::string_view kHeader = "[ZAV_STRINGS]";
constexpr std::string_view kReferenceOpen = "$(";
constexpr char kReferenceClose = ')';
constexpr const char* kBrandingKey = "VARNHOLT_EDITION";

// A value that refers to itself, directly or through other keys, would grow without end. Real
// tables stay far below both limits; past either one the rest of the value is left as it stands.
constexpr int kMaxReplacementsPerValue = 1000;
constexpr size_t kMaxExpandedValueBytes = 1 << 20;

struct SBuiltInText {
    const char* key;
    const char* text;
};

// Texts of the engine's own dialogs, for tables that do not define them.
constexpr SBuiltInText kBuiltInTexts[] = {
    {"SOUND_CARD_NOT_DETECTED",
     "The sound card is disabled or not installed. The game will continue without sound."},
    {"WARNING", "Warning!"},
    {"FORCING_FULLSCREEN",
     "Your screen resolution doesn't support windowed mode.\nThe game will run in full-screen mode."},
    {"CANNOT_SWITCH_WINDOWED",
     "The game can't be switched to windowed mode.\nYour screen resolution isn't supported."},
};

[[noreturn]] void FailFormat(const std::string& message) {
    ReportError(kModule, message);
    throw BadFormatException(message);
}

} // namespace

CStringManager::CStringManager() : notFoundPrefix_(kNotFoundPrefix) {}

void CStringManager::AddStringTableFile(const boost::filesystem::path& path) {
    if (std::find(stringTableFilePaths_.begin(), stringTableFilePaths_.end(), path) == stringTableFilePaths_.end())
        stringTableFilePaths_.push_back(path);
}

void CStringManager::RemoveStringTableFile(const boost::filesystem::path& path) {
    const auto found = std::find(stringTableFilePaths_.begin(), stringTableFilePaths_.end(), path);
    if (found != stringTableFilePaths_.end())
        stringTableFilePaths_.erase(found);
}

void CStringManager::LoadStringTables() {
    ZAV_CHECK(kModule, !stringTableFilePaths_.empty());
    strings_.clear();
    keysWithReferences_.clear();
    for (const auto& path : stringTableFilePaths_)
        ParseStringTableFile(path);
    // Before the expansion, so that references to the branding text expand to nothing.
    if (hideVeBranding_ && HasString(kBrandingKey))
        SetString(kBrandingKey, "");
    ExpandReferences();
    AddBuiltInTexts();
}

void CStringManager::ParseStringTableFile(const boost::filesystem::path& path) {
    const std::string fileName = FS::ToString(path);
    const std::string content = LoadFileToString(path);
    if (!IsValidUtf8(content))
        FailFormat(fileName + " - file has not valid UTF-8 encoding.");
    if (content.compare(0, kHeader.size(), kHeader) != 0)
        FailFormat(fileName + " - string table file header is not recognized.");

    ReadStringTableEntries(content, kHeader.size(), fileName, [this](SStringTableEntry&& entry) {
        if (entry.hasReferences)
            keysWithReferences_.push_back(entry.key);
        strings_[std::move(entry.key)] = std::move(entry.value);
    });
}

void CStringManager::ExpandReferences() {
    std::unordered_map<std::string, int> replacements;
    std::unordered_set<std::string> givenUp;
    // No reference name is longer than the longest key: candidates beyond it need no lookup.
    size_t longestName = 0;
    for (const auto& entry : strings_)
        longestName = std::max(longestName, entry.first.size());
    bool changed = true;
    while (changed) {
        changed = false;
        for (const auto& key : keysWithReferences_) {
            if (givenUp.count(key) != 0)
                continue;
            if (!ExpandValueOf(key, longestName, replacements[key], changed)) {
                givenUp.insert(key);
                ReportError(kModule, key + " - string references form a cycle; the reference is left unexpanded.");
            }
        }
    }
    keysWithReferences_.clear();
}

bool CStringManager::ExpandValueOf(const std::string& key, size_t longestName, int& replacements, bool& changed) {
    const auto stored = strings_.find(key);
    if (stored == strings_.end())
        return true;
    std::string value = stored->second;
    size_t start = value.find(kReferenceOpen);
    while (start != std::string::npos) {
        bool replaced = false;
        const size_t nameBegin = start + kReferenceOpen.size();
        // The name ends at the first ")" that makes it a known key, so names may hold ")" too.
        for (size_t close = value.find(kReferenceClose, nameBegin);
             close != std::string::npos && close - nameBegin <= longestName;
             close = value.find(kReferenceClose, close + 1)) {
            const std::string* target = FindWithVoiceOver(value.substr(nameBegin, close - nameBegin));
            if (target == nullptr)
                continue;
            const size_t referenceLength = close - start + 1;
            if (replacements >= kMaxReplacementsPerValue ||
                value.size() - referenceLength + target->size() > kMaxExpandedValueBytes)
                return false;
            value.replace(start, referenceLength, *target);
            // Stored at once: later references, in this value and in others, see the expansion.
            stored->second = value;
            ++replacements;
            changed = true;
            replaced = true;
            break;
        }
        // After a replacement the inserted text is scanned again, so nested references resolve.
        start = value.find(kReferenceOpen, replaced ? start : nameBegin);
    }
    return true;
}

void CStringManager::AddBuiltInTexts() {
    for (const auto& builtIn : kBuiltInTexts) {
        if (!HasString(builtIn.key))
            SetString(builtIn.key, builtIn.text);
    }
}

const std::string* CStringManager::FindWithVoiceOver(const std::string& key) const {
    auto found = strings_.find(key);
    if (found == strings_.end())
        found = strings_.find(key + kVoiceOverSuffix);
    return found == strings_.end() ? nullptr : &found->second;
}

std::string CStringManager::GetString(const std::string& key) const {
    if (const std::string* value = FindWithVoiceOver(key))
        return value->c_str();
    return GetStringRaw(key);
}

std::string CStringManager::GetStringRaw(const std::string& key) const {
    if (stringTableFilePaths_.empty())
        return notFoundPrefix_;
    if (const char* value = FindString(key))
        return value;
    if (reportMissingKeys_)
        ReportError(kModule, key + " - key is not present in String Table");
    return notFoundPrefix_ + key;
}

bool CStringManager::HasString(const std::string& key) const { return FindWithVoiceOver(key) != nullptr; }

bool CStringManager::HasStringRaw(const std::string& key) const { return strings_.count(key) != 0; }

const char* CStringManager::FindString(const std::string& key) const {
    const auto found = strings_.find(key);
    return found == strings_.end() ? nullptr : found->second.c_str();
}

void CStringManager::SetString(const std::string& key, const std::string& value) { strings_[key] = value; }

} // namespace ZAV
