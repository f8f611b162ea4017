/*
 * Makes test archives with real ZIP tools. Info-ZIP goes through its own helper; 7-Zip and python3
 * run through RunProgramIn inside the folder, so the file names stay relative. The program paths
 * come from build definitions and are empty when a tool is not configured. Callers check
 * ZipToolAvailable and skip with ZipToolMissing's text before calling MakeToolArchive.
 * InfoZipLayouts and ToolArchiveCases are fixed tables, built once on first use, that pair each
 * tool invocation with the refusals the export and the pack loader should give.
 */
#include "support/ZipTools.h"

#include "support/CommandLine.h"
#include "support/InfoZip.h"

#include <unistd.h>

namespace ZAV::Test {

namespace {

#ifdef ZAV_TEST_7Z_PROGRAM
constexpr const char* kSevenZipProgram = ZAV_TEST_7Z_PROGRAM;
#else
// An empty path fails access(), so ZipToolAvailable reports the tool missing.
constexpr const char* kSevenZipProgram = "";
#endif
#ifdef ZAV_TEST_PYTHON_PROGRAM
constexpr const char* kPythonProgram = ZAV_TEST_PYTHON_PROGRAM;
#else
constexpr const char* kPythonProgram = "";
#endif

// argv: the archive, a zipfile compression constant, "force_zip64" or "", then the files.
constexpr const char* kPythonZipfileScript = R"(
import sys, zipfile
archive, method, zip64, names = sys.argv[1], getattr(zipfile, sys.argv[2]), sys.argv[3] == "force_zip64", sys.argv[4:]
with zipfile.ZipFile(archive, "w", method) as z:
    for name in names:
        with open(name, "rb") as source, z.open(name, "w", force_zip64=zip64) as entry:
            entry.write(source.read())
)";

// 7-Zip and Info-ZIP write the traditional ZIP encryption by default, the one packs use.
bool MakeSevenZipArchive(const SToolArchive& row, const boost::filesystem::path& folder,
                         const boost::filesystem::path& archive, const std::vector<std::string>& names,
                         const std::string& password)
{
    // "a" adds to a ZIP-type archive; -bso0 and -bsp0 silence standard output and progress output.
    std::vector<std::string> words = {"a", "-tzip", "-bso0", "-bsp0"};
    words.insert(words.end(), row.options.begin(), row.options.end());
    // 7-Zip takes the password joined to -p, with no space.
    if (row.encrypted)
        words.push_back("-p" + password);
    words.push_back(archive.string());
    words.insert(words.end(), names.begin(), names.end());
    return RunProgramIn(folder.string(), kSevenZipProgram, words);
}

bool MakePythonArchive(const SToolArchive& row, const boost::filesystem::path& folder,
                       const boost::filesystem::path& archive, const std::vector<std::string>& names)
{
    // options[0] names the zipfile constant looked up with getattr; with no second option the
    // script gets "", which leaves force_zip64 off. The password is not passed; at(0) throws on
    // empty options.
    std::vector<std::string> words = {"-c", kPythonZipfileScript, archive.string(), row.options.at(0),
                                      row.options.size() > 1 ? row.options[1] : ""};
    words.insert(words.end(), names.begin(), names.end());
    return RunProgramIn(folder.string(), kPythonProgram, words);
}

// The export refusal shared by both encrypted rows; their pack refusal is nullptr.
constexpr const char* kEncrypted = "the archive is encrypted, and encrypted files are not extracted.";

} // namespace

bool ZipToolAvailable(EZipTool tool)
{
    switch (tool) {
    case EZipTool::InfoZip: return InfoZipAvailable();
    // X_OK requires the path to exist and be executable.
    case EZipTool::SevenZip: return ::access(kSevenZipProgram, X_OK) == 0;
    case EZipTool::PythonZipfile: return ::access(kPythonProgram, X_OK) == 0;
    }
    return false;
}

std::string ZipToolMissing(EZipTool tool)
{
    switch (tool) {
    case EZipTool::InfoZip: return "Info-ZIP's zip is not installed (package zip; scripts/setup installs it)";
    case EZipTool::SevenZip: return "7-Zip's 7z is not installed (package p7zip-full; scripts/setup installs it)";
    case EZipTool::PythonZipfile:
        return "Debian's /usr/bin/python3 is not installed (package python3; scripts/setup installs it)";
    }
    return {};
}

