/*
 * Keeps the scripts' game states in a two-level map, from group to state name to CGameStateRecord,
 * and converts that map to and from a property tree under GameData.State and
 * GameData.SnapshotCounter. The mutators go through FindState and AddState, so a group or state
 * comes into being when its first value is added. ReadFromTree always starts by clearing
 * everything. The file methods wrap WriteToTree and ReadFromTree around the JSON helpers, and
 * SaveTo borrows filePath_ for a single save.
 */
#include "Engine/Saving/GameState.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace ZAV {

namespace {

constexpr std::string_view kGameStateModule = ZAV_LOG_MODULE("Engine/Saving/GameState");

using boost::property_tree::ptree;

std::string AbsentText(const std::string& what, const std::string& state, const std::string& group)
{
    return what + state + " - state is absent in " + group;
}

} // namespace

bool ParseSnapshotCounter(const std::string& text, uint32_t& counter)
{
    // Digits only, checked before parsing; from_chars then rejects overflow, so "4294967295"
    // parses and "4294967296" fails, and the end check makes sure every character was used.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), counter);
    return error == std::errc() && end == text.data() + text.size();
}

CGameState::CGameState(const FS::Path& filePath) : filePath_(filePath)
{
    // A new store starts with an empty Default group; Clear and ReadFromTree remove it again.
    states_[kDefaultGroup];
}

void CGameState::AddState(const std::string& state, const std::string& value, const std::string& group)
{
    // operator[] creates the group and the record on first use, and a value that is already
    // present is appended again, not merged.
    states_[group][state].AddValue(value);
}

void CGameState::SetState(const std::string& state, const std::string& value, const std::string& group)
{
    CGameStateRecord* record = FindState(state, group);
    if (!record) {
        AddState(state, value, group);
        return;
    }
    // An empty record is reported and then filled; for a record of two or more values, only the
    // first is replaced and the rest remain.
    if (record->size() != 1)
        ReportError(kGameStateModule, state + " - state size should be == 1.");
    if (record->empty())
        record->AddValue(value);
    else
        record->front() = value;
}

CGameStateRecord* CGameState::FindState(const std::string& state, const std::string& group)
{
    const auto foundGroup = states_.find(group);
    if (foundGroup == states_.end())
        return nullptr;
    const auto found = foundGroup->second.find(state);
    return found == foundGroup->second.end() ? nullptr : &found->second;
}

CGameStateRecord* CGameState::GetState(const std::string& state, const std::string& group)
{
    CGameStateRecord* record = FindState(state, group);
    if (!record)
        ReportError(kGameStateModule, AbsentText("Get state - ", state, group));
    return record;
}

bool CGameState::HasState(const std::string& state, const std::string& group) const
{
    const auto foundGroup = states_.find(group);
    // A const lookup that does not go through FindState, since FindState is non-const; it also
    // reports nothing.
    return foundGroup != states_.end() && foundGroup->second.count(state) != 0;
}

void CGameState::RemoveState(const std::string& state, const std::string& group)
{
    const auto foundGroup = states_.find(group);
    // erase returns the number removed, so 0 means the state was absent; the group itself stays,
    // even if it is now empty.
    if (foundGroup == states_.end() || foundGroup->second.erase(state) == 0)
        ReportError(kGameStateModule, AbsentText("Removing state - ", state, group));
}

void CGameState::RemoveStateValue(const std::string& state, const std::string& value, const std::string& group)
{
    CGameStateRecord* record = FindState(state, group);
    if (!record) {
        ReportError(kGameStateModule, AbsentText("Removing state value - ", state, group));
        return;
    }
    // RemoveValue erases only an exact match, so a value found only through a "$(ValueAny)"
    // pattern leaves the record as it was.
    record->RemoveValue(value);
    // A state goes once its last value goes; RemoveState's own absence report cannot fire, because
    // the state is known to exist.
    if (record->empty())
        RemoveState(state, group);
}

void CGameState::Clear(const std::string& group)
{
    if (group.empty())
        states_.clear();
    else
        states_.erase(group);
    // Any clear, even of a single group, restarts the snapshot counter at 1.
    snapshotCounter_ = 1;
}

void CGameState::ClearExcept(const std::vector<std::string>& keptGroups)
{
    // Group names are compared exactly, and keptGroups is scanned linearly for each group in the
    // map.
    std::erase_if(states_, [&keptGroups](const auto& entry) {
        return std::find(keptGroups.begin(), keptGroups.end(), entry.first) == keptGroups.end();
    });
    snapshotCounter_ = 1;
}

void CGameState::WriteToTree(ptree& tree) const
{
    // Groups and states are keys of their own, never parts of a path: a script may name them
    // with any bytes, "." included. Only groups and states that hold values are written.
    ptree* stateTree = nullptr;
    for (const auto& [group, states] : states_) {
        ptree* groupTree = nullptr;
        for (const auto& [state, record] : states)
            for (const std::string& value : record) {
                // Both trees are created only when the first value appears, so a store whose
                // records are all empty writes no GameData.State node at all.
                if (!stateTree)
                    stateTree = &tree.put_child(kStatePath, ptree());
                if (!groupTree)
                    groupTree = &stateTree->push_back(ptree::value_type(group, ptree()))->second;
                // Each value becomes its own child under the same state key: a record of three
                // values is written as three sibling children.
                groupTree->push_back(ptree::value_type(state, ptree(value)));
            }
    }
    // The counter is written even when no states are written.
    tree.put(kSnapshotCounterPath, std::to_string(snapshotCounter_));
}

void CGameState::ReadFromTree(const ptree& tree)
{
    // This clears the Default group too and resets the counter to 1, which remains the value when
    // the tree carries no counter.
    Clear("");
    if (const auto groups = tree.get_child_optional(kStatePath)) {
        for (const auto& [group, states] : *groups)
            for (const auto& [state, value] : states)
                AddState(state, value.data(), group);
    }
    if (const auto counter = tree.get_optional<std::string>(kSnapshotCounterPath)) {
        uint32_t parsed = 1;
        // The states have already been replaced when this throws.
        if (!ParseSnapshotCounter(*counter, parsed))
            throw std::runtime_error(kBadCounterText);
        snapshotCounter_ = parsed;
    }
}

bool CGameState::SaveToFile() const
{
    ptree tree;
    WriteToTree(tree);
    return SaveJsonFile(filePath_, tree, false, TreeLimits::kProfile);
}

bool CGameState::SaveTo(const FS::Path& path)
{
    const FS::Path kept = filePath_;
    // The path is swapped only for this one save; the store keeps its own path afterwards.
    filePath_ = path;
    const bool saved = SaveToFile();
    filePath_ = kept;
    return saved;
}

bool CGameState::LoadFromFile(const FS::Path& path)
{
    ptree tree;
    // A failed load returns before ReadFromTree, so the store is not cleared.
    if (!LoadJsonFile(path, tree, TreeLimits::kProfile))
        return false;
    ReadFromTree(tree);
    return true;
}

} // namespace ZAV
