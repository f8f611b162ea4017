#pragma once

#include <boost/filesystem/path.hpp>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The engine's disk operations. Every path that reaches the disk goes through the path resolver
// first, so content written on Windows ("\" separators, names in another letter case) is found.
// Errors are thrown as ZAV::ZAVException with the located message form; Boost's own operations
// throw boost::filesystem::filesystem_error.
namespace FS {

using Path = boost::filesystem::path;
using StringPairs = std::vector<std::pair<std::string, std::string>>;

// Conversions and path pieces: text only, the disk is not touched. "\" counts as a separator in
// the pieces, since scripts hand in paths written on Windows.
Path ToPath(const std::string& utf8);
std::string ToString(const Path& path);
Path GetParentPath(const Path& path);
Path GetFileName(const Path& path);
Path GetStem(const Path& path);
Path GetExtension(const Path& path);
Path ReplaceExtension(const Path& path, const Path& extension);
Path MakePreferred(const Path& path);
Path MakeAbsolute(const Path& path);
bool IsAbsolute(const Path& path);
// Absolute here or on Windows, where content is written: rooted ("/..." or "\..."), or starting
// with a drive letter and ":" ("C:\...", "C:/...", and "C:name", which names a place on a drive
// rather than below the current folder).
bool IsAbsoluteOnAnySystem(std::string_view text);
// A relative name ("/" or "\" separated) that, joined to a folder, stays inside it: not empty,
// not absolute on any system, and without a ".." component.
bool StaysBelowFolder(std::string_view name);
Path GetPathAfter(const Path& path, const Path& base);
Path GetPathFrom(const Path& path, const Path& part);
Path NormalizePath(const Path& path);

// The path as it lies on disk: the resolved spelling where it exists, otherwise the resolved
// part of its folders followed by the rest as given.
Path ToDiskPath(const Path& path);
// Tells the path resolver that the engine created, renamed or removed something at this path.
void ForgetCachedListing(const Path& changed);

// Queries.
bool Exists(const Path& path);
bool Exists(const std::string& utf8);
// UTF-8 path on disk or in an attached pack (the script function "IsFileExists").
bool IsFileExists(const std::string& utf8Path);
// False when the file exists on disk only in another letter case than the path spells it. The
// first element of a relative path is not compared; packed content is not examined.
bool IsPathCaseCorrect(const Path& path);
bool IsRegularFile(const Path& path);
bool IsDirectory(const Path& path);
bool IsEmpty(const Path& path);
std::uint64_t GetFileSize(const Path& path);
std::uint64_t GetLastWriteTime(const Path& path);
Path GetCurrentPath();
void SetCurrentPath(const Path& path);
Path GetTempDirectoryPath();

// Folders.
bool CreateDirectory(const Path& path);
bool CreateDirectories(const Path& path);
bool EnsureParentFolderExists(const Path& path);
std::vector<Path> ListDirectory(const Path& folder);
void CopyDirectory(const Path& source, const Path& destination, bool overwrite);
// A folder only this process can enter, for temporary copies (removed by the caller), in the
// system's temporary folder.
Path CreatePrivateTemporaryFolder();
// What a run left in a folder others share is taken for an ended run's by one rule, the same for
// a private folder (CPrivateTemporaryFolder) and a save's temporary file: where the file system
// keeps locks, its lock alone tells (taken: the run has ended, whatever its process id names
// here; held: the run is live), since a run holds that lock for as long as the leftover is its
// own, and the process ids of a run in another PID namespace (a sandboxed game) name other
// processes here, or none, or this one. A private folder's own lock comes first, held by every
// build that made one; its lock file, free, tells an ended run only in this build's layout,
// beside "files" or in a folder of this build's mode (kPrivateFolderMode), or where the folder's
// own lock could be taken (an earlier build worked in the folder itself, where a file of that
// name may be its export, and held that lock alone); a folder of this build's mode without its
// lock file has ended. Only where the file system keeps no locks, or where the leftover has none
// to take (a private folder of an earlier build), does the process id in its name decide
// (HasProcessEnded). A folder still being made that has no lock file yet, and an empty one of an
// earlier build, are a killed run's only once they are an hour old, unless the process id says so
// first; such an empty one goes only while empty.
bool HasLeftoverRunEnded(const Path& leftover, pid_t process);
// Removes the leftover, the file or the folder with all it holds, under its lock, when the rule
// above takes it for an ended run's; false when the rule keeps it (or it could not be removed).
bool RemoveLeftoverOfEndedRun(const Path& leftover, pid_t process);
// Removes from the folder (not below it) the private folders made inside it by runs that have
// ended, with all they hold, and those that such runs were still making: what an export or an
// unpacking killed on the way left. Those of live runs, and anything else, stay. Returns the
// removed folders.
std::vector<Path> RemovePrivateFoldersOfEndedRuns(const Path& folder);
// True only when the process is gone for certain (not this one, nor one of another user), as
// this process sees processes: one of another PID namespace may be live all the same, and a live
// process here may share its id with an ended one there.
bool HasProcessEnded(pid_t process);
// A private folder inside a folder others share: ".zav-<process id>-XXXXXX", made first as
// ".zav-new-<process id>-XXXXXX" and given its name once its lock file ("lock") is locked. Its
// holder works in "files" beside the lock file, so no name it gives meets the lock. The folder
// takes its mode (kPrivateFolderMode) before its name and keeps it until it goes: the sticky bit,
// which the folders of earlier builds never had (they kept the mode they were made with), tells
// this layout from theirs whatever the folder still holds.
constexpr std::string_view kPrivateFolderStart = ".zav-";
constexpr std::string_view kNewPrivateFolderStart = ".zav-new-";
constexpr std::string_view kPrivateFolderLock = "lock";
constexpr std::string_view kPrivateFolderFiles = "files";
constexpr mode_t kPrivateFolderMode = S_ISVTX | S_IRWXU;
// Whether the name is one the clean-up takes for a private folder, or one being made: a name the
// engine places for nobody else, since what has it may be removed with all it holds.
bool IsPrivateFolderName(std::string_view name);
// Removes the temporary files "name.tmp.<process id>" that saves of the path by runs that have
// ended left beside it (regular files only). For files the engine only ever writes whole and
// never reads back (exports), so such a file is never a copy anything would fall back on.
std::vector<Path> RemoveTemporaryCopiesOfEndedRuns(const Path& path);

// The folders a change in a folder the player owns makes, made exactly as spelled (another
// letter case is another name) and removed again, the latest first and each only while empty,
// unless the change is kept. Make throws ZAVException (the located line names `madeFor` and the
// level) when a level cannot be made: a file in its way, no right to write; the levels it made
// before stay noted. A folder where the path leads through a link to one counts as there.
class CMadeFolders {
public:
    CMadeFolders() = default;
    ~CMadeFolders();
    CMadeFolders(const CMadeFolders&) = delete;
    CMadeFolders& operator=(const CMadeFolders&) = delete;
    void Make(const Path& folder, const std::string& madeFor);
    void Keep() { made_.clear(); }

private:
    std::vector<Path> made_;
};

// A private temporary folder that is removed with its content when the holder goes: in the
// system's temporary folder, or inside `within` (see kPrivateFolderStart), so what is made there
// can be renamed into `within` without crossing file systems. One inside `within` takes its name
// only once its lock file is locked, and holds that lock while it lives, so that what a killed run
// left there can be told from what a live one, of any PID namespace, is still writing
// (HasLeftoverRunEnded); it holds the folder's own lock too, where the file system keeps one, the
// lock that earlier builds' clean-ups try. Folder() is where the holder works. Throws ZAVException
// when the folder can't be made.
class CPrivateTemporaryFolder {
public:
    CPrivateTemporaryFolder() : path_(CreatePrivateTemporaryFolder()), files_(path_) {}
    explicit CPrivateTemporaryFolder(const Path& within);
    ~CPrivateTemporaryFolder();
    CPrivateTemporaryFolder(const CPrivateTemporaryFolder&) = delete;
    CPrivateTemporaryFolder& operator=(const CPrivateTemporaryFolder&) = delete;
    const Path& Folder() const { return files_; }

private:
    Path path_; // the private folder, removed with all it holds
    Path files_;
    int lock_ = -1;
    int folderLock_ = -1; // the folder's own, where the file system keeps one
};

// Files.
std::unique_ptr<std::uint8_t[]> ReadWholeFile(const Path& path, std::uint64_t* size);
std::string ReadFileToString(const Path& path);
// Written in place: for the engine's own scratch files only (a private temporary folder). A file
// in a folder the player owns is written with SaveWholeFile, SaveBytes or SaveCopy.
void WriteWholeFile(const Path& path, const void* data, std::uint64_t size);
void WriteStringToFile(const Path& path, const std::string& text);
// SaveCopy; without `overwrite` an existing target throws boost::filesystem::filesystem_error.
void CopyFile(const Path& from, const Path& to, bool overwrite);
// Renamed; across file systems copied as SaveCopy does, then the original removed.
void MoveFile(const Path& from, const Path& to);
// Renames unless the new name is taken (a file, a folder or a link), also by another process at
// the same moment; false when it is. Both paths are taken as spelled. Across file systems the
// file is copied as SaveCopy does (placed kOnlyIfFree), then the original removed.
bool RenameUnlessTaken(const Path& from, const Path& to);
// Flushes the folder, so that the names given in it outlast a power cut.
void FlushFolder(const Path& folder);
// Flushes the bytes of the files (regular files, opened without following a link) to the disk,
// several at once, so that many small files cost about one disk round trip rather than one each;
// only their own bytes, never another program's. Throws ZAVException naming the first file, in
// their order, that could not be flushed.
void FlushFiles(const std::vector<Path>& files);
Path MakeTemporaryName();
// Whether the file name is one MakeTemporaryName gives, of this process or any other.
bool IsTemporaryName(const std::string& fileName);
// Creates a new file named `prefix` followed by a temporary name that no file has, another
// process's included (the counter starts at 0 in every process); returns its descriptor, open
// for writing, and its path in `created`, or -1 with errno.
int CreateTemporaryFile(const std::string& prefix, Path& created);
// Renames to the path followed by "." and a temporary name that no file has.
Path RenameToTemporaryName(const Path& path);
void RemoveFile(const Path& path);
std::uint64_t RemoveAll(const Path& path);
bool ReplaceWideStringsInFile(const Path& path, const StringPairs& pairs);
bool FileContainsWideStrings(const Path& path, const std::vector<std::string>& texts, bool allRequired);

// Running a program that ships with the game, on disk only. A ".zip" is unpacked into a private
// temporary folder (file modes of archives made on Unix kept) and the program of its stem run
// from there, made executable; any other path runs the program of its stem in the current folder.
// The arguments are split at blanks (double quotes group) and never pass through a shell. Waits
// until the program ends; false (and an error line) when it could not be started or did not end
// with status 0, or when the archive could not be unpacked whole (ZAV::ExtractArchive's checks:
// a damaged or cut-short entry, or names that meet, run nothing). A missing file throws
// ZAVException.
bool RunFile(const Path& path, const std::string& arguments);
bool RunProgram(const Path& program, const std::string& arguments);
bool IsArchiveToRun(const Path& path);

// Files the engine saves, every file in a folder the player owns among them: "name.tmp.<process
// id>" is written, checked against the length it should have, flushed, renamed over "name" (or,
// placed kOnlyIfFree, given "name" only while nothing has that name), and the folder is flushed,
// so a crash, a full disk or a failed write leaves either the old or the new file whole, never an
// empty or cut one, and two processes saving the same file never write into each other's
// temporary file. "name.tmp.<process id>" is locked while the save writes it, so that no
// clean-up takes it for an ended run's (RemoveLeftoverOfEndedRun), and so that two processes of
// one process id in different PID namespaces save the same file one after the other. A link at
// "name" is replaced or refused, never followed. Failures throw.
enum class EPlacement { kReplace, kOnlyIfFree };
void SaveWholeFile(const Path& path, const void* data, std::uint64_t size);
// False only when placed kOnlyIfFree and the name is taken (nothing written).
bool SaveBytes(const Path& path, const void* data, std::uint64_t size, EPlacement placement);
// A copy of a file on disk, read by content, so it works across file systems; it is checked
// against the source's length and gets the source's mode where the file system keeps modes.
bool SaveCopy(const Path& from, const Path& to, EPlacement placement);
// Bytes produced by `write` into the open temporary file (through WriteSaved); false from it,
// errno set, or an exception fails the save. For producers that check what they wrote themselves
// (the archive unpacking compares each entry with its size and checksum).
bool SaveProduced(const Path& path, const std::function<bool(int fd)>& write, EPlacement placement);
// Writes all bytes through the saves' write call (SetSaveWriteCall); false, errno set, on failure.
bool WriteSaved(int fd, const void* data, std::uint64_t size);
void SaveStringToFile(const Path& path, const std::string& text);
// The file saved anew with the pieces, one after the other. For files whose loss at a power cut
// costs nothing (the log, cut at every start): swapped in whole like a save, but not flushed to
// disk.
void SaveUnflushed(const Path& path, const std::vector<std::string_view>& pieces);
// This process's temporary file for saving the path.
Path TemporarySavePath(const Path& path);
// That temporary file (TemporarySavePath), opened for writing (created where missing), emptied,
// and locked while it is this process's, so that no clean-up takes it for an ended run's
// (RemoveLeftoverOfEndedRun). The lock is taken before the file is emptied: a process of another
// PID namespace with the same process id may be writing the same file, and waits, or is waited
// for. A file no longer at the name once locked (removed by a clean-up that took the lock in the
// moment between the file's making and its lock, or given its name by that other process) is not
// this one's: the name is opened again. -1 with errno when the file can't be opened or emptied.
int OpenLockedTemporary(const Path& temporary);
// The temporary file a save cut short left beside the file: "name.tmp.<process id>", or
// "name.tmp" as earlier builds wrote it; the most recently written when there are several, an
// empty path when there is none.
Path FindUnfinishedSave(const Path& path);
// The file name whose save the name is a temporary file of ("a.save" for "a.save.tmp" and
// "a.save.tmp.42"); empty for any other name.
std::string SavedNameOfTemporary(const std::string& fileName);
// The write call of every save (null: the system's); returns the one before. A seam for
// tests that need a disk that fills up part-way.
using SaveWriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);
SaveWriteCall SetSaveWriteCall(SaveWriteCall call);
// Gives a file being saved (open for writing) the mode, where the file system keeps modes: one
// that keeps none (FAT: a FUSE driver answers ENOSYS, the kernel's EPERM to modes it cannot store)
// saves the file all the same, so a refusal fails nothing and is only answered (false, errno set).
bool GiveSavedFileMode(int fd, mode_t mode);
// The mode call of every save (null: the system's fchmod); returns the one before. A seam for
// tests of file systems that keep no modes.
using FileModeCall = int (*)(int fd, mode_t mode);
FileModeCall SetFileModeCall(FileModeCall call);
// Moves a file that could not be parsed to "name.bad" so that the next save does not destroy it
// (to "name.bad.1", "name.bad.2", ... when older ones are there, which are kept); returns the new path, or an empty path when nothing was there.
Path MoveAsideUnreadable(const Path& path);

} // namespace FS

namespace ZAV {

// The text operations behind FS::GetPathAfter and FS::GetPathFrom: empty when pattern is absent.
std::string SubstringAfter(const std::string& text, const std::string& pattern);
std::string SubstringFrom(const std::string& text, const std::string& pattern);

// Local time of the current second.
std::string FormatCurrentTime(const char* format);
std::string GetDateString();
std::string GetTimeString();
std::string GetDateTimeString();

void SleepFor(unsigned milliseconds);
unsigned GetHardwareConcurrency();

} // namespace ZAV
