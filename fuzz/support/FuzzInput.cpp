/*
 * Keeps one scratch folder per process, made on first use through a function-local static and
 * removed by its destructor at exit. Inputs are written there as files, padded with blanks when
 * they start with a grow header. Also splits inputs into views that borrow the caller's bytes, and
 * sets the image side limit once.
 */
#include "support/FuzzInput.h"

#include "core/Linux/LoadImage/ImageData.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>

#include <unistd.h>

namespace ZAV::Fuzz {

namespace {

// The folder name carries the process id, so parallel fuzzing processes sharing a temp directory
// do not touch each other's files.
struct SScratch {
    boost::filesystem::path folder;
    SScratch()
    {
        folder =
            boost::filesystem::temp_directory_path() / ("zav-fuzz-" + std::to_string(static_cast<long>(getpid())));
        boost::filesystem::create_directories(folder);
    }
    ~SScratch()
    {
        boost::system::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of a destructor at
        // exit.
        boost::filesystem::remove_all(folder, ignored);
    }
};

} // namespace

const boost::filesystem::path& ScratchFolder()
{
    static const SScratch scratch;
    return scratch.folder;
}

boost::filesystem::path WriteScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    const boost::filesystem::path path = ScratchFolder() / name;
    boost::filesystem::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

boost::filesystem::path WriteScratchFileGrown(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    if (input.substr(0, kGrowMarker.size()) != kGrowMarker || lineEnd == std::string_view::npos)
        return WriteScratchFile(name, data, size);
    uint64_t grown = 0;
    // For "//grow 100\nabc", the size read is 100, and "abc" plus 97 blanks is written. Each step
    // clamps to kLargestGrownFile, so a long digit run cannot overflow.
    for (const char c : input.substr(kGrowMarker.size(), lineEnd - kGrowMarker.size())) {
        // Any non-digit, even a trailing '\r', makes the whole input, header included, be written
        // as it is.
        if (c < '0' || c > '9')
            return WriteScratchFile(name, data, size);
        grown = std::min<uint64_t>(grown * 10 + static_cast<uint64_t>(c - '0'), kLargestGrownFile);
    }
    const std::string_view text = input.substr(lineEnd + 1);
    const boost::filesystem::path path =
        WriteScratchFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // A size at or below the text's length leaves the text neither padded nor cut.
    if (grown > text.size()) {
        // Blanks, so that a text within the limit still parses.
        boost::filesystem::ofstream out(path, std::ios::binary | std::ios::app);
        const std::string blanks(static_cast<size_t>(grown - text.size()), ' ');
        out.write(blanks.data(), static_cast<std::streamsize>(blanks.size()));
    }
    return path;
}

std::vector<std::string_view> SplitInput(const uint8_t* data, size_t size, std::string_view separator)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        // An empty separator would match at every position, so it is treated as absent and yields
        // the whole input as one piece.
        const size_t found = separator.empty() ? std::string_view::npos : input.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.push_back(input.substr(start));
            return pieces;
        }
        // Adjacent separators give empty pieces. N separators give N+1 pieces, so the result is
        // never empty.
        pieces.push_back(input.substr(start, found - start));
        start = found + separator.size();
    }
}

const std::vector<std::string>& SampleTexts()
{
    static const std::vector<std::string> texts = {
        "",
        "Hello, world!",
        "two\nlines\r\nand\rreturns",
        "  spaces   between\twords  ",
        "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C\xEF\xBC\x81\xE5\x86\x8D\xE8\xA7\x81?",
        "bad \xFF\xFE bytes \xC3 and \xF0\x9F\x98\x80 beyond the basic plane",
        std::string("zero\0inside", 11),
    };
    return texts;
}

void LimitImageSides()
{
    // The lambda runs once, at the first call, as a static initializer. Later calls only read the
    // flag.
    static const bool limited = [] {
        ImageSetMaxSide(kImageSideLimit);
        return true;
    }();
    (void)limited;
}

} // namespace ZAV::Fuzz
