#include "Management/Screens/GameManager.h"

#include "Engine/Saving/ProfileFiles.h"
#include "Engine/Saving/ProfileNames.h"
#include "Helpers/FileUtils.h"
#include "Helpers/LivePointer.h"
#include "Helpers/Log.h"
#include "Management/Screens/GameManagerHost.h"
#include "Management/Screens/GameManagerPlatform.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringUtils.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <iterator>

namespace ZAV {

namespace {

constexpr std::string_view kGameManagerModule = ZAV_LOG_MODULE("Management/Screens/GameManager");

std::string ProfileStem(const FS::Path& profile)
{
    const std::string file = profile.filename().string();
    return file.substr(0, file.size() - std::string(kProfileExtension).size());
}

// The same file on disk (also when the names differ only in a spelling the resolver merges).
bool IsSameFile(const FS::Path& a, const FS::Path& b)
{
    boost::system::error_code error;
    return boost::filesystem::equivalent(a, b, error) && !error;
}

bool IsOnDisk(const FS::Path& path)
{
    boost::system::error_code error;
    return boost::filesystem::exists(FS::ToDiskPath(path), error) && !error;
}

// A profile whose player moved to another file name: a file already there is another
// player's, which the move must not overwrite.
bool CanMoveProfileTo(const FS::Path& from, const FS::Path& to)
{
    return !IsOnDisk(to) || IsSameFile(from, FS::ToDiskPath(to));
}

// File-system failures end as an error line here: none may reach the script that asked.
template <class Work>
bool LogFileFailure(const std::string& what, Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(what + ": " + error.what());
        return false;
    }
}

} // namespace

bool HasCommandLineWord(const std::string& commandLine, const std::string& word)
{
    for (const std::string& part : ExplodeTextBySeparator(commandLine, " \t\r\n"))
        if (part == word)
            return true;
    return false;
}

CGameManager::CGameManager(IGameManagerHost& host) : host_(host)
{
}

CGameManager::~CGameManager()
{
    if (currentPlayer_ && !endSave_)
        SavePlayer(*currentPlayer_);
}

void CGameManager::Init(lua_State* L)
{
    Lua::SetGlobal(L, "GM", this);
    const FS::Path script = host_.GetScriptsPath() / kApplicationScript;
    ReportCheck(FS::IsFileExists(FS::ToString(script)), kGameManagerModule,
                "FS::IsFileExists(_ENGINE->GetScriptsPath() / FS::ToPath(\"ApplicationManager.lua\"))");
    if (CScriptManager* scripts = CScriptManager::GetInstance())
        scripts->DoFile(FS::ToString(script));
    host_.SetScriptApplicationManager(Lua::Call<Lua::CRef>(L, "GetScriptApplicationManager"));
    LoadPlayers();
}

FS::Path CGameManager::PlayersPath() const
{
    return host_.GetPlayersPath();
}

unsigned CGameManager::GetMaxProfilesCount() const
{
    const Lua::CRef application = host_.GetScriptApplicationManager();
    if (!application.IsTrue())
        return 0;
    const Lua::CRef limit = Lua::CallMethod<Lua::CRef>(application, "GetMaxProfilesCount");
    return limit.Is<unsigned>() ? limit.As<unsigned>() : 0;
}

void CGameManager::NotifyCurrentPlayerChanged()
{
    const Lua::CRef application = host_.GetScriptApplicationManager();
    if (application.IsTrue())
        Lua::CallMethod(application, "CurrPlayerChanged");
}

