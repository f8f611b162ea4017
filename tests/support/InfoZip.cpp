#include "support/InfoZip.h"

#include <sys/wait.h>
#include <unistd.h>

namespace ZAV::Test {

namespace {

constexpr const char* kZip = "zip";
#ifdef ZAV_TEST_ZIP_PROGRAM
constexpr const char* kZipProgram = ZAV_TEST_ZIP_PROGRAM;
#else
constexpr const char* kZipProgram = "";
#endif

} // namespace

bool InfoZipAvailable()
{
    return ::access(kZipProgram, X_OK) == 0;
}

bool MakeInfoZipArchive(const boost::filesystem::path& folder, const boost::filesystem::path& archive,
                        const std::vector<std::string>& names, const std::vector<std::string>& options)
{
    std::vector<std::string> words = {kZip, "-q", "-X"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(archive.string());
    words.insert(words.end(), names.begin(), names.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) == 0)
            ::execv(kZipProgram, argv.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ZAV::Test
