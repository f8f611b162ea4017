#include "Helpers/FileUtils.h"

#include "Helpers/Log.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

namespace ZAV {

namespace {

using boost::property_tree::ptree;

// Parses into a separate tree so that the caller's tree changes only on success.
bool ParseInto(const std::string& text, ptree& tree) {
    std::istringstream stream(text);
    ptree parsed;
    boost::property_tree::read_json(stream, parsed);
    tree.swap(parsed);
    return true;
}

bool ReadJsonFile(const FS::Path& path, ptree& tree) {
    try {
        return ParseInto(FS::ReadFileToString(path), tree);
    } catch (const std::exception&) {
        return false;
    }
}

std::string ToJson(const ptree& tree, bool pretty) {
    std::ostringstream stream;
    boost::property_tree::write_json(stream, tree, pretty);
    return stream.str();
}

} // namespace

bool LoadJsonFile(const FS::Path& path, ptree& tree) {
    return ReadJsonFile(path, tree) || ReadJsonFile(FS::TemporarySavePath(path), tree);
}

bool SaveJsonFile(const FS::Path& path, const ptree& tree, bool pretty) {
    try {
        const std::string text = ToJson(tree, pretty);
        ptree existing;
        if (FS::Exists(path) && !ReadJsonFile(path, existing)) {
            const FS::Path aside = FS::MoveAsideUnreadable(path);
            CLog::GetInstance().Error(FS::ToString(path) + " - could not be read; kept as " +
                                      FS::ToString(aside));
        }
        FS::EnsureParentFolderExists(FS::TemporarySavePath(path));
        FS::SaveStringToFile(path, text);
        return true;
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(FS::ToString(path) + " - can't save: " + error.what());
        return false;
    }
}

std::string JsonToString(const ptree& tree) {
    try {
        return ToJson(tree, false);
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(std::string("JSON text can't be written: ") + error.what());
        return {};
    }
}

bool ParseJsonString(const std::string& text, ptree& tree) {
    try {
        return ParseInto(text, tree);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ZAV