void CGameManager::LoadPlayers()
{
    lastPlayersLoadResult_.clear();
    isCurrentProfileCorrupted_ = false;
    currentPlayer_ = nullptr;
    players_.clear();

    const FS::Path folder = PlayersPath();
    const unsigned limit = GetMaxProfilesCount();
    const bool ignoreCorruption = GameManagerPlatform::ReadSettingInt("Debug", "IgnoreProfileCorruption") != 0;
    std::vector<std::string> setAside;
    // Players whose profile's file name is not their name's: saved under their name, and the
    // old file removed only once the new one is written.
    std::vector<std::pair<CPlayer*, FS::Path>> moved;
    CPlayer* current = nullptr;

    std::vector<FS::Path> profiles;
    LogFileFailure(FS::ToString(folder) + " - players can't be listed",
                   [&] { profiles = Profiles::ListProfileFiles(folder); });
    // The profiles under another player's file name come after every player's own, so that one
    // never takes a player from that player's own file.
    std::vector<std::pair<FS::Path, Profiles::SProfileRead>> read;
    std::vector<std::pair<FS::Path, Profiles::SProfileRead>> underOtherNames;
    for (const FS::Path& profile : profiles) {
        Profiles::SProfileRead profileRead = Profiles::ReadProfile(profile, ignoreCorruption);
        if (!profileRead.copy.empty()) {
            read.emplace_back(profile, std::move(profileRead));
        } else if (!profileRead.otherPlayer.empty()) {
            underOtherNames.emplace_back(profile, std::move(profileRead));
        } else {
            Profiles::MoveProfileAside(profile, profileRead.fault);
            setAside.push_back(ProfileStem(profile));
        }
    }
    std::move(underOtherNames.begin(), underOtherNames.end(), std::back_inserter(read));
    for (const auto& [profile, profileRead] : read) {
        const std::string stem = ProfileStem(profile);
        std::unique_ptr<CPlayer> player;
        std::string fault;
        try {
            player = std::make_unique<CPlayer>(DecodeProfileStem(stem), profile, profileRead.tree);
        } catch (const std::exception& error) {
            fault = std::string("profile can't be read: ") + error.what();
        }
        if (player && IsPlayerExist(player->GetName()))
            fault = "another profile holds the player " + player->GetName();
        if (!fault.empty()) {
            Profiles::MoveProfileAside(profile, fault);
            setAside.push_back(stem);
            continue;
        }
        if (limit != 0 && players_.size() >= limit) {
            CLog::GetInstance().Warning(FS::ToString(profile) + " - more profiles than the game keeps (" +
                                        std::to_string(limit) + "); left alone for this run.");
            continue;
        }
        const FS::Path own = ProfilePath(folder, player->GetName());
        // A stored name too long for a file name keeps the file it has.
        if (stem != EncodeProfileStem(player->GetName()) && FitsFileNameLimit(player->GetName()) &&
            CanMoveProfileTo(profile, own)) {
            player->SetFilePath(own);
            moved.emplace_back(player.get(), profile);
        }
        players_.push_back(std::move(player));
        CPlayer& added = *players_.back();
        if (added.IsCurrent()) {
            if (current)
                added.SetCurrent(false);
            else
                current = &added;
        }
    }

    lastPlayersLoadResult_ = JoinStrings(setAside, "|");
    if (!current && !players_.empty()) {
        isCurrentProfileCorrupted_ = true;
        current = players_.front().get();
        current->SetCurrent(true);
    }
    if (current)
        SortPlayers();
    if (!moved.empty()) {
        bool allSaved = true;
        for (const auto& player : players_)
            allSaved = SavePlayer(*player) && allSaved;
        for (const auto& [player, old] : moved)
            if (allSaved && IsOnDisk(player->GetFilePath()) &&
                !IsSameFile(old, FS::ToDiskPath(player->GetFilePath())))
                LogFileFailure(FS::ToString(old) + " - not removed", [&] { FS::RemoveFile(old); });
    }
    // Made current last: the script hears of it once the players are all in place, and whatever
    // it does to them meets no loading half done.
    if (current)
        SetCurrPlayer(current->GetName());
    else
        ApplyNoPlayerDefaults();
}

CPlayer* CGameManager::FindPlayer(const std::string& name) const
{
    for (const auto& player : players_)
        if (player->GetName() == name)
            return player.get();
    const std::string key = PlayerNameKey(name);
    for (const auto& player : players_)
        if (PlayerNameKey(player->GetName()) == key)
            return player.get();
    return nullptr;
}

void CGameManager::SortPlayers()
{
    std::stable_sort(players_.begin(), players_.end(),
                     [](const auto& a, const auto& b) { return a->GetName() < b->GetName(); });
}

bool CGameManager::IsPlayerExist(const std::string& name) const
{
    return FindPlayer(name) != nullptr;
}

std::string CGameManager::GetPlayerName(unsigned index) const
{
    if (index >= players_.size()) {
        ReportError(kGameManagerModule, std::to_string(index) + " - index is out of bounds. Size = " +
                                            std::to_string(players_.size()));
        return {};
    }
    return players_[index]->GetName();
}

CGameState* CGameManager::GetCurrPlayerGameState()
{
    if (!currentPlayer_)
        ReportError(kGameManagerModule, "Current player doesn't exist.");
    return currentPlayer_;
}

std::string CGameManager::GetCurrPlayerName() const
{
    return currentPlayer_ ? currentPlayer_->GetName() : std::string();
}

