#include "Helpers/FileUtils.h"
#include "Helpers/JsonText.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZAV;
using namespace ZAV::Test;
using boost::property_tree::ptree;

constexpr const STreeLimits& kLimits = TreeLimits::kProfile;

std::string Repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// {"a":{"a":...{"a":"x"}...}} with `depth` objects.
std::string NestedObjects(std::size_t depth)
{
    return Repeated("{\"a\":", depth - 1) + "{\"a\":\"x\"}" + Repeated("}", depth - 1);
}

// Texts that scripts can store: every byte value alone, and the sequences the escaping must tell
// apart from its own marks.
std::vector<std::string> StoredTexts()
{
    std::vector<std::string> texts;
    for (int byte = 0; byte < 256; ++byte)
        texts.push_back(std::string("<") + static_cast<char>(byte) + ">");
    texts.push_back("\xFF\xFE");
    texts.push_back("\xE6\x9D");             // cut short
    texts.push_back("\xE6\x9D\x8E");         // whole
    texts.push_back("\xC0\x80");             // over-long
    texts.push_back("\xED\xA0\x80");         // an encoded surrogate
    texts.push_back("\xF4\x90\x80\x80");     // above U+10FFFF
    texts.push_back(std::string("\0FF", 3)); // a zero byte before hexadecimal digits
    texts.push_back("\\uDCFF");              // the text of an escape
    texts.push_back("");
    return texts;
}

// The writer must never write what a JSON reader refuses, and the engine must read back every
// byte a script stored, in keys and in values.
TEST(JsonText, EveryByteComesBackFromAFileInKeysAndValues)
{
    CTempFolder folder;
    ptree tree;
    for (const std::string& text : StoredTexts())
        tree.push_back(ptree::value_type("key" + text, ptree("value" + text + text)));
    const FS::Path path = folder / "bytes.json";
    for (const bool pretty : {false, true}) {
        ASSERT_TRUE(SaveJsonFile(path, tree, pretty, kLimits));
        ptree read;
        std::string fault;
        ASSERT_TRUE(LoadJsonFile(path, read, kLimits, &fault)) << fault;
        EXPECT_EQ(read, tree) << "pretty " << pretty;
    }
    ptree parsed;
    ASSERT_TRUE(ParseJsonString(JsonToString(tree), parsed, kLimits));
    EXPECT_EQ(parsed, tree);
}

// Files written before the escaping read as they always did; what was refused stays refused.
TEST(JsonText, EarlierFilesReadAsBefore)
{
    struct Case {
        std::string json;
        bool reads;
        std::string value;
    };
    const Case cases[] = {
        {R"({"a":"\u00e9"})", true, "\xC3\xA9"},
        {"{\"a\":\"\xC3\xA9\"}", true, "\xC3\xA9"},
        {R"({"a":"\uD83D\uDE00"})", true, "\xF0\x9F\x98\x80"},
        {R"({"a":"\uDBFF\uDCFF"})", true, "\xF4\x8F\xB3\xBF"},
        {R"({"a":"x\u0000y"})", true, std::string("x\0y", 3)},
        {R"({"a":"\\uDCFF"})", true, "\\uDCFF"},
        {R"({"a":"\"\uDCFF"})", true, "\"\xFF"},
        {R"({"a":"\/\b\f\n\r\t"})", true, "/\b\f\n\r\t"},
        {R"({"a":"\uDC7F"})", false, ""},
        {R"({"a":"\uD800"})", false, ""},
        {"{\"a\":\"\xFF\"}", false, ""},
        {"{\"a\":\"\x01\"}", false, ""},
    };
    for (const Case& c : cases) {
        ptree tree;
        ASSERT_EQ(ParseJsonString(c.json, tree, kLimits), c.reads) << c.json;
        if (c.reads)
            EXPECT_EQ(tree.get<std::string>("a"), c.value) << c.json;
    }
}

TEST(JsonText, NestingIsCheckedBeforeTheReaderRecurses)
{
    struct Case {
        std::string json;
        bool tooDeep;
    };
    const std::size_t limit = kLimits.maxDepth;
    const Case cases[] = {
        {NestedObjects(limit), false},
        {NestedObjects(limit + 1), true},
        {Repeated("[", limit) + Repeated("]", limit), false},
        {Repeated("[", limit + 1) + Repeated("]", limit + 1), true},
        {"[" + Repeated("[[]],", 1000) + "[]]", false},
        {"{\"a\":" + Repeated("[", 100000), true},
        // Brackets in strings, also after an escaped quote, are text.
        {"{\"a\":\"" + Repeated("{[", 100000) + "\"}", false},
        {"{\"a\":\"\\\"" + Repeated("{", 100) + "\"}", false},
    };
    for (const Case& c : cases) {
        ptree tree;
        std::string fault;
        EXPECT_EQ(ParseJsonString(c.json, tree, kLimits, &fault), !c.tooDeep) << c.json.substr(0, 80);
        const std::string expected = c.tooDeep ? "nested deeper than the limit of 64 levels of a profile" : "";
        EXPECT_EQ(fault, expected) << c.json.substr(0, 80);
        EXPECT_EQ(JsonDepthFault(c.json, kLimits), expected) << c.json.substr(0, 80);
    }
}

