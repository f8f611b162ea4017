/*
 * Guards files read as trees against too much size and nesting. ReadBoundedFile checks the
 * measured size before reading and the read text's size after, each through SizeFault.
 * XmlDepthFault scans the text for element nesting deeper than the limit without parsing it.
 * Faults come back as text, where empty means none.
 */
#include "Helpers/TreeLimits.h"

#include <boost/filesystem/operations.hpp>

#include <cstdio>

namespace ZAV {

namespace {

std::string InMiB(std::uint64_t bytes)
{
    char text[32];
    // Divides by 1 << 20 bytes per MiB and keeps one decimal: 1572864 bytes gives "1.5 MiB".
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

bool StartsWithAt(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

// Where the terminator ends, or the text's end when it is missing.
std::size_t SkipPast(std::string_view text, std::size_t from, std::string_view terminator)
{
    const std::size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? text.size() : found + terminator.size();
}

} // namespace

std::string SizeFault(std::uint64_t size, const STreeLimits& limits)
{
    if (size <= limits.maxBytes)
        return {};
    return InMiB(size) + " (" + std::to_string(size) + " bytes) is over the " + InMiB(limits.maxBytes) +
           " limit of a " + limits.kind;
}

std::string DepthFault(const STreeLimits& limits)
{
    return std::string("nested deeper than the limit of ") + std::to_string(limits.maxDepth) + " levels of a " +
           limits.kind;
}

std::string XmlDepthFault(std::string_view text, const STreeLimits& limits)
{
    std::size_t depth = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        // Comments, CDATA and processing instructions are skipped whole, so a '<' inside them
        // never counts. An unterminated one ends the scan.
        if (StartsWithAt(text, at, "<!--")) {
            at = SkipPast(text, at + 4, "-->");
        } else if (StartsWithAt(text, at, "<![CDATA[")) {
            at = SkipPast(text, at + 9, "]]>");
        } else if (StartsWithAt(text, at, "<?")) {
            at = SkipPast(text, at + 2, "?>");
        } else if (StartsWithAt(text, at, "<!")) {
            // A declaration: its own "<!ELEMENT ...>" lines are declarations too, never elements.
            at += 2;
        } else if (StartsWithAt(text, at, "</")) {
            // A stray closing tag at depth 0 leaves the depth at 0 instead of wrapping the
            // unsigned count.
            depth -= depth > 0 ? 1 : 0;
            at += 2;
        } else {
            // Depth is counted at the opening '<': with maxDepth 2, the third nested open element
            // returns the fault before its tag is read.
            if (++depth > limits.maxDepth)
                return DepthFault(limits);
            // The tag to its ">", over quoted attribute values; "/>" closes it at once.
            char quote = 0;
            for (++at; at < text.size(); ++at) {
                const char c = text[at];
                if (quote != 0) {
                    // Inside quotes only the matching quote counts, so a '>' in an attribute value
                    // does not end the tag.
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    // A self-closing tag undoes its own count: "<a/>" leaves the depth where it
                    // was.
                    if (text[at - 1] == '/')
                        --depth;
                    break;
                }
            }
        }
    }
    return {};
}

std::optional<std::string> ReadBoundedFile(const FS::Path& path, const STreeLimits& limits, std::string& fault)
{
    try {
        const FS::Path disk = FS::ToDiskPath(path);
        boost::system::error_code error;
        // Measuring first refuses an oversized file before any of its bytes are read.
        const std::uint64_t size = boost::filesystem::file_size(disk, error);
        if (error) {
            fault = error.message();
            return std::nullopt;
        }
        if (fault = SizeFault(size, limits); !fault.empty())
            return std::nullopt;
        std::string text = FS::ReadFileToString(disk);
        // The file may have grown since it was measured.
        if (fault = SizeFault(text.size(), limits); !fault.empty())
            return std::nullopt;
        return text;
    } catch (const std::exception& error) {
        fault = error.what();
        return std::nullopt;
    }
}

} // namespace ZAV
