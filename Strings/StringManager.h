#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV {

// The game's translatable texts: keys to UTF-8 values, read from string-table files that begin
// with "[ZAV_STRINGS]". Values may refer to other keys as "$(KEY)"; references are expanded once,
// after every listed file has been read.
class CStringManager {
public:
    CStringManager();
    CStringManager(const CStringManager&) = delete;
    CStringManager& operator=(const CStringManager&) = delete;

    void AddStringTableFile(const boost::filesystem::path& path);
    void RemoveStringTableFile(const boost::filesystem::path& path);
    // (Re)loads every listed file in list order; throws BadFormatException for a file that is not
    // valid UTF-8 or lacks the header.
    void LoadStringTables();

    // The key's value, else the value of key + "_VO", else the not-found text.
    std::string GetString(const std::string& key) const;
    // The key's value, else "STRING NOT FOUND => " + key.
    std::string GetStringRaw(const std::string& key) const;
    bool HasString(const std::string& key) const;
    bool HasStringRaw(const std::string& key) const;
    // The stored value's characters, or null when the key is absent.
    const char* FindString(const std::string& key) const;
    void SetString(const std::string& key, const std::string& value);

    // Test mode: a lookup of a missing key is reported as an error.
    void SetReportMissingKeys(bool report) { reportMissingKeys_ = report; }
    // Set by the engine from its configuration ("is_hide_ve_branding") before loading.
    void SetHideVeBranding(bool hide) { hideVeBranding_ = hide; }

    static constexpr const char* kNotFoundPrefix = "STRING NOT FOUND => ";
    static constexpr const char* kVoiceOverSuffix = "_VO";

private:
    void ParseStringTableFile(const boost::filesystem::path& path);
    enum class EExpansionState { Pending, InProgress, Done, Literal };
    struct SExpansion {
        std::unordered_map<std::string, EExpansionState> states; // of the keys read with references
        size_t longestName = 0;                                  // of every key: no reference names more
        int reports = 0;
    };
    void ExpandReferences();
    // Expands one key's value whole; false (the value left as written) for a cycle or a limit.
    bool ExpandKey(const std::string& key, SExpansion& expansion, int depth);
    void AddBuiltInTexts();
    // The value a reference or GetString stands for: the key's own, else the "_VO" one.
    const std::string* FindWithVoiceOver(const std::string& key) const;
    // The stored key FindWithVoiceOver takes its value from, or null.
    const std::string* KeyWithVoiceOver(const std::string& key) const;

    std::vector<boost::filesystem::path> stringTableFilePaths_;
    // Keys whose value held a reference when read; may repeat a key. Emptied by each expansion.
    std::vector<std::string> keysWithReferences_;
    std::string notFoundPrefix_;
    std::unordered_map<std::string, std::string> strings_;
    bool reportMissingKeys_ = false;
    bool hideVeBranding_ = false;
};

} // namespace ZAV
