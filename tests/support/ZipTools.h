#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV::Test {

// The ZIP tools a player's or a game maker's archives come from (scripts/setup installs each):
// the readers are tested on what each really writes.
enum class EZipTool { InfoZip, SevenZip, PythonZipfile };

bool ZipToolAvailable(EZipTool tool);

// Why a test that needs the tool is skipped: the tool and the Debian package that brings it.
std::string ZipToolMissing(EZipTool tool);

// One way of making an archive with a tool: Info-ZIP's options, 7-Zip's switches, or for
// Python's zipfile the name of a compression constant, optionally followed by "force_zip64".
struct SToolArchive {
    const char* name; // the row's name, for the trace
    EZipTool tool;
    std::vector<std::string> options;
    bool encrypted = false; // made with the password the test gives, on the command line
};

// Makes `archive` of the files `names` (relative to `folder`) as the row says.
bool MakeToolArchive(const SToolArchive& row, const boost::filesystem::path& folder,
                     const boost::filesystem::path& archive, const std::vector<std::string>& names,
                     const std::string& password);

// The layouts the readers' tables of damaged archives are made in: Info-ZIP's, stored and deflated,
// with the directory keeping the entry's size in its 32-bit field or (-fz) in its zip64 field.
const std::vector<SToolArchive>& InfoZipLayouts();

// What the archive export and the pack loader make of one archive of the table: nullptr when the
// entry is read with its bytes, otherwise the reason each gives (after "<entry> - " in the
// export's message, inside the parenthesis of the loader's log line).
struct SToolArchiveCase {
    SToolArchive archive;
    const char* exportRefusal;
    const char* packRefusal;
};

// The table both readers are tested on: every tool, with the methods, the encryption and the
// zip64 records each can write.
const std::vector<SToolArchiveCase>& ToolArchiveCases();

} // namespace ZAV::Test
