/*
 * Checks the string helpers that touch the process: environment variables that decide whether a
 * run is headless, message boxes sent to standard error and a log sink, the global locale, and
 * shell command text run from a file. ScopedEnv and TempFolder make each test undo what it
 * changes: variables get back their earlier values and temporary folders are removed with their
 * contents. Tests that install hooks or change the locale reset them at their end, so later tests
 * start from the defaults.
 */
#include "Strings/StringUtils.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>

namespace {

using namespace ZAV;
namespace fs = boost::filesystem;

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    // The old value is read before anything changes, so the destructor can tell an unset variable
    // from one set to an empty string. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    // Empty when the variable did not exist, so the destructor unsets it instead of setting it to
    // an empty string.
    std::optional<std::string> old_;
};

class TempFolder {
public:
    // unique_path replaces each % with a random hex digit, so each instance gets a new folder
    // under the system temporary directory.
    TempFolder() : path_(fs::temp_directory_path() / fs::unique_path("zav-test-%%%%-%%%%"))
    {
        fs::create_directories(path_);
    }
    ~TempFolder()
    {
        // The error_code overload reports failure through the code instead of throwing, which a
        // destructor must not do.
        boost::system::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes exactly as written, so tests can compare them with the text they
    // wrote.
    std::ifstream file(path.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(StringUtilsSystem, NonInteractiveFollowsTheSwitchAndTheDisplay)
{
    struct Case {
        const char* flag;
        const char* display;
        const char* wayland;
        bool nonInteractive;
    };
    // Switch "1" or "yes" forces headless even with a display. "0" or empty leaves the choice to
    // the display variables. With the switch unset, a Wayland display alone counts as interactive
    // and no display at all as headless. Empty DISPLAY and WAYLAND_DISPLAY count as no display.
    const Case cases[] = {
        {"1", ":0", nullptr, true}, {"yes", ":0", nullptr, true},           {"0", ":0", nullptr, false},
        {"", ":0", nullptr, false}, {nullptr, nullptr, "wayland-0", false}, {nullptr, nullptr, nullptr, true},
        {"0", "", "", true},
    };
    for (const Case& c : cases) {
        ScopedEnv flag("ZAV_NONINTERACTIVE", c.flag);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(IsNonInteractive(), c.nonInteractive)
            << (c.flag ? c.flag : "unset") << ' ' << (c.display ? c.display : "unset");
    }
}

TEST(StringUtilsSystem, HeadlessMessageBoxGoesToStandardErrorAndTheLog)
{
    ScopedEnv flag("ZAV_NONINTERACTIVE", "1");
    std::vector<std::string> logged;
    // The sink collects each line the message boxes produce, so it can be compared with what
    // reached standard error.
    SetMessageBoxLogSink([&](const std::string& line) { logged.push_back(line); });
    SetMessageBoxOwnerProvider([] { return SMessageBoxOwner{"Game Title", nullptr}; });

    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("Something failed", "Error", EMessageBoxIcon::Error, false), 0);
    EXPECT_EQ(ShowMessageBox("Low memory", "Warning", EMessageBoxIcon::Warning, true), 0);
    EXPECT_EQ(ShowErrorMessageBoxAnsi("bad \xFF byte", "Error", false), 0);
    const std::string err = testing::internal::GetCapturedStderr();

    // Resetting the process-wide hooks leaves later tests with the defaults.
    SetMessageBoxLogSink(nullptr);
    SetMessageBoxOwnerProvider(nullptr);
    // Only the call whose last argument is true gets the owner's title in its prefix. The invalid
    // byte in the third message comes out as the UTF-8 replacement character.
    const std::vector<std::string> expected = {"Error: Something failed", "Warning - Game Title: Low memory",
                                               "Error: bad \xEF\xBF\xBD byte"};
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(err, expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n");
}

TEST(StringUtilsSystem, LocaleKeepsTheFullStopForNumbersWhateverTheUserLocale)
{
    // Covers a locale that uses a comma for decimals, one that is not installed, and a UTF-8 C
    // locale. SetupLocale must not throw even when the named locale is missing.
    for (const char* userLocale : {"de_DE.UTF-8", "xx_NOT.INSTALLED", "C.UTF-8"}) {
        ScopedEnv all("LC_ALL", userLocale);
        EXPECT_NO_THROW(SetupLocale()) << userLocale;

        std::ostringstream stream;
        stream << 1.5;
        EXPECT_EQ(stream.str(), "1.5") << userLocale;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", 2.25);
        EXPECT_STREQ(buffer, "2.25") << userLocale;
        EXPECT_EQ(std::strtod("3.75", nullptr), 3.75) << userLocale;
        // localeconv, snprintf and strtod follow the C-level locale, while the stream above
        // follows the C++ global one, so both layers are checked.
        EXPECT_STREQ(std::localeconv()->decimal_point, ".") << userLocale;
    }
    // ScopedEnv only restores LC_ALL itself, not the locale the process already switched to, so
    // both global locales are set back here.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}

TEST(StringUtilsSystem, CommandTextRunsFromAPrivateFileThatIsRemovedAfterwards)
{
    TempFolder temp;
    TempFolder output;
    // TMPDIR points the temporary command file into this folder, so an empty folder afterwards
    // shows the file was removed.
    ScopedEnv tmpdir("TMPDIR", temp.path().c_str());
    const fs::path result = output.path() / "out.txt";

    // An empty file path makes RunCommandText write the text to a temporary file of its own.
    EXPECT_EQ(RunCommandText("printf 'ran %s' \"$0\" > '" + result.string() + "'\n", ""), 0);
    EXPECT_EQ(ReadFile(result).rfind("ran ", 0), 0u);
    EXPECT_TRUE(fs::is_empty(temp.path())) << "the temporary command file was left behind";
}

TEST(StringUtilsSystem, CommandTextKeepsAGivenFile)
{
    TempFolder temp;
    const fs::path script = temp.path() / "job.sh";
    const fs::path result = temp.path() / "out.txt";
    const std::string command = "echo done > '" + result.string() + "'\n";

    EXPECT_EQ(RunCommandText(command, script.string()), 0);
    EXPECT_EQ(ReadFile(result), "done\n");
    // A file path given by the caller stays after the run and holds exactly the command text.
    EXPECT_EQ(ReadFile(script), command);
}

TEST(StringUtilsSystem, CommandTextWithAnUnwritablePathRunsNothing)
{
    TempFolder temp;
    const fs::path script = temp.path() / "missing-folder" / "job.sh";
    testing::internal::CaptureStderr();
    // The result is still 0 when the folder does not exist, so the message on standard error is
    // what shows the failure.
    EXPECT_EQ(RunCommandText("exit 0\n", script.string()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the command file"), std::string::npos);
}

} // namespace