bool MakeToolArchive(const SToolArchive& row, const boost::filesystem::path& folder,
                     const boost::filesystem::path& archive, const std::vector<std::string>& names,
                     const std::string& password)
{
    switch (row.tool) {
    case EZipTool::InfoZip: {
        // A copy, so the password is appended after the row's own options without changing the
        // shared row.
        std::vector<std::string> options = row.options;
        if (row.encrypted) {
            options.push_back("-P");
            options.push_back(password);
        }
        return MakeInfoZipArchive(folder, archive, names, options);
    }
    case EZipTool::SevenZip: return MakeSevenZipArchive(row, folder, archive, names, password);
    case EZipTool::PythonZipfile: return MakePythonArchive(row, folder, archive, names);
    }
    return false;
}

const std::vector<SToolArchive>& InfoZipLayouts()
{
    // Built once on first call; the returned reference stays valid for the whole run.
    static const std::vector<SToolArchive> layouts = {
        {"InfoZipStored", EZipTool::InfoZip, {"-0"}},
        {"InfoZipDeflated", EZipTool::InfoZip, {}},
        {"InfoZipForcedZip64Stored", EZipTool::InfoZip, {"-fz", "-0"}},
        {"InfoZipForcedZip64Deflated", EZipTool::InfoZip, {"-fz"}},
    };
    return layouts;
}

const std::vector<SToolArchiveCase>& ToolArchiveCases()
{
    using enum EZipTool;
    // Each refusal pair has the same text, the export's ending with a period and the loader's
    // without. A nullptr pair means the entry is read.
    static const std::vector<SToolArchiveCase> cases = {
        {{"InfoZipStored", InfoZip, {"-0"}}, nullptr, nullptr},
        {{"InfoZipDeflated", InfoZip, {}}, nullptr, nullptr},
        {{"InfoZipEncrypted", InfoZip, {}, true}, kEncrypted, nullptr},
        {{"InfoZipBzip2", InfoZip, {"-Z", "bzip2"}},
         "packed with bzip2, a compression method the game can't unpack.",
         "packed with bzip2, a compression method the game can't unpack"},
        // The directory keeps the size in a zip64 extra field, as for an entry over 4 GiB.
        {{"InfoZipForcedZip64", InfoZip, {"-fz"}}, nullptr, nullptr},
        {{"SevenZipDeflate", SevenZip, {"-mm=Deflate"}}, nullptr, nullptr},
        {{"SevenZipEncrypted", SevenZip, {"-mm=Deflate"}, true}, kEncrypted, nullptr},
        {{"SevenZipDeflate64", SevenZip, {"-mm=Deflate64"}},
         "packed with Deflate64, a compression method the game can't unpack.",
         "packed with Deflate64, a compression method the game can't unpack"},
        {{"SevenZipBZip2", SevenZip, {"-mm=BZip2"}},
         "packed with bzip2, a compression method the game can't unpack.",
         "packed with bzip2, a compression method the game can't unpack"},
        {{"SevenZipLZMA", SevenZip, {"-mm=LZMA"}},
         "packed with LZMA, a compression method the game can't unpack.",
         "packed with LZMA, a compression method the game can't unpack"},
        {{"PythonStored", PythonZipfile, {"ZIP_STORED"}}, nullptr, nullptr},
        {{"PythonDeflated", PythonZipfile, {"ZIP_DEFLATED"}}, nullptr, nullptr},
        {{"PythonBzip2", PythonZipfile, {"ZIP_BZIP2"}},
         "packed with bzip2, a compression method the game can't unpack.",
         "packed with bzip2, a compression method the game can't unpack"},
        {{"PythonLZMA", PythonZipfile, {"ZIP_LZMA"}},
         "packed with LZMA, a compression method the game can't unpack.",
         "packed with LZMA, a compression method the game can't unpack"},
        {{"PythonForcedZip64", PythonZipfile, {"ZIP_DEFLATED", "force_zip64"}}, nullptr, nullptr},
    };
    return cases;
}

} // namespace ZAV::Test
