/*
 * Reads, checks, saves and cleans up players' profile files and their numbered snapshots. A
 * profile's JSON holds the data under kDataKey and a CRC-32 of that data's text under kCrcKey.
 * CheckProfile refuses a tree that lacks data, fails its CRC or names another player. ReadProfile
 * loads the profile or a temporary copy through LoadJsonCopy using that check, then moves an
 * accepted copy into the profile's place. SaveProfile writes the CRC that the reading side checks,
 * and ListProfileFiles finds profiles, adopting the orphaned temporaries of missing ones.
 */
#include "Engine/Saving/ProfileFiles.h"

#include "Engine/Saving/Player.h"
#include "Engine/Saving/ProfileNames.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "src/FileSystemUnfinishedSaves.h"

#include <boost/crc.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

namespace ZAV::Profiles {

namespace {

using boost::property_tree::ptree;

bool IsRegularOnDisk(const FS::Path& path)
{
    boost::system::error_code error;
    // symlink_status keeps a symlink from counting as a regular file, and a status error gives
    // false.
    return boost::filesystem::is_regular_file(boost::filesystem::symlink_status(path, error));
}

// Adopts a temporary file of "<stem>.save" when "<stem>.save" is missing; returns the profile's
// path, or empty. A newer copy that is torn must not push aside an older whole one.
FS::Path AdoptOrphan(const FS::Path& profile)
{
    // When the profile exists, its temporary is not an orphan.
    if (boost::filesystem::exists(profile))
        return {};
    // A temporary copy that passes the profile check is preferred; otherwise an unfinished save is
    // tried.
    FS::Path temporary = FS::CopyToRead(profile, IsReadableProfileCopy);
    if (temporary.empty())
        temporary = FS::FindUnfinishedSave(profile);
    if (temporary.empty())
        return {};
    try {
        FS::MoveFile(temporary, profile);
        CLog::GetInstance().Warning(FS::ToString(temporary) + " - unfinished first save taken as " +
                                    FS::ToString(profile));
        return profile;
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(FS::ToString(temporary) + " - can't be taken as a profile: " + error.what());
        return {};
    }
}

// A temporary copy read in place of the profile, which the game refused, takes its name; the
// profile goes aside first, so neither is lost. A copy that stayed where it is (the profile could
// not be moved) is read all the same, and the next save overtakes it.
void TakeCopyInPlace(const FS::Path& copy, const FS::Path& profile, const std::string& why)
{
    boost::system::error_code error;
    // If the profile exists and cannot be moved aside, the copy is left where it is.
    if (boost::filesystem::exists(boost::filesystem::symlink_status(profile, error)) &&
        MoveProfileAside(profile, why).empty())
        return;
    try {
        FS::MoveFile(copy, profile);
        CLog::GetInstance().Warning(FS::ToString(copy) + " - taken as " + FS::ToString(profile) +
                                    ", the newest copy of it the game loads");
    } catch (const std::exception& failure) {
        CLog::GetInstance().Error(FS::ToString(copy) + " - read in place of " + FS::ToString(profile) +
                                  ", but can't be taken as it: " + failure.what());
    }
}

} // namespace

SProfileRefusal CheckProfile(const ptree& tree, const std::string& player, bool ignoreCorruption)
{
    const auto data = tree.get_child_optional(kDataKey);
    if (!data || data->empty())
        return {std::string("profile holds no \"") + kDataKey + "\"", {}};
    if (IsProfileCorrupted(tree, kDataKey, ignoreCorruption))
        return {"profile fails its CRC check", {}};
    // A profile without a name is its file's player's, as the player read from it is.
    const std::string named = data->get<std::string>("Name", "");
    if (!named.empty() && !IsSamePlayerName(named, player))
        return {"profile names another player, " + named, named};
    return {};
}

SProfileRead ReadProfile(const FS::Path& profile, bool ignoreCorruption)
{
    SProfileRead read;
    // The player named by the file's name, or empty when the name yields none.
    const std::string player = PlayerOfProfileFile(profile).value_or(std::string());
    ptree otherPlayers;
    bool parsed = false;
    const auto accepts = [&](const FS::Path& copy, const ptree& tree) {
        SProfileRefusal refusal = CheckProfile(tree, player, ignoreCorruption);
        // Only refusals of the profile itself mark it as parsed and keep another player's name and
        // tree; copies refused for any reason are just skipped.
        if (copy == profile) {
            parsed = true;
            if (!refusal.otherPlayer.empty()) {
                read.otherPlayer = std::move(refusal.otherPlayer);
                otherPlayers = tree;
            }
        }
        return refusal.why;
    };
    read.copy = LoadJsonCopy(profile, read.tree, TreeLimits::kProfile, accepts, &read.fault);
    // The prefix is added only when even the profile's own JSON never parsed.
    if (!read.fault.empty() && !parsed)
        read.fault = "profile can't be read: " + read.fault;
    if (read.copy.empty()) {
        // With no copy accepted, the tree returned is the profile naming another player, or empty,
        // so the caller can see whose it was.
        read.tree.swap(otherPlayers);
        return read;
    }
    // An accepted copy belongs to this player, so a mismatch seen on another copy no longer
    // applies.
    read.otherPlayer.clear();
    if (read.copy != profile)
        TakeCopyInPlace(read.copy, profile, read.fault);
    return read;
}

bool IsReadableProfileCopy(const FS::Path& copy)
{
    const std::optional<std::string> player = PlayerOfProfileFile(copy);
    if (!player)
        return IsReadableJsonCopy(copy, TreeLimits::kProfile);
    // A copy whose file name yields no player is checked only for readable JSON.
    return IsReadableJsonCopy(copy, TreeLimits::kProfile, [&player](const FS::Path&, const ptree& tree) {
        return CheckProfile(tree, *player, false).why;
    });
}

uint32_t Crc32(const std::string& bytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

std::string DataText(const ptree& tree, const char* dataKey)
{
    const auto data = tree.get_child_optional(dataKey);
    if (!data)
        return {};
    std::string text = JsonToString(*data);
    // Exactly one trailing newline is stripped, so the text is the data alone.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool IsProfileCorrupted(const ptree& tree, const char* dataKey, bool ignoreCorruption)
{
    if (ignoreCorruption)
        return false;
    // A missing CRC gives -1, which is compared below as 0xFFFFFFFF.
    const int32_t stored = tree.get_optional<int32_t>(kCrcKey).value_or(-1);
    // A tree without data is not reported as corrupted here; CheckProfile refuses it on its own.
    if (!tree.get_child_optional(dataKey))
        return false;
    const std::string text = DataText(tree, dataKey);
    const auto matches = [stored](const std::string& bytes) {
        return static_cast<uint32_t>(stored) == Crc32(bytes);
    };
    // The CRC is accepted over the text both without and with one trailing newline.
    return !matches(text) && !matches(text + "\n");
}

bool SaveProfile(const CPlayer& player)
{
    ptree tree;
    player.WriteToTree(tree);
    // The CRC is stored as an int32, so a checksum above INT32_MAX is written as a negative number
    // and cast back when checked.
    tree.put(kCrcKey, static_cast<int32_t>(Crc32(DataText(tree, kDataKey))));
    if (SaveJsonFile(player.GetFilePath(), tree, false, TreeLimits::kProfile))
        return true;
    CLog::GetInstance().Error(player.GetName() + " - profile not saved; the previous one is kept.");
    return false;
}

void SavePlayerSnapshot(CPlayer& player, const FS::Path& folder, uint32_t keepNewest)
{
    // The snapshot takes the current counter, which then moves on by one.
    const uint32_t number = player.GetSnapshotCounter();
    // Written whole like the profile itself: a run cut short leaves no torn snapshot.
    FS::SaveStringToFile(SnapshotPath(folder, player.GetName(), number),
                         FS::ReadFileToString(player.GetFilePath()));
    player.SetSnapshotCounter(number + 1);
    // Snapshots numbered above the one just written, left from an earlier series of saves, are
    // removed.
    DeletePlayerSnapshots(folder, player.GetName(), number + 1);
    // A keepNewest of 0 keeps every snapshot. With number 7 and keepNewest 5, the loop removes 2
    // and then 1, stopping at the first number that is missing.
    if (keepNewest == 0 || number <= keepNewest)
        return;
    // Older ones were removed by earlier saves under the same cap: walk down to the first gap.
    for (uint32_t old = number - keepNewest; old >= 1; --old) {
        const FS::Path snapshot = SnapshotPath(folder, player.GetName(), old);
        if (!FS::Exists(snapshot))
            break;
        FS::RemoveFile(snapshot);
    }
}

void DeletePlayerSnapshots(const FS::Path& folder, const std::string& name, uint32_t first)
{
    // Walks upward until the first missing number; the != 0 test stops at unsigned wrap-around.
    for (uint32_t number = first; number != 0; ++number) {
        const FS::Path snapshot = SnapshotPath(folder, name, number);
        if (!ExistsOnDiskOrInPack(snapshot))
            break;
        try {
            // A snapshot found only in a pack can fail to be removed here; the failure is logged
            // and the walk goes on.
            FS::RemoveFile(snapshot);
        } catch (const std::exception& error) {
            CLog::GetInstance().Warning(FS::ToString(snapshot) + " - not removed: " + error.what());
        }
    }
}

void DeletePlayerFiles(const FS::Path& folder, const std::string& name)
{
    try {
        FS::RemoveFile(ProfilePath(folder, name));
    } catch (const std::exception& error) {
        CLog::GetInstance().Warning(name + " - profile not removed: " + error.what());
    }
    // Snapshots are removed even when removing the profile failed.
    DeletePlayerSnapshots(folder, name, 1);
}

FS::Path MoveProfileAside(const FS::Path& profile, const std::string& why)
{
    try {
        // An empty result means nothing was moved; TakeCopyInPlace relies on this to leave the
        // copy alone.
        const FS::Path aside = FS::MoveAsideUnreadable(profile);
        CLog::GetInstance().Error(FS::ToString(profile) + " - " + why + "; kept as " + FS::ToString(aside));
        return aside;
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(FS::ToString(profile) + " - " + why + "; can't be moved aside: " + error.what());
        return {};
    }
}

std::vector<FS::Path> ListProfileFiles(const FS::Path& folder)
{
    std::vector<FS::Path> profiles;
    if (!FS::IsDirectory(folder))
        return profiles;
    const std::vector<FS::Path> names = FS::ListDirectory(folder);
    const std::string extension = kProfileExtension;
    for (const FS::Path& name : names) {
        // A temporary's name maps to the name of the save it belongs to, or to empty for other
        // files.
        const std::string saved = FS::SavedNameOfTemporary(name.string());
        const bool orphan = !saved.empty();
        const std::string file = orphan ? saved : name.string();
        // Bare extension names and snapshot files are not profiles.
        if (!EndsWith(file, extension) || file.size() == extension.size() ||
            IsSnapshotStem(file.substr(0, file.size() - extension.size())))
            continue;
        FS::Path path = FS::ToDiskPath(folder) / file;
        // An orphan is listed only if it could be adopted; any other entry must be a regular file,
        // not a symlink or a directory.
        if (orphan ? (path = AdoptOrphan(path)).empty() : !IsRegularOnDisk(path))
            continue;
        profiles.push_back(path);
    }
    return profiles;
}

} // namespace ZAV::Profiles