TEST(JsonText, XmlNestingCountsElementsOnly)
{
    struct Case {
        std::string xml;
        bool within;
    };
    const std::size_t limit = TreeLimits::kConfiguration.maxDepth;
    const Case cases[] = {
        {Repeated("<a>", limit) + Repeated("</a>", limit), true},
        {Repeated("<a>", limit + 1) + Repeated("</a>", limit + 1), false},
        {Repeated("<a/>", 1000), true},
        {Repeated("<a x=\"/>\"/>", 1000), true},
        {Repeated("<a x=\"/\">", limit + 1), false},
        {Repeated("<a x='>'/>", 1000), true},
        {"<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY>]><r>" + Repeated("<!-- <a> -->", 1000) +
             Repeated("<![CDATA[<a>]]>", 1000) + "</r>",
         true},
        {Repeated("<a><b/></a>", 1000), true},
        {"<r>" + Repeated("<a>", 100000), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlDepthFault(c.xml, TreeLimits::kConfiguration).empty(), c.within) << c.xml.substr(0, 80);
}

TEST(JsonText, AFileOverItsSizeIsRefusedByItsSizeOnDiskWithoutBeingRead)
{
    CTempFolder folder;
    const FS::Path path = folder.Write("huge.save", "{}");
    // Sparse: a reader that read it would need 64 GiB.
    boost::filesystem::resize_file(path, std::uint64_t{64} << 30);
    ptree tree;
    std::string fault;
    EXPECT_FALSE(LoadJsonFile(path, tree, kLimits, &fault));
    EXPECT_EQ(fault, "65536.0 MiB (68719476736 bytes) is over the 4.0 MiB limit of a profile");

    // At the limit the file is read (and refused for the zero bytes after its text).
    boost::filesystem::resize_file(path, kLimits.maxBytes);
    EXPECT_FALSE(LoadJsonFile(path, tree, kLimits, &fault));
    EXPECT_EQ(fault.find("limit"), std::string::npos) << fault;
    boost::filesystem::resize_file(path, kLimits.maxBytes + 1);
    EXPECT_FALSE(LoadJsonFile(path, tree, kLimits, &fault));
    EXPECT_NE(fault.find("over the 4.0 MiB limit of a profile"), std::string::npos) << fault;
}

TEST(JsonText, TextOverTheLimitIsNotWrittenAndThePreviousFileStays)
{
    CTempFolder folder;
    CLogCapture log;
    const FS::Path path = folder / "s.json";
    ptree small;
    small.put("a", "b");
    ASSERT_TRUE(SaveJsonFile(path, small, false, TreeLimits::kSettings));
    ptree large;
    large.put("a", std::string(TreeLimits::kSettings.maxBytes, 'x'));
    EXPECT_FALSE(SaveJsonFile(path, large, false, TreeLimits::kSettings));
    EXPECT_TRUE(
        log.Contains("s.json - can't save: 1.0 MiB (1048585 bytes) is over the 1.0 MiB limit of a settings file"))
        << log.Text();
    ptree read;
    ASSERT_TRUE(LoadJsonFile(path, read, TreeLimits::kSettings));
    EXPECT_EQ(read, small);
}

// A good previous copy is replaced without being read again, and never moved aside; a file that
// was not read or written in this run is looked at once, and kept aside when damaged.
TEST(JsonText, SavingLooksAtThePreviousFileOnlyWhenItWasNeverRead)
{
    CTempFolder folder;
    ptree tree;
    for (const std::string& text : StoredTexts())
        tree.push_back(ptree::value_type("k" + text, ptree(text)));
    const FS::Path path = folder / "p.save";
    for (int save = 0; save < 3; ++save)
        ASSERT_TRUE(SaveJsonFile(path, tree, false, kLimits));
    // Damaged behind the engine's back after it wrote it: what the engine holds is newer.
    folder.Write("p.save", "{ damaged");
    ASSERT_TRUE(SaveJsonFile(path, tree, false, kLimits));
    EXPECT_FALSE(folder.Has("p.save.bad"));

    const FS::Path other = folder.Write("q.save", Repeated("[", 1000));
    ASSERT_TRUE(SaveJsonFile(other, tree, false, kLimits));
    ASSERT_TRUE(SaveJsonFile(other, tree, false, kLimits));
    EXPECT_EQ(folder.Read("q.save.bad"), Repeated("[", 1000));
    EXPECT_FALSE(folder.Has("q.save.bad.1"));
}

} // namespace
