#include "Strings/StringUtils.h"
#include "core/nrePackPassword.h"
#include "core/nrePackWriter.h"
#include "src/FileSystem.h"
#include "src/ZipEntryInfo.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

constexpr const char* kUsage =
    "usage: pack_builder <content folder> <output.pak> [--password-file <file> | --build-password]\n"
    "                    [--prefix <folder>]\n"
    "       pack_builder --help\n"
    "Every file below the content folder is stored under the pack key of its path relative to\n"
    "the folder, with the prefix folder in front when one is given (\"--prefix assets\" for a\n"
    "game's assets folder). The password is read from the first line of the password file (never\n"
    "from the command line, where other users could see it), or is the one this build was made\n"
    "with (ZAV_PACK_PASSWORD); without either the entries are not encrypted.\n";

std::string ReadPassword(const fs::path& file)
{
    std::string text = FS::ReadFileToString(file);
    const size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

struct SOptions {
    fs::path folder;
    fs::path output;
    std::string password;
    std::string prefix;
};

// False on a command line this tool does not understand.
bool ReadOptions(int argc, char** argv, SOptions& options)
{
    if (argc < 3)
        return false;
    options.folder = argv[1];
    options.output = argv[2];
    bool passwordGiven = false;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--password-file" && i + 1 < argc && !passwordGiven) {
            options.password = ReadPassword(argv[++i]);
            passwordGiven = true;
        } else if (option == "--build-password" && !passwordGiven) {
            options.password = NRE_BuildPackPassword();
            passwordGiven = true;
        } else if (option == "--prefix" && i + 1 < argc) {
            options.prefix = fs::path(argv[++i]).generic_string();
            while (!options.prefix.empty() && options.prefix.back() == '/')
                options.prefix.pop_back();
        } else {
            return false;
        }
    }
    return true;
}

// Paths relative to the folder, "/"-separated, sorted so that a pack's layout is reproducible; the
// pack being written and the one it replaces are not content.
std::vector<std::string> ContentFiles(const fs::path& folder, const fs::path& output, const fs::path& written)
{
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        if (fs::is_regular_file(it->status()) && !fs::equivalent(it->path(), output) &&
            !fs::equivalent(it->path(), written)) {
            files.push_back(fs::relative(it->path(), folder).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The pack is written beside its path and renamed over it when whole: a run that fails leaves no
// pack, and an earlier one as it was.
class CPackBeingWritten {
public:
    explicit CPackBeingWritten(const fs::path& output) : output_(output), path_(FS::TemporarySavePath(output)) {}
    ~CPackBeingWritten()
    {
        if (!placed_) {
            boost::system::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    CPackBeingWritten(const CPackBeingWritten&) = delete;
    CPackBeingWritten& operator=(const CPackBeingWritten&) = delete;

    const fs::path& Path() const { return path_; }
    void Place()
    {
        FS::FlushFiles({path_});
        fs::rename(path_, output_);
        placed_ = true;
    }

private:
    fs::path output_;
    fs::path path_;
    bool placed_ = false;
};

int Build(const SOptions& options)
{
    const fs::path& folder = options.folder;
    const fs::path& output = options.output;
    const std::string& password = options.password;
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "%s - not a folder\n", folder.string().c_str());
        return 1;
    }
    CPackBeingWritten pack(output);
    nrePackWriter writer(pack.Path(), password);
    if (!writer.IsOpen()) {
        std::fprintf(stderr, "%s - can't create the pack\n", output.string().c_str());
        return 1;
    }
    const std::vector<std::string> files = ContentFiles(folder, output, pack.Path());
    for (const std::string& file : files) {
        // Told from its size before a byte of it is read.
        if (const uintmax_t fileSize = fs::file_size(folder / file); fileSize > ZAV::kMaxZipEntrySize) {
            std::fprintf(stderr, "%s - %ju bytes, and a pack holds files of less than 4 GiB\n", file.c_str(),
                         fileSize);
            return 1;
        }
        uint64_t size = 0;
        const auto bytes = FS::ReadWholeFile(folder / file, &size);
        const std::string name = options.prefix.empty() ? file : options.prefix + "/" + file;
        if (!writer.Add(name, bytes.get(), size)) {
            std::fprintf(stderr, "%s - can't be added to the pack\n", file.c_str());
            return 1;
        }
    }
    if (!writer.Close()) {
        std::fprintf(stderr, "%s - can't complete the pack\n", output.string().c_str());
        return 1;
    }
    pack.Place();
    std::printf("%s: %zu files%s\n", output.string().c_str(), files.size(),
                password.empty() ? ", not encrypted" : "");
    return 0;
}

bool IsHelpRequest(int argc, char** argv)
{
    return argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
}

} // namespace

int main(int argc, char** argv)
{
    // Asked for, the usage is the answer: standard output and success, as the game program does.
    if (IsHelpRequest(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        SOptions options;
        if (!ReadOptions(argc, argv, options)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return Build(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
