#pragma once

#include "Engine/Saving/GameState.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

namespace ZAV {

// A player's settings as kept in the profile; volumes as they were set, not clamped.
struct SPlayerSettings {
    float musicVolume = 0.5f;
    float ambientVolume = 0.5f;
    float soundVolume = 0.5f;
    float voiceVolume = 0.5f;
    bool fullscreen = true;
    bool customCursor = true;
    bool aspectRatio = false;

    static constexpr const char* kPath = "GameData.Settings";

    // A missing or unreadable key keeps the current value.
    void ReadFromTree(const boost::property_tree::ptree& tree);
    void WriteToTree(boost::property_tree::ptree& tree) const;
    // Reads the file (or its ".tmp") as JSON; nothing when neither can be read.
    void LoadFromFile(const FS::Path& path);
};

// One player: its game-state store, name, settings and the flag of the player that was current
// when the profile was saved. The store's path is the profile file.
class CPlayer : public CGameState {
public:
    // A new player, no file read.
    CPlayer(const std::string& name, const FS::Path& path);
    // A player read from a profile's tree; `name` holds when the profile has no "GameData.Name".
    // A malformed snapshot counter throws, as the store's reading does.
    CPlayer(const std::string& name, const FS::Path& path, const boost::property_tree::ptree& profile);

    const std::string& GetName() const { return name_; }
    SPlayerSettings& Settings() { return settings_; }
    const SPlayerSettings& Settings() const { return settings_; }
    bool IsCurrent() const { return current_; }
    void SetCurrent(bool current) { current_ = current; }

    // The store, then "GameData.Name", "GameData.Current" and the settings.
    void WriteToTree(boost::property_tree::ptree& tree) const;

private:
    std::string name_;
    SPlayerSettings settings_;
    bool current_ = false;
};

} // namespace ZAV
