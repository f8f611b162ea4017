#pragma once

#include "Engine/Saving/GameStateRecord.h"
#include "Scripting/Binding/LiveObject.h"
#include "src/FileSystem.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV {

// The named facts the game's scripts record about a play-through (puzzles solved, items taken,
// scenes visited): states filed under groups, each a list of string values. Every player is a
// store; the store reads and writes itself as "GameData.State" and "GameData.SnapshotCounter"
// of a property tree. Group and state names are the tree's keys as the scripts spell them, any
// bytes included. Main thread only.
class CGameState : public Lua::CLiveObject {
public:
    using CGameStateRecord = ZAV::CGameStateRecord;
    using StateMap = std::unordered_map<std::string, CGameStateRecord>;
    using GroupMap = std::unordered_map<std::string, StateMap>;

    static constexpr const char* kDefaultGroup = "Default";
    static constexpr const char* kStatePath = "GameData.State";
    static constexpr const char* kSnapshotCounterPath = "GameData.SnapshotCounter";
    // The text of a counter that is not an unsigned 32-bit decimal number.
    static constexpr const char* kBadCounterText =
        "Attempted to access the value of an uninitialized optional object.";

    explicit CGameState(const FS::Path& filePath);
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    void AddState(const std::string& state, const std::string& value, const std::string& group);
    // Makes value the state's only value (a record of another size is reported and only its
    // first value replaced).
    void SetState(const std::string& state, const std::string& value, const std::string& group);
    // The stored record, or null when the state is absent (not reported).
    CGameStateRecord* FindState(const std::string& state, const std::string& group);
    // The stored record, or (reported) null.
    CGameStateRecord* GetState(const std::string& state, const std::string& group);
    bool HasState(const std::string& state, const std::string& group) const;
    void RemoveState(const std::string& state, const std::string& group);
    // Removes the value from the state, and the state once it holds nothing.
    void RemoveStateValue(const std::string& state, const std::string& value, const std::string& group);
    // The group (every group for "") goes, and the snapshot counter starts again at 1.
    void Clear(const std::string& group);
    void ClearExcept(const std::vector<std::string>& keptGroups);

    void WriteToTree(boost::property_tree::ptree& tree) const;
    // Replaces the whole store. A counter that is not an unsigned 32-bit decimal number throws
    // (kBadCounterText) after the states were taken in.
    void ReadFromTree(const boost::property_tree::ptree& tree);

    // Writes the store alone (no checksum) as one line of JSON.
    bool SaveToFile() const;
    bool SaveTo(const FS::Path& path);
    // False, and the store unchanged, when neither the file nor its ".tmp" can be read.
    bool LoadFromFile(const FS::Path& path);

    std::string GetPath() const { return FS::ToString(filePath_); }
    const FS::Path& GetFilePath() const { return filePath_; }
    void SetFilePath(const FS::Path& path) { filePath_ = path; }
    uint32_t GetSnapshotCounter() const { return snapshotCounter_; }
    void SetSnapshotCounter(uint32_t counter) { snapshotCounter_ = counter; }
    const GroupMap& GetStates() const { return states_; }

private:
    FS::Path filePath_;
    GroupMap states_;
    uint32_t snapshotCounter_ = 1;
};

// The whole text as an unsigned 32-bit decimal number: digits only, no sign, no blanks.
bool ParseSnapshotCounter(const std::string& text, uint32_t& counter);

} // namespace ZAV
