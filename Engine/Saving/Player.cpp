#include "Engine/Saving/Player.h"

#include "Helpers/FileUtils.h"

#include <boost/property_tree/ptree.hpp>

namespace ZAV {

namespace {

using boost::property_tree::ptree;

template <class T>
void ReadSetting(const ptree& tree, const char* key, T& value) {
    if (const auto read = tree.get_optional<T>(std::string(SPlayerSettings::kPath) + "." + key))
        value = *read;
}

template <class T>
void WriteSetting(ptree& tree, const char* key, const T& value) {
    tree.put(std::string(SPlayerSettings::kPath) + "." + key, value);
}

} // namespace

void SPlayerSettings::ReadFromTree(const ptree& tree) {
    ReadSetting(tree, "MusicVolume", musicVolume);
    ReadSetting(tree, "AmbientVolume", ambientVolume);
    ReadSetting(tree, "SoundVolume", soundVolume);
    ReadSetting(tree, "VoiceVolume", voiceVolume);
    ReadSetting(tree, "Fullscreen", fullscreen);
    ReadSetting(tree, "CustomCursor", customCursor);
    ReadSetting(tree, "AspectRatio", aspectRatio);
}

void SPlayerSettings::WriteToTree(ptree& tree) const {
    WriteSetting(tree, "MusicVolume", musicVolume);
    WriteSetting(tree, "AmbientVolume", ambientVolume);
    WriteSetting(tree, "SoundVolume", soundVolume);
    WriteSetting(tree, "VoiceVolume", voiceVolume);
    WriteSetting(tree, "Fullscreen", fullscreen);
    WriteSetting(tree, "CustomCursor", customCursor);
    WriteSetting(tree, "AspectRatio", aspectRatio);
}

void SPlayerSettings::LoadFromFile(const FS::Path& path) {
    ptree tree;
    if (LoadJsonFile(path, tree))
        ReadFromTree(tree);
}

CPlayer::CPlayer(const std::string& name, const FS::Path& path) : CGameState(path), name_(name) {}

CPlayer::CPlayer(const std::string& name, const FS::Path& path, const ptree& profile)
    : CGameState(path), name_(name) {
    ReadFromTree(profile);
    // An empty stored name would leave the player without a file of its own.
    if (const auto stored = profile.get_optional<std::string>("GameData.Name"); stored && !stored->empty())
        name_ = *stored;
    current_ = profile.get_optional<bool>("GameData.Current").value_or(false);
    settings_.ReadFromTree(profile);
}

void CPlayer::WriteToTree(ptree& tree) const {
    CGameState::WriteToTree(tree);
    tree.put("GameData.Name", name_);
    tree.put("GameData.Current", current_);
    settings_.WriteToTree(tree);
}

} // namespace ZAV
