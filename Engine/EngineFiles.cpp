// The engine's folders, packs, log and string tables, fixed while it is constructed.
#include "Engine/Engine.h"

#include "Engine/Saving/ProfileFiles.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "System/Linux/CrashReporter.h"
#include "System/Linux/StorageFolder.h"
#include "System/Linux/SystemReport.h"
#include "core/Linux/Shader/nreShaderCache.h"
#include "core/NRE.h"
#include "core/nrePackPassword.h"
#include "src/FileSystemUnfinishedSaves.h"

#include <boost/filesystem/operations.hpp>

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace ZAV {

namespace {

constexpr const char* kEngineFilesModule = ZAV_LOG_MODULE("Engine/Engine");
constexpr const char* kAssetsFolder = "assets/";
constexpr const char* kScriptsFolder = "Scripts/";
constexpr const char* kShadersFolder = "Shaders/";
constexpr const char* kPlayersFolder = "Players/";
constexpr const char* kShaderCacheFolder = "shader_cache";
constexpr const char* kPackExtension = ".pak";
constexpr const char* kLogFile = "Log.log";
constexpr const char* kLogExtension = ".log";
constexpr const char* kCommonStringTable = "Text/CommonText/text_common.txt";
constexpr const char* kProjectStringTable = "Text/text_project.txt";

// The players folder, with a message that names what is in its way rather than the library's.
void CreatePlayersFolder(const FS::Path& folder)
{
    // "Players/" names the folder itself.
    const FS::Path path = folder.filename() == "." ? folder.parent_path() : folder;
    boost::system::error_code error;
    const auto status = boost::filesystem::symlink_status(FS::ToDiskPath(path), error);
    if (boost::filesystem::exists(status) && !boost::filesystem::is_directory(status)) {
        ThrowLocated(kEngineFilesModule,
                     FS::ToString(path) +
                         " is in the way: it must be a folder, the one that holds the players' profiles. Move it "
                         "elsewhere (it may hold somebody's data) and start the game again.");
    }
    try {
        FS::CreateDirectories(path);
    } catch (const boost::filesystem::filesystem_error& failure) {
        ThrowLocated(kEngineFilesModule, "The players' folder " + FS::ToString(path) +
                                             " can't be made: " + failure.code().message() + ".");
    }
}

// Why the players' folder can't take a save or show its players; empty when it can. A save
// that fails leaves its line in the log only, and whatever is played is gone at the next start.
std::string PlayersFolderFailure(const FS::Path& folder)
{
    std::string failure = FolderWriteFailure(folder);
    if (!failure.empty())
        return failure;
    DIR* listing = ::opendir(FS::ToDiskPath(folder).c_str());
    if (listing == nullptr)
        return std::strerror(errno) + std::string(" (its players can't be listed)");
    ::closedir(listing);
    return {};
}

// The judge of the copies of the storage folder's own files: the settings are read as JSON, the
// log and the console's history take any bytes.
bool IsReadableStorageCopy(const FS::Path& copy)
{
    const std::string name = copy.filename().string();
    const std::string saves = FS::SavedNameOfTemporary(name);
    if ((saves.empty() ? name : saves) == System::kStorageSettingsFile)
        return IsReadableJsonCopy(copy, TreeLimits::kSettings);
    return FS::OpensAsRegularFile(copy);
}

} // namespace

void CEngine::FixFolders()
{
    assetsPath_ = kAssetsFolder;
    scriptsPath_ = assetsPath_ / kScriptsFolder;
    shadersPath_ = assetsPath_ / kShadersFolder;
    const SEngineConfig& config = *engineConfig_;
    const std::string storageFolder =
        config.GetStudioFolderName() + "/" + config.GetApplicationFolderName() + "/" + GetEditionCode() + "/";
    System::SStorageFolder storage = System::OpenStorageFolder(FS::ToPath(storageFolder));
    storagePath_ = storage.path;
    storageNotes_ = std::move(storage.notes);
    playersPath_ = storagePath_ / kPlayersFolder;
    CreatePlayersFolder(playersPath_);
    if (const std::string failure = PlayersFolderFailure(playersPath_); !failure.empty())
        throw System::CStorageNotWritable(playersPath_, failure, "its players");
    // The folder is this process's alone now: what killed runs left half-saved can go. The
    // program's folder itself holds the game maker's files, which are left alone.
    std::vector<std::pair<FS::Path, FS::CopyJudge>> ours{{playersPath_, Profiles::IsReadableProfileCopy},
                                                         {storagePath_ / kShaderCacheFolder,
                                                          FS::OpensAsRegularFile}};
    if (!System::IsProgramFolder(storagePath_))
        ours.emplace_back(storagePath_, IsReadableStorageCopy);
    for (const auto& [folder, judge] : ours)
        for (const FS::Path& removed : FS::RemoveUnfinishedSavesOfEndedRuns(folder, judge))
            storageNotes_.push_back("Removed " + FS::ToString(removed) +
                                    ", the unfinished save of a run that ended before it was done.");
    // The write probes of a start killed before it removed them: the program's folder is probed too
    // when it is the storage folder.
    for (const FS::Path& folder : {playersPath_, storagePath_})
        for (const FS::Path& removed : RemoveLeftoverWriteProbes(folder))
            storageNotes_.push_back("Removed " + FS::ToString(removed) +
                                    ", the write probe of a start that ended before it was done.");
    nreSetShaderCacheFolder(storagePath_ / kShaderCacheFolder);
}

bool CEngine::AttachPacks(const std::string& password)
{
    // Without a platform instance there is nothing to attach to; start-up reports its absence.
    if (nre_ == nullptr)
        return false;
    // The password goes straight to the platform: it is never kept, logged or shown.
    const std::string packPassword = password.empty() ? NRE_BuildPackPassword() : password;
    bool attached = false;
    for (const FS::Path& name : FS::ListDirectory(assetsPath_)) {
        const FS::Path entry = assetsPath_ / name;
        if (!FS::IsRegularFile(entry) || ToLowerUtf8(FS::ToString(FS::GetExtension(entry))) != kPackExtension)
            continue;
        nre_->Resource_AttachPack(ToWideString(FS::ToString(FS::NormalizePath(entry))), packPassword);
        attached = true;
    }
    return attached;
}

bool CEngine::OpenLogFile()
{
    if (streamingMode_ && !streamingConfig_->IsLoggingEnabled())
        return false;
    CLog& log = CLog::GetInstance();
    try {
        FS::Path path = storagePath_ / kLogFile;
        if (streamingMode_)
            path = FS::ToPath(streamingConfig_->GetLogFilePath()) /
                   (engineConfig_->GetApplicationFolderName() + kLogExtension);
        SetCrashReportLogFile(path);
        log.Open(path);
        log.errorHook_ = [] {};
        SetMessageBoxLogSink([](const std::string& line) { CLog::GetInstance().WriteLine(line); });
    } catch (const std::exception&) {
        // The game runs on without a log.
        return false;
    }
    return true;
}

void CEngine::WriteStorageNotes()
{
    for (const std::string& note : storageNotes_)
        CLog::GetInstance().Warning(note);
}

void CEngine::OpenLog()
{
    if (!OpenLogFile())
        return;
    try {
        systemReport_ = std::make_unique<System::CSystemReportWriter>();
    } catch (const std::exception&) {
        // The game runs on with a partial system report.
    }
    WriteStorageNotes();
}

void CEngine::OpenLogForAnEarlyEnd()
{
    CLog& log = CLog::GetInstance();
    if (!log.IsOpen() && !storagePath_.empty() && OpenLogFile())
        WriteStorageNotes();
    if (!log.IsOpen())
        return;
    try {
        ReadGameTexts();
    } catch (...) {
        // The game ends right after: a fault in its texts has written its own line, and the one
        // below says what is known.
    }
    LogWhatRuns();
}

void CEngine::ReadGameTexts()
{
    if (gameTextsRead_)
        return;
    if (!packsAttached_) {
        packsAttached_ = true;
        AttachPacks("");
    }
    LoadStringTables();
    SettleApplicationName();
    gameTextsRead_ = true;
}

void CEngine::LogWhatRuns()
{
    CLog& log = CLog::GetInstance();
    if (whatRunsLogged_ || !log.IsOpen())
        return;
    whatRunsLogged_ = true;
    const std::string name = gameTextsRead_ ? applicationName_ : "not known: the game's texts were not read";
    log.Info("Application name: " + name + " (version: " + GetVersion() + ", built " + GetBuildDate() + ")");
}

void CEngine::LoadStringTables()
{
    if (!stringManager_) {
        ReportError(kEngineFilesModule, "String manager should be created already.");
        return;
    }
    stringManager_->SetHideVeBranding(engineConfig_->IsHideVEBranding());
    stringManager_->AddStringTableFile(assetsPath_ / kCommonStringTable);
    stringManager_->AddStringTableFile(assetsPath_ / kProjectStringTable);
    stringManager_->LoadStringTables();
}

} // namespace ZAV
