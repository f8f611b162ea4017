/*
 * Loads a JSON or XML configuration file into one process-wide property tree and answers typed
 * lookups from it. Load picks the parser from the record's format. ParseFile checks size and
 * nesting limits before handing the text to that parser, and every failure comes out as the
 * parser's own error type. Because the tree is shared, the getters read whichever file was loaded
 * last, so a derived record must copy its values out right after its own Load.
 */
#include "Engine/Config/CommonConfig.h"

#include "Engine/Config/ConfigFiles.h"
#include "Helpers/JsonText.h"
#include "Helpers/NeverDestroyed.h"
#include "src/FileSystem.h"
#include "Helpers/Log.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace ZAV {

namespace pt = boost::property_tree;

namespace {

constexpr std::string_view kCommonConfigModule = ZAV_LOG_MODULE("Engine/Config/CommonConfig");
// Comments would otherwise become children (and so entries of a list such as "SplashScreens"),
// and indentation would become part of the values.
constexpr int kXmlFlags = pt::xml_parser::no_comments | pt::xml_parser::trim_whitespace;
// Where the XML reader puts an element's attributes: not a child element, so not an entry.
constexpr const char* kXmlAttributes = "<xmlattr>";
constexpr const char* kCannotOpen = "cannot open file";

pt::ptree& ConfigurationTree()
{
    static CNeverDestroyed<pt::ptree> tree;
    return *tree;
}

// A file the reader must not be given (too large, or nested too deep for its recursion) is
// refused as one that does not parse.
template <typename ParserError, typename Reader, typename DepthCheck>
pt::ptree ParseFile(const boost::filesystem::path& path, Reader read, DepthCheck depthFault)
{
    const STreeLimits& limits = TreeLimits::kConfiguration;
    // The size on disk is checked before reading, so an oversized file is refused without being
    // loaded. A file found only in a pack skips this check and is caught by the text-size check
    // below.
    if (FS::IsRegularFile(path)) {
        if (const std::string fault = SizeFault(FS::GetFileSize(path), limits); !fault.empty()) {
            throw ParserError(fault, path.string(), 0);
        }
    }
    const std::optional<std::string> text = ReadConfigFile(path);
    if (!text) {
        throw ParserError(kCannotOpen, path.string(), 0);
    }
    // Both faults are computed, then the first non-empty one is thrown, all before any parsing.
    for (const std::string& fault : {SizeFault(text->size(), limits), depthFault(*text, limits)}) {
        if (!fault.empty()) {
            throw ParserError(fault, path.string(), 0);
        }
    }
    std::istringstream stream(*text);
    pt::ptree tree;
    try {
        read(stream, tree);
    } catch (const pt::file_parser_error& error) {
        // The parser read from a string stream, so the real path is supplied here and the parser's
        // line is kept.
        throw ParserError(error.message(), path.string(), error.line());
    }
    return tree;
}

} // namespace

void SCommonConfig::Load(const boost::filesystem::path& path)
{
    // Recorded before parsing, so the path is kept even when the parse throws.
    filePath_ = path;
    switch (format_) {
    case EConfigFormat::Json:
        // The assignment replaces the whole shared tree; a parse that throws leaves the previous
        // tree in place.
        ConfigurationTree() = ParseFile<pt::json_parser_error>(
            path, [](std::istream& in, pt::ptree& tree) { pt::read_json(in, tree); }, JsonDepthFault);
        break;
    case EConfigFormat::Xml:
        ConfigurationTree() = ParseFile<pt::xml_parser_error>(
            path, [](std::istream& in, pt::ptree& tree) { pt::read_xml(in, tree, kXmlFlags); }, XmlDepthFault);
        break;
    default:
        // An unknown format is only reported, and the tree keeps what it held, so the getters then
        // read the previous file.
        ReportError(kCommonConfigModule, path.string() + " - unknown configuration format " +
                                             std::to_string(static_cast<int>(format_)) + ".");
        break;
    }
}

int SCommonConfig::GetInteger(const std::string& key, int fallback)
{
    // Keys are dotted paths through the tree, as in "a.b.c"; a missing path or a failed conversion
    // gives the fallback.
    return ConfigurationTree().get<int>(key, fallback);
}

bool SCommonConfig::GetBool(const std::string& key, bool fallback)
{
    return ConfigurationTree().get<bool>(key, fallback);
}

std::string SCommonConfig::GetString(const std::string& key, const std::string& fallback)
{
    return ConfigurationTree().get<std::string>(key, fallback);
}

std::vector<std::string> SCommonConfig::GetStringList(const std::string& key,
                                                      const std::vector<std::string>& fallback)
{
    const pt::ptree& node = ConfigurationTree().get_child(key);
    // A key that exists but has no children, such as an empty element or a plain value, gives the
    // fallback.
    if (node.empty()) {
        return fallback;
    }
    std::vector<std::string> texts;
    for (const auto& [name, child] : node) {
        // A node whose only child is its attribute set is not empty, so it yields an empty list
        // rather than the fallback.
        if (name == kXmlAttributes) {
            continue;
        }
        // Only each child's own text is taken; anything nested deeper inside it is ignored.
        texts.push_back(child.data());
    }
    return texts;
}

} // namespace ZAV
