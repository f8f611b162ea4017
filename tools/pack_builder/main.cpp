#include "Strings/StringUtils.h"
#include "core/nrePackWriter.h"
#include "src/FileSystem.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

constexpr const char* kUsage =
    "usage: pack_builder <content folder> <output.pak> [--password-file <file>]\n"
    "Every file below the content folder is stored under the pack key of its path relative to\n"
    "the folder. The password is read from the first line of the password file (never from the\n"
    "command line, where other users could see it); without one the entries are not encrypted.\n";

std::string ReadPassword(const fs::path& file) {
    std::string text = FS::ReadFileToString(file);
    const size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

// Paths relative to the folder, "/"-separated, sorted so that a pack's layout is reproducible.
std::vector<std::string> ContentFiles(const fs::path& folder, const fs::path& output) {
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        if (fs::is_regular_file(it->status()) && !fs::equivalent(it->path(), output)) {
            files.push_back(fs::relative(it->path(), folder).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int Build(const fs::path& folder, const fs::path& output, const std::string& password) {
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "%s - not a folder\n", folder.string().c_str());
        return 1;
    }
    nrePackWriter writer(output, password);
    if (!writer.IsOpen()) {
        std::fprintf(stderr, "%s - can't create the pack\n", output.string().c_str());
        return 1;
    }
    const std::vector<std::string> files = ContentFiles(folder, output);
    for (const std::string& file : files) {
        uint64_t size = 0;
        const auto bytes = FS::ReadWholeFile(folder / file, &size);
        if (!writer.Add(file, bytes.get(), size)) {
            std::fprintf(stderr, "%s - can't be added to the pack\n", file.c_str());
            return 1;
        }
    }
    if (!writer.Close()) {
        std::fprintf(stderr, "%s - can't complete the pack\n", output.string().c_str());
        return 1;
    }
    std::printf("%s: %zu files%s\n", output.string().c_str(), files.size(), password.empty() ? ", not encrypted" : "");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--password-file")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        const std::string password = argc == 5 ? ReadPassword(argv[4]) : std::string();
        return Build(argv[1], argv[2], password);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
