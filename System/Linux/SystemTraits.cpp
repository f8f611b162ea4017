// Report topics about the machine, the system, the user and the process.
#include "Helpers/NeverDestroyed.h"
#include "System/Linux/SystemTraits.h"

#include "FileSystem.h"
#include "System/Linux/ProcFiles.h"
#include "System/Linux/SystemUtilities.h"

#include <boost/format.hpp>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ifaddrs.h>
#include <link.h>
#include <locale>
#include <map>
#include <mutex>
#include <net/if.h>
#include <pwd.h>
#include <sstream>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ZAV::System {

namespace {

// Tried in order; the first file with a non-empty PRETTY_NAME wins.
constexpr const char* kOsReleasePaths[] = {"/etc/os-release", "/usr/lib/os-release"};
// Each device block has an "H: Handlers=" line. GetMouseText searches it for kMouseHandler.
constexpr const char* kInputDevicesPath = "/proc/bus/input/devices";
constexpr const char* kMouseHandler = "mouse";
// CollectModule stops the walk once this many names are held.
constexpr size_t kMaxListedModules = 1024;
constexpr float kKiBPerMiB = 1024.0f;

// The clip player's module sets the version and the report reads it, possibly on its worker
// thread, so every access takes the mutex. It reads "unknown" until set.
struct SVideoLibrary {
    std::mutex mutex;
    std::string version = kUnknownText;
};

SVideoLibrary& VideoLibrary()
{
    // A function-local static, built on first use; C++ makes that first construction thread-safe.
    static CNeverDestroyed<SVideoLibrary> library;
    return *library;
}

// Gives the fallback only for a missing key. A key that is present with an empty value gives the
// empty value.
std::string ValueOr(const std::map<std::string, std::string>& fields, const char* key,
                    const std::string& fallback = {})
{
    const auto found = fields.find(key);
    return found != fields.end() ? found->second : fallback;
}

// Compares whole whitespace-separated words, so the flag "sse" does not match "sse2" or "sse4_1"
// in the flags line.
bool HasWord(const std::string& words, const std::string& word)
{
    std::istringstream stream(words);
    std::string each;
    while (stream >> each) {
        if (each == word)
            return true;
    }
    return false;
}

// "en_US.UTF-8@euro" gives "en_US".
std::string LanguageOfLocaleName(const std::string& name)
{
    // With no '.' or '@', find_first_of gives npos and the whole name is kept; "C" gives "C".
    return name.substr(0, name.find_first_of(".@"));
}

// Non-zero when either SSH variable is set, whatever its value.
int RemoteSessionMarker()
{
    return std::getenv("SSH_CONNECTION") != nullptr || std::getenv("SSH_CLIENT") != nullptr;
}

struct SProcessorFeature {
    const char* label;
    const char* flag;
};

// SSE3 is called "pni" in /proc/cpuinfo.
constexpr SProcessorFeature kProcessorFeatures[] = {
    {"3D-Now: ", "3dnow"}, {"MMX: ", "mmx"},  {"SSE: ", "sse"},
    {"SSE2: ", "sse2"},    {"SSE3: ", "pni"}, {"XSAVE and XRSTOR: ", "xsave"},
};

// dl_iterate_phdr callback. Returning 1 ends the walk once the cap is reached. Only a nameless
// first entry is replaced by the program's path; later nameless entries are skipped. If the first
// entry already has a name, the program's path is never added.
int CollectModule(dl_phdr_info* info, size_t, void* data)
{
    auto& names = *static_cast<std::vector<std::string>*>(data);
    if (names.size() >= kMaxListedModules)
        return 1;
    // The program itself comes first, without a name.
    if (names.empty() && (info->dlpi_name == nullptr || *info->dlpi_name == '\0'))
        names.push_back(FS::ToString(GetModuleFilePath()));
    else if (info->dlpi_name != nullptr && *info->dlpi_name != '\0')
        names.emplace_back(info->dlpi_name);
    // 0 lets dl_iterate_phdr go on to the next object.
    return 0;
}

} // namespace

void SetVideoLibraryVersion(const std::string& version)
{
    std::lock_guard<std::mutex> lock(VideoLibrary().mutex);
    VideoLibrary().version = version;
}

std::string GetVideoLibraryText()
{
    std::lock_guard<std::mutex> lock(VideoLibrary().mutex);
    return VideoLibrary().version;
}

std::string GetComputerNameText()
{
    // The buffer is zero-filled and gethostname gets one byte less than its size, so the last byte
    // stays '\0' even if a long name is cut short.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return kUnknownText;
    return name;
}

std::string GetUserInfoText()
{
    std::string text;
    // The password database entry of the effective user comes first; USER is used only when that
    // lookup gives no name.
    if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_name != nullptr)
        text = user->pw_name;
    else if (const char* name = std::getenv("USER"))
        text = name;
    else
        text = kUnknownText;
    if (RemoteSessionMarker())
        text += ". Current session is remotely controlled.";
    return text;
}

std::string GetOperatingSystemText()
{
    std::string distribution;
    for (const char* path : kOsReleasePaths) {
        distribution = ValueOr(ReadAssignments(path), "PRETTY_NAME");
        if (!distribution.empty())
            break;
    }
    utsname system{};
    const bool haveKernel = ::uname(&system) == 0;
    // "unknown" only when both sources fail. Without os-release, the text is "unknown; " followed
    // by the kernel name, release and machine.
    if (distribution.empty() && !haveKernel)
        return kUnknownText;
    std::string text = distribution.empty() ? std::string(kUnknownText) : distribution;
    if (haveKernel)
        text += std::string("; ") + system.sysname + " " + system.release + " " + system.machine;
    return text;
}

