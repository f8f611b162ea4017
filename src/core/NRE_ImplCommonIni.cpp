#include "core/NRE_ImplCommon.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "Strings/StringUtils.h"
#include "src/FileSystem.h"

#include <boost/property_tree/ptree.hpp>

#include <stdexcept>

namespace {

using boost::property_tree::ptree;

std::string ValuePath(const std::string& section, const std::string& key)
{
    return section + "." + key;
}

// Every get reads the file: one line per file and reason, not one per value asked.
void ReportUnreadable(const FS::Path& path, const std::string& fault)
{
    static ZAV::CNeverDestroyed<std::string> reported;
    const std::string line = FS::ToString(path) + " - can't be read (" + fault + "); default settings used.";
    if (line != *reported) {
        ZAV::CLog::GetInstance().Error(line);
        *reported = line;
    }
}

// The settings file is not cached: every get reads it anew and every set writes it back, so
// two setters in a row keep both values. The file is small and touched a few times per run.
template <typename T>
T ReadSetting(const std::wstring& iniFile, const std::string& section, const std::string& key,
              const T& defaultValue)
{
    if (iniFile.empty()) {
        return defaultValue;
    }
    const FS::Path path = FS::ToPath(ZAV::WideToUtf8(iniFile));
    if (!FS::Exists(path) && FS::FindUnfinishedSave(path).empty()) {
        return defaultValue;
    }
    try {
        ptree tree;
        std::string fault;
        if (!ZAV::LoadJsonFile(path, tree, ZAV::TreeLimits::kSettings, &fault)) {
            ReportUnreadable(path, fault);
        }
        return tree.get<T>(ValuePath(section, key), defaultValue);
    } catch (const std::runtime_error& error) {
        ZAV::CLog::GetInstance().Error(error.what());
        return defaultValue;
    }
}

template <typename T>
void WriteSetting(const std::wstring& iniFile, const std::string& section, const std::string& key, const T& value)
{
    if (iniFile.empty()) {
        return;
    }
    const FS::Path path = FS::ToPath(ZAV::WideToUtf8(iniFile));
    try {
        ptree tree;
        const bool read = ZAV::LoadJsonFile(path, tree, ZAV::TreeLimits::kSettings);
        const std::string valuePath = ValuePath(section, key);
        const boost::optional<std::string> before = tree.get_optional<std::string>(valuePath);
        tree.put(valuePath, value);
        // The same value is not written again: the game sets its settings at every start, and
        // each save waits for the disk. Only a whole file, read as it stands, is left alone: a
        // damaged one, or one whose last save was interrupted, is written anew.
        if (read && before && *before == tree.get<std::string>(valuePath) && FS::FindUnfinishedSave(path).empty())
            return;
        ZAV::SaveJsonFile(path, tree, true, ZAV::TreeLimits::kSettings);
    } catch (const std::runtime_error& error) {
        ZAV::CLog::GetInstance().Error(error.what());
    }
}

} // namespace

void NRE_ImplCommon::Ini_SetInt(const std::string& section, const std::string& key, int value)
{
    WriteSetting(iniFile_, section, key, value);
}

int NRE_ImplCommon::Ini_GetInt(const std::string& section, const std::string& key, int defaultValue)
{
    return ReadSetting(iniFile_, section, key, defaultValue);
}

void NRE_ImplCommon::Ini_SetFloat(const std::string& section, const std::string& key, float value)
{
    WriteSetting(iniFile_, section, key, value);
}

float NRE_ImplCommon::Ini_GetFloat(const std::string& section, const std::string& key, float defaultValue)
{
    return ReadSetting(iniFile_, section, key, defaultValue);
}

void NRE_ImplCommon::Ini_SetString(const std::string& section, const std::string& key, const std::string& value)
{
    WriteSetting(iniFile_, section, key, value);
}

std::string NRE_ImplCommon::Ini_GetString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue)
{
    return ReadSetting(iniFile_, section, key, defaultValue);
}
