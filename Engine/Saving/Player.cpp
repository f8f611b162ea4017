/*
 * Reads and writes a player's profile tree: the inherited game-state store, then the name, the
 * current flag and the settings under GameData.Settings. A single key table, ForEachSetting,
 * drives both reading and writing, so keys and order cannot drift apart.
 */
#include "Engine/Saving/Player.h"

#include "Helpers/FileUtils.h"

#include <boost/property_tree/ptree.hpp>

namespace ZAV {

namespace {

using boost::property_tree::ptree;

std::string SettingPath(const char* key)
{
    return std::string(SPlayerSettings::kPath) + "." + key;
}

// The settings with their keys, in the order the profile holds them.
template <class Settings, class F>
void ForEachSetting(Settings& settings, F f)
{
    f("MusicVolume", settings.musicVolume);
    f("AmbientVolume", settings.ambientVolume);
    f("SoundVolume", settings.soundVolume);
    f("VoiceVolume", settings.voiceVolume);
    f("Fullscreen", settings.fullscreen);
    f("CustomCursor", settings.customCursor);
    f("AspectRatio", settings.aspectRatio);
}

} // namespace

void SPlayerSettings::ReadFromTree(const ptree& tree)
{
    ForEachSetting(*this, [&tree](const char* key, auto& value) {
        // The referenced member's type, float or bool, selects get_optional's type; a text that
        // does not convert yields none and leaves the default in place.
        if (const auto read = tree.get_optional<std::remove_reference_t<decltype(value)>>(SettingPath(key)))
            value = *read;
    });
}

void SPlayerSettings::WriteToTree(ptree& tree) const
{
    ForEachSetting(*this, [&tree](const char* key, const auto& value) { tree.put(SettingPath(key), value); });
}

void SPlayerSettings::LoadFromFile(const FS::Path& path)
{
    ptree tree;
    // A file that cannot be loaded leaves every setting unchanged.
    if (LoadJsonFile(path, tree, TreeLimits::kProfile))
        ReadFromTree(tree);
}

CPlayer::CPlayer(const std::string& name, const FS::Path& path) : CGameState(path), name_(name)
{
}

CPlayer::CPlayer(const std::string& name, const FS::Path& path, const ptree& profile)
    : CGameState(path), name_(name)
{
    // A malformed counter throws here, before the name, the flag or the settings are read.
    ReadFromTree(profile);
    // An empty stored name would leave the player without a file of its own.
    if (const auto stored = profile.get_optional<std::string>("GameData.Name"); stored && !stored->empty())
        name_ = *stored;
    // A missing or unreadable flag means the player is not current.
    current_ = profile.get_optional<bool>("GameData.Current").value_or(false);
    settings_.ReadFromTree(profile);
}

void CPlayer::WriteToTree(ptree& tree) const
{
    // The store is written first; the keys that follow are added as further children of its
    // GameData node.
    CGameState::WriteToTree(tree);
    tree.put("GameData.Name", name_);
    tree.put("GameData.Current", current_);
    settings_.WriteToTree(tree);
}

} // namespace ZAV
