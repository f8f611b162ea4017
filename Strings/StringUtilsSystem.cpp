// The string utilities that reach the system: message boxes, process locales and command files.
#include "Helpers/NeverDestroyed.h"
#include "Strings/StringUtils.h"
#include "src/ProgramStart.h"

#include <SDL.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <locale>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so that the shell inherits this process's environment.
extern char** environ;

namespace ZAV {

namespace {

// One mutex guards both callbacks. Readers copy a callback under the lock and call it after
// unlocking, so a callback never runs with the mutex held.
struct SMessageBoxHooks {
    std::mutex mutex;
    MessageBoxOwnerProvider ownerProvider;
    MessageBoxLogSink logSink;
};

SMessageBoxHooks& Hooks()
{
    static CNeverDestroyed<SMessageBoxHooks> hooks;
    return *hooks;
}

// A null pointer and an empty string both count as unset.
bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

Uint32 SdlIconFlag(EMessageBoxIcon icon)
{
    switch (icon) {
    case EMessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case EMessageBoxIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case EMessageBoxIcon::Error: break;
    }
    // Error, and any value outside the enum, use the error icon.
    return SDL_MESSAGEBOX_ERROR;
}

void WriteBoxAsText(const std::string& caption, const std::string& text)
{
    const std::string line = caption + ": " + text;
    // std::endl flushes, so the line is out before any sink call.
    std::cerr << line << std::endl;
    MessageBoxLogSink sink;
    {
        std::lock_guard<std::mutex> lock(Hooks().mutex);
        sink = Hooks().logSink;
    }
    if (sink)
        sink(line);
}

std::string TemporaryRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, the same as a missing one.
    return IsSet(tmp) ? tmp : "/tmp";
}

// Runs the file through the shell and waits for it; the file, not a command line, is the input.
void RunShellFile(const std::string& path)
{
    // The file's path is the shell's only argument, so the command text is never parsed as a
    // command line.
    const char* argv[] = {"/bin/sh", path.c_str(), nullptr};
    pid_t child = 0;
    const FS::CStartSignalMask startMask;
    const int error = posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    // posix_spawn returns its error number rather than setting errno, so strerror takes that
    // value.
    if (error != 0) {
        std::cerr << "RunCommandText: cannot start /bin/sh: " << std::strerror(error) << std::endl;
        return;
    }
    int status = 0;
    // Waits again when a signal interrupts the wait. The child's exit status is not used.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool IsNonInteractive()
{
    const char* flag = std::getenv("ZAV_NONINTERACTIVE");
    if (IsSet(flag) && std::strcmp(flag, "0") != 0)
        return true;
    // "0" does not force the text path. Then only a missing or empty DISPLAY together with a
    // missing or empty WAYLAND_DISPLAY counts.
    return !IsSet(std::getenv("DISPLAY")) && !IsSet(std::getenv("WAYLAND_DISPLAY"));
}

void SetMessageBoxOwnerProvider(MessageBoxOwnerProvider provider)
{
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    Hooks().ownerProvider = std::move(provider);
}

void SetMessageBoxLogSink(MessageBoxLogSink sink)
{
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    Hooks().logSink = std::move(sink);
}

namespace {

// The caption with the application's name, and the window that owns the box.
std::string AttachedTitle(const std::string& caption, bool attach, SDL_Window** owner)
{
    std::string title = caption;
    if (!attach)
        return title;
    MessageBoxOwnerProvider provider;
    {
        std::lock_guard<std::mutex> lock(Hooks().mutex);
        provider = Hooks().ownerProvider;
    }
    // With no provider set, the caption stays as given and the owner stays unchanged. With one,
    // "Error" becomes "Error - " plus the name.
    if (provider) {
        const SMessageBoxOwner info = provider();
        title += " - " + info.applicationName;
        if (owner != nullptr)
            *owner = info.window;
    }
    return title;
}

} // namespace

void WriteMessageAsText(const std::string& text, const std::string& caption, bool attach)
{
    WriteBoxAsText(AttachedTitle(caption, attach, nullptr), text);
}

int ShowMessageBox(const std::string& text, const std::string& caption, EMessageBoxIcon icon, bool attach)
{
    SDL_Window* owner = nullptr;
    const std::string title = AttachedTitle(caption, attach, &owner);
    // A box nobody can answer would block the process forever.
    if (IsNonInteractive() || SDL_ShowSimpleMessageBox(SdlIconFlag(icon), title.c_str(), text.c_str(), owner) != 0)
        WriteBoxAsText(title, text);
    // The only button is OK.
    return 0;
}

int ShowErrorMessageBoxAnsi(const std::string& text, const std::string& caption, bool attach)
{
    // Only the text is converted; the caption passes through as it is.
    return ShowMessageBox(AnsiToUtf8(text), caption, EMessageBoxIcon::Error, attach);
}

void SetupLocale()
{
    // A user locale that names one not installed here (common on servers and in CI) must not stop
    // the program: text then follows the classic locale.
    std::locale user = std::locale::classic();
    try {
        user = std::locale("");
    } catch (const std::runtime_error&) {
    }
    // Every facet comes from the user locale except the numeric one, which comes from the classic
    // locale.
    std::locale::global(std::locale(user, std::locale::classic(), std::locale::numeric));
    // The C library locale is set as well: the environment's when it is valid, else "C". Either
    // way LC_NUMERIC ends as "C".
    if (std::setlocale(LC_ALL, "") == nullptr)
        std::setlocale(LC_ALL, "C");
    std::setlocale(LC_NUMERIC, "C");
}

int RunCommandText(const std::string& commandText, const std::string& filePath)
{
    std::string folder;
    std::string path = filePath;
    if (path.empty()) {
        std::string pattern = TemporaryRoot() + "/zav-command-XXXXXX";
        // mkdtemp replaces the XXXXXX and creates the folder. If it fails, nothing is written or
        // run.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "RunCommandText: cannot create a temporary folder: " << std::strerror(errno) << std::endl;
            return 0;
        }
        folder = pattern;
        path = folder + "/command.sh";
    }
    {
        // Binary mode writes the bytes unchanged, and trunc drops any earlier content of a
        // caller's file.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << commandText;
        if (!file) {
            std::cerr << "RunCommandText: " << path << " - cannot write the command file." << std::endl;
            // A failed write skips the run, but a temporary folder is still removed below.
            path.clear();
        }
    }
    if (!path.empty())
        RunShellFile(path);
    // Only the temporary file and folder are deleted; a file at a path the caller named is left in
    // place.
    if (!folder.empty()) {
        std::remove((folder + "/command.sh").c_str());
        rmdir(folder.c_str());
    }
    return 0;
}

} // namespace ZAV