// The new current player is written before the previous one loses its flag: a run cut short
// between the two saves leaves two flagged profiles, of which the next start keeps one, never
// none. Scripts run in between (a message about the window mode, "CurrPlayerChanged") and may
// delete either player or choose another: both are held by pointers that know when they went.
void CGameManager::SetCurrPlayer(const std::string& name)
{
    if (currentPlayer_ && IsSamePlayerName(currentPlayer_->GetName(), name))
        return;
    CLog::GetInstance().Info("Current player name: " + name);
    CPlayer* previous = currentPlayer_;
    if (name.empty()) {
        currentPlayer_ = nullptr;
        if (previous) {
            previous->SetCurrent(false);
            SavePlayer(*previous);
        }
        return;
    }
    CPlayer* player = FindPlayer(name);
    if (!player) {
        ReportError(kGameManagerModule, name + " - player doesn't exist.");
        return;
    }
    const CLivePointer<CPlayer> chosen(player);
    const CLivePointer<CPlayer> left(previous);
    currentPlayer_ = player;
    player->SetCurrent(true);
    ApplyPlayerSettings(*player);
    // A script that chose again meanwhile has done the rest for its own choice.
    const auto stillChosen = [this, &chosen] { return chosen.Get() && chosen.Get() == currentPlayer_; };
    if (stillChosen())
        NotifyCurrentPlayerChanged();
    const bool saved = stillChosen() ? SavePlayer(*chosen.Get()) : true;
    if (CPlayer* old = left.Get(); old && old != currentPlayer_) {
        // Its progress is saved all the same; its flag is cleared on disk only once another
        // profile carries one.
        old->SetCurrent(!saved);
        SavePlayer(*old);
        old->SetCurrent(false);
    }
}

void CGameManager::AddPlayer(const std::string& name)
{
    if (name.empty()) {
        ReportError(kGameManagerModule, "A player needs a name.");
        return;
    }
    if (IsPlayerExist(name))
        return;
    if (!FitsFileNameLimit(name)) {
        ReportError(kGameManagerModule, name + " - name too long for a profile file name (at most " +
                                            std::to_string(kMaxFileNameBytes - kLongestProfileSuffixBytes) +
                                            " bytes once encoded); player not added.");
        return;
    }
    const FS::Path folder = PlayersPath();
    const FS::Path profile = ProfilePath(folder, name);
    try {
        // A file of that name that was not loaded may still hold somebody's progress.
        if (boost::filesystem::exists(FS::ToDiskPath(profile)))
            Profiles::MoveProfileAside(profile, "left over from an earlier player of that name");
        Profiles::DeletePlayerSnapshots(folder, name, 1);
    } catch (const std::exception& error) {
        ReportError(kGameManagerModule, name + " - player not added: " + error.what());
        return;
    }

    auto player = std::make_unique<CPlayer>(name, profile);
    SPlayerSettings& settings = player->Settings();
    settings.fullscreen = !GameManagerPlatform::IsWindowed();
    settings.musicVolume = GetMusicVolume();
    settings.ambientVolume = GetAmbientSoundVolume();
    settings.soundVolume = GetSoundVolume();
    settings.voiceVolume = GetVoiceSoundVolume();
    settings.customCursor = IsShowCustomCursor();
    settings.aspectRatio = GameManagerPlatform::GetState(nreBoolState::AspectRatioCorrection, false);
    players_.push_back(std::move(player));
    SortPlayers();
}

void CGameManager::DeletePlayer(const std::string& name)
{
    const auto found = std::find_if(players_.begin(), players_.end(),
                                    [&name](const auto& player) { return player->GetName() == name; });
    if (found == players_.end())
        return;
    const bool wasCurrent = found->get() == currentPlayer_;
    // A copy: the name may be the player's own, and the player goes now.
    const std::string deleted = (*found)->GetName();
    players_.erase(found);
    if (wasCurrent) {
        currentPlayer_ = nullptr;
        SetCurrPlayer(players_.empty() ? std::string() : players_.back()->GetName());
    }
    // A script that heard of the new current player may have made a player of that name again:
    // the files are the new player's then.
    if (!IsPlayerExist(deleted))
        LogFileFailure(deleted + " - files not removed",
                       [&] { Profiles::DeletePlayerFiles(PlayersPath(), deleted); });
}

void CGameManager::DeleteAllPlayers()
{
    while (!players_.empty()) {
        const std::string name = players_.back()->GetName();
        LogFileFailure(name + " - files not removed", [&] { Profiles::DeletePlayerFiles(PlayersPath(), name); });
        players_.pop_back();
    }
    currentPlayer_ = nullptr;
    SetCurrPlayer("");
}

void CGameManager::SaveCurrentPlayer()
{
    if (currentPlayer_)
        SavePlayer(*currentPlayer_);
}

bool CGameManager::SaveForTheEnd()
{
    if (!endSave_)
        endSave_ = currentPlayer_ == nullptr || SavePlayer(*currentPlayer_);
    return *endSave_;
}

bool CGameManager::SavePlayer(CPlayer& player)
{
    bool saved = false;
    LogFileFailure(player.GetName() + " - profile not saved", [&] { saved = Profiles::SaveProfile(player); });
    if (!saved)
        return false;
    if (&player == currentPlayer_ && IsSaveGameStateSnapshotsEnabled())
        LogFileFailure(player.GetName() + " - snapshot not saved", [&] {
            Profiles::SavePlayerSnapshot(player, PlayersPath(), IsCheatMode() ? kCheatSnapshotsKept : 0);
        });
    return true;
}

} // namespace ZAV
