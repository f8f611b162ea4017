#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV {

enum class EConfigFormat : int { Json = 0, Xml = 1 };

// Base of the configuration records. Every record reads through one process-wide property tree,
// which each load replaces with the file just read; a derived record then copies its values out
// of it, keeping its current value for every key the file lacks.
class SCommonConfig {
public:
    explicit SCommonConfig(EConfigFormat format) : format_(format) {}
    virtual ~SCommonConfig() = default;

    // Throws the JSON or XML parser's error (naming the file and line) for a file that is found
    // nowhere or does not parse.
    virtual void Load(const boost::filesystem::path& path);

    const boost::filesystem::path& GetFilePath() const { return filePath_; }
    EConfigFormat GetFormat() const { return format_; }

protected:
    // Typed reads of the shared tree; a missing key or a value that does not convert gives the
    // default, silently.
    static int GetInteger(const std::string& key, int fallback);
    static bool GetBool(const std::string& key, bool fallback);
    static std::string GetString(const std::string& key, const std::string& fallback);
    // The texts of the key's children in order; the fallback when it has none. A missing key
    // throws the tree's "No such node" error.
    static std::vector<std::string> GetStringList(const std::string& key,
                                                  const std::vector<std::string>& fallback);

private:
    boost::filesystem::path filePath_;
    EConfigFormat format_;
};

} // namespace ZAV
