#include "Strings/StringManager.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringTableReader.h"
#include "ZAVException.h"
#include "Strings/nreUnicode.h"
#include "FileSystem.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace ZAV {

namespace {

constexpr std::string_view kStringManagerModule = ZAV_LOG_MODULE("Strings/StringManager");
constexpr std::string_view kHeader = "[ZAV_STRINGS]";
constexpr std::string_view kReferenceOpen = "$(";
constexpr char kReferenceClose = ')';
constexpr const char* kBrandingKey = "VARNHOLT_EDITION";

// A value that refers to itself, directly or through other keys, would grow without end. Real
// tables stay far below these limits; past one the value is left as written.
constexpr int kMaxReplacementsPerValue = 1000;
constexpr size_t kMaxExpandedValueBytes = 1 << 20;
constexpr int kMaxReferenceDepth = 64;
// A table broken throughout would otherwise fill the log with one line per value.
constexpr int kMaxExpansionReports = 20;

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

[[noreturn]] void FailFormat(const std::string& message)
{
    ReportError(kStringManagerModule, message);
    throw BadFormatException(message);
}

} // namespace

CStringManager::CStringManager() : notFoundPrefix_(kNotFoundPrefix)
{
}

void CStringManager::AddStringTableFile(const boost::filesystem::path& path)
{
    if (std::find(stringTableFilePaths_.begin(), stringTableFilePaths_.end(), path) == stringTableFilePaths_.end())
        stringTableFilePaths_.push_back(path);
}

void CStringManager::RemoveStringTableFile(const boost::filesystem::path& path)
{
    const auto found = std::find(stringTableFilePaths_.begin(), stringTableFilePaths_.end(), path);
    if (found != stringTableFilePaths_.end())
        stringTableFilePaths_.erase(found);
}

void CStringManager::LoadStringTables()
{
    ZAV_CHECK(kStringManagerModule, !stringTableFilePaths_.empty());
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

void CStringManager::ParseStringTableFile(const boost::filesystem::path& path)
{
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

void CStringManager::ExpandReferences()
{
    SExpansion expansion;
    for (const auto& key : keysWithReferences_)
        expansion.states.emplace(key, EExpansionState::Pending);
    for (const auto& entry : strings_)
        expansion.longestName = std::max(expansion.longestName, entry.first.size());
    for (const auto& key : keysWithReferences_)
        ExpandKey(key, expansion, 0);
    if (expansion.reports > kMaxExpansionReports)
        ReportError(kStringManagerModule,
                    std::to_string(expansion.reports - kMaxExpansionReports) +
                        " more values with references that do not resolve were left unexpanded.");
    keysWithReferences_.clear();
}

// A value is expanded whole or not at all: each key it refers to is expanded first, and a value
// that leads back to itself, or past a limit, keeps the text it was read with.
bool CStringManager::ExpandKey(const std::string& key, SExpansion& expansion, int depth)
{
    const auto known = expansion.states.find(key);
    if (known == expansion.states.end() || known->second != EExpansionState::Pending)
        return known != expansion.states.end() && known->second == EExpansionState::Done;
    const auto stored = strings_.find(key);
    if (stored == strings_.end())
        return true;
    expansion.states[key] = EExpansionState::InProgress;

    std::string value = stored->second;
    bool expanded = depth < kMaxReferenceDepth;
    int replacements = 0;
    size_t start = value.find(kReferenceOpen);
    while (expanded && start != std::string::npos) {
        bool replaced = false;
        const size_t nameBegin = start + kReferenceOpen.size();
        // The name ends at the first ")" that makes it a known key, so names may hold ")" too. No
        // name is longer than the longest key: a value full of ")" is not looked up to its end.
        for (size_t close = value.find(kReferenceClose, nameBegin);
             close != std::string::npos && close - nameBegin <= expansion.longestName;
             close = value.find(kReferenceClose, close + 1)) {
            const std::string* targetKey = KeyWithVoiceOver(value.substr(nameBegin, close - nameBegin));
            if (targetKey == nullptr)
                continue;
            const std::string target = *targetKey;
            // Only values read with references are expanded themselves; any other value is
            // inserted as it stands and the scan goes over it again.
            const bool marked = expansion.states.count(target) != 0;
            if (marked && !ExpandKey(target, expansion, depth + 1)) {
                expanded = false;
                break;
            }
            const std::string& targetValue = strings_.at(target);
            const size_t referenceLength = close - start + 1;
            if (++replacements > kMaxReplacementsPerValue ||
                value.size() - referenceLength + targetValue.size() > kMaxExpandedValueBytes) {
                expanded = false;
                break;
            }
            value.replace(start, referenceLength, targetValue);
            replaced = true;
            break;
        }
        // After a replacement the inserted text is scanned again, so nested references resolve.
        start = value.find(kReferenceOpen, replaced ? start : nameBegin);
    }

    if (!expanded) {
        expansion.states[key] = EExpansionState::Literal;
        if (++expansion.reports <= kMaxExpansionReports)
            ReportError(kStringManagerModule,
                        key +
                            " - string references form a cycle or grow too large; the value is left as written.");
        return false;
    }
    stored->second = std::move(value);
    expansion.states[key] = EExpansionState::Done;
    return true;
}

void CStringManager::AddBuiltInTexts()
{
    for (const auto& builtIn : kBuiltInTexts) {
        if (!HasString(builtIn.key))
            SetString(builtIn.key, builtIn.text);
    }
}

const std::string* CStringManager::FindWithVoiceOver(const std::string& key) const
{
    const std::string* stored = KeyWithVoiceOver(key);
    return stored == nullptr ? nullptr : &strings_.at(*stored);
}

const std::string* CStringManager::KeyWithVoiceOver(const std::string& key) const
{
    auto found = strings_.find(key);
    if (found == strings_.end())
        found = strings_.find(key + kVoiceOverSuffix);
    return found == strings_.end() ? nullptr : &found->first;
}

std::string CStringManager::GetString(const std::string& key) const
{
    if (const std::string* value = FindWithVoiceOver(key))
        return value->c_str();
    return GetStringRaw(key);
}

std::string CStringManager::GetStringRaw(const std::string& key) const
{
    if (stringTableFilePaths_.empty())
        return notFoundPrefix_;
    if (const char* value = FindString(key))
        return value;
    if (reportMissingKeys_)
        ReportError(kStringManagerModule, key + " - key is not present in String Table");
    return notFoundPrefix_ + key;
}

bool CStringManager::HasString(const std::string& key) const
{
    return FindWithVoiceOver(key) != nullptr;
}

bool CStringManager::HasStringRaw(const std::string& key) const
{
    return strings_.count(key) != 0;
}

const char* CStringManager::FindString(const std::string& key) const
{
    const auto found = strings_.find(key);
    return found == strings_.end() ? nullptr : found->second.c_str();
}

void CStringManager::SetString(const std::string& key, const std::string& value)
{
    strings_[key] = value;
}

} // namespace ZAV