bool GetOsVersion(int& major, int& minor)
{
    major = 0;
    minor = 0;
    utsname system{};
    if (::uname(&system) != 0)
        return false;
    // A release such as "12.3.4-custom" sets 12 and 3 and returns true. When only the major number
    // parses, false is returned with major already set.
    return std::sscanf(system.release, "%d.%d", &major, &minor) == 2;
}

std::string GetSystemLanguageText()
{
    // The variables are checked in POSIX precedence order, and the first non-empty one decides.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return LanguageOfLocaleName(value);
    }
    return kUnknownText;
}

std::string GetSystemLocaleText()
{
    try {
        // The empty name takes the locale from the environment. It throws std::runtime_error when
        // that locale is not available here.
        return std::locale("").name();
    } catch (const std::exception&) {
        return kUnknownText;
    }
}

std::string GetEndiannessText()
{
    // Fixed at compile time; a mixed-endian target would report "Big endian".
    return std::endian::native == std::endian::little ? "Little endian" : "Big endian";
}

std::string GetProcessorText()
{
    const auto cpu = ReadFirstProcessorInfo();
    if (cpu.empty())
        return kUnknownText;
    // The family, model and stepping part is left empty when "cpu family" is missing. Otherwise it
    // reads, for example, "Family 6 Model 158 Stepping 10".
    const std::string identifier = ValueOr(cpu, "cpu family").empty()
                                       ? std::string()
                                       : "Family " + ValueOr(cpu, "cpu family") + " Model " +
                                             ValueOr(cpu, "model") + " Stepping " + ValueOr(cpu, "stepping");
    long megahertz = 0;
    try {
        // A missing "cpu MHz" reads "0". An unparsable one throws, and the throw is caught,
        // keeping 0. "2399.9" rounds to 2400.
        megahertz = std::lround(std::stod(ValueOr(cpu, "cpu MHz", "0")));
    } catch (const std::exception&) {
    }
    // hardware_concurrency may return 0 when it cannot tell, so at least 1 core is shown.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    // Missing fields leave empty parts between the semicolons rather than "unknown".
    return ValueOr(cpu, "model name") + "; " + ValueOr(cpu, "vendor_id") + "; " + identifier + "; ~" +
           std::to_string(megahertz) + " Mhz; " + std::to_string(processors) + " Core(s)";
}

std::string GetProcessorFeaturesText()
{
    const auto cpu = ReadFirstProcessorInfo();
    // Only the first processor's flags are read.
    const auto flags = cpu.find("flags");
    if (flags == cpu.end())
        return kUnknownText;
    std::string text;
    for (const auto& feature : kProcessorFeatures)
        text += std::string(feature.label) +
                (HasWord(flags->second, feature.flag) ? "supported. " : "not supported. ");
    return text;
}

std::string GetMemoryText()
{
    const auto memory = ReadMemoryInfo();
    if (!memory)
        return kUnknownText;
    const auto megabytes = [](uint64_t kibibytes) { return static_cast<float>(kibibytes) / kKiBPerMiB; };
    // The kernel may commit more than the limit. Clamping at 0 keeps the unsigned subtraction from
    // wrapping round.
    const uint64_t freeCommit =
        memory->commitLimitKiB > memory->committedKiB ? memory->commitLimitKiB - memory->committedKiB : 0;
    // Shown in MB as floats; for example, 16384000 KiB reads 16000 MB.
    return (boost::format("Physical %1% MB (free %2% MB), Virtual %3% MB (free %4% MB)") %
            megabytes(memory->totalKiB) % megabytes(memory->availableKiB) % megabytes(memory->commitLimitKiB) %
            megabytes(freeCommit))
        .str();
}

// The kernel lists input devices with their handlers; a pointing device has a "mouseN" one.
// Button count, swapped buttons and the wheel are settings of the desktop, not of the kernel.
std::string GetMouseText()
{
    std::ifstream devices(kInputDevicesPath);
    if (!devices)
        return kUnknownText;
    std::string line;
    bool present = false;
    // rfind with position 0 tests whether the line starts with the prefix. The loop stops at the
    // first handler line naming a mouse handler, such as "mouse0".
    while (!present && std::getline(devices, line)) {
        if (line.rfind("H: Handlers=", 0) == 0 && line.find(kMouseHandler) != std::string::npos)
            present = true;
    }
    if (!present)
        return "No mouse installed.";
    // The speed is always 0, because GetMouseSpeed returns 0 on Linux.
    return "Number of buttons: unknown. Buttons swapped: unknown. Speed: " + std::to_string(GetMouseSpeed()) +
           ". Vertical scroll wheel: unknown.";
}

std::string GetNetworkText()
{
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return kUnknownText;
    bool present = false;
    // Any interface that is up and not loopback counts, whatever its address family. The walk
    // stops at the first one.
    for (const ifaddrs* each = interfaces; each != nullptr && !present; each = each->ifa_next)
        present = (each->ifa_flags & IFF_UP) != 0 && (each->ifa_flags & IFF_LOOPBACK) == 0;
    ::freeifaddrs(interfaces);
    return present ? "Network is present" : "Network is not present";
}

std::string GetLoadedModulesText()
{
    std::vector<std::string> names;
    ::dl_iterate_phdr(&CollectModule, &names);
    std::string text;
    // Every name, the last one included, is followed by ", ". The text is empty when no module was
    // listed.
    for (const auto& name : names)
        text += name + ", ";
    return text;
}

} // namespace ZAV::System
