/*
 * Tests the engine's resource loading, which looks for a named file on disk first and then in
 * attached packs. Packs are ZIP archives whose entries are named by the pack key of each resource
 * name and may be encrypted. Each test gets a fixture whose temporary folder is both the current
 * folder and the engine's program folder. Helpers build packs with the project's own writer or
 * with outside ZIP tools, and some tests patch bytes of the archive to forge or damage headers.
 * The checks cover lookup rules, which pack wins, what removing a pack leaves behind, and how
 * every failure returns null and logs a reason that never contains the password.
 */
#include "Strings/StringUtils.h"
#include "core/nrePackKey.h"
#include "core/nrePackPassword.h"
#include "core/nrePackWriter.h"
#include "core/nreZipCrypto.h"
#include "src/FileSystem.h"
#include "src/ZAVException.h"
#include "support/BoundedWait.h"
#include "support/HeadlessNRE.h"
#include "support/InfoZip.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/ZipFixtures.h"
#include "support/ZipTools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Test;
using ::testing::HasSubstr;

// Shared by most tests; its text and its derived key are also searched for in log output to prove
// neither leaks.
const std::string kPassword = "correct horse";
using Contents = std::map<std::string, std::string>;

// ASSERT_* in a void helper only returns from the helper, so a failed write does not stop the
// calling test by itself; the test's later ASSERT on attaching the pack does.
void WritePack(const boost::filesystem::path& path, const std::string& password, const Contents& contents)
{
    nrePackWriter writer(path, password);
    ASSERT_TRUE(writer.IsOpen());
    for (const auto& [name, content] : contents) {
        ASSERT_TRUE(writer.Add(name, content));
    }
    ASSERT_TRUE(writer.Close());
}

// The engine's resource API takes wide strings, so every path handed to it goes through this.
std::wstring Wide(const boost::filesystem::path& path)
{
    return ZAV::ToWideString(path.string());
}

// The same pack made by Info-ZIP: files named by the pack keys, encrypted with the derived key.
void WriteInfoZipPack(const CTempFolder& folder, const boost::filesystem::path& path, const std::string& password,
                      const Contents& contents)
{
    // One staging folder per pack stem, e.g. "staging-encrypted" for "encrypted.pak", so two packs
    // built in one test never mix their input files.
    const std::string staging = "staging-" + path.stem().string();
    std::vector<std::string> keys;
    for (const auto& [name, content] : contents) {
        // The file on disk, and so the archive entry, is named by the key, not by the resource
        // name, because the loader looks entries up by key.
        keys.push_back(NRE_MakePackKey(name));
        folder.Write(staging + "/" + keys.back(), content);
    }
    std::vector<std::string> options;
    // An empty password leaves the options empty, so zip writes the entries unencrypted.
    if (!password.empty()) {
        options = {"-P", NRE_MakePackKey(password)};
    }
    ASSERT_TRUE(MakeInfoZipArchive(folder / staging, path, keys, options));
}

// Offsets of the central directory records ("PK\1\2") of an archive's bytes, in order.
std::vector<size_t> DirectoryRecords(const std::string& bytes)
{
    std::vector<size_t> records;
    // Each search starts one byte past the last match, so every occurrence is recorded once and
    // the offsets come out ascending.
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 1)) {
        records.push_back(at);
    }
    return records;
}

// Writes the least significant byte first, as ZIP fields are stored, e.g. 0x01020304 becomes 04 03
// 02 01 at bytes[at..at+3]. The caller must make sure at + 4 does not pass the end.
void PutLittleEndian32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// The program folder is a fresh folder that is also the current folder, as the engine has it.
class NREResources : public ::testing::Test {
protected:
    // Members are built in declaration order, so folder_ exists before previousFolder_ records the
    // old current folder. nre_ is built last from the folder's path with a trailing slash, which
    // is the program folder that MakePath results are compared against.
    NREResources() : previousFolder_(FS::GetCurrentPath()) { FS::SetCurrentPath(folder_.Path()); }
    // Putting the old current folder back before the members are destroyed means the temporary
    // folder is no longer current when it goes away.
    ~NREResources() override { FS::SetCurrentPath(previousFolder_); }

    // The resource as a string, or nothing when Resource_Load gave null.
    std::optional<std::string> Load(const std::wstring& name)
    {
        // The buffer is copied into the string before Resource_Free, since the engine owns it. If
        // Resource_Load throws, as the disk read does for a missing file, nothing was allocated
        // and the exception reaches the test.
        uint64_t size = 0;
        uint8_t* buffer = nre_.Resource_Load(name, &size);
        if (buffer == nullptr) {
            return std::nullopt;
        }
        std::string content(reinterpret_cast<const char*>(buffer), size);
        nre_.Resource_Free(buffer);
        return content;
    }

    CTempFolder folder_;
    boost::filesystem::path previousFolder_;
    CHeadlessNRE nre_{Wide(folder_.Path()) + L"/"};
};

TEST(PackKey, IsTheLowerCasedSlashedNameAsA36CharacterIdentifier)
{
    // The regex is the version-5 UUID layout: the version nibble is 5 and the variant nibble is
    // one of 8, 9, a or b.
    const std::string key = NRE_MakePackKey(std::string("scripts/main.lua"));
    EXPECT_TRUE(
        std::regex_match(key, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << key;
    // Pinned (and checked against an independent version-5 implementation): packs built today
    // must stay readable by every later engine.
    EXPECT_EQ(key, "699900be-5006-50d4-b9d4-a12217f305b8");
}

TEST(PackKey, SpellingsOfOnePathShareOneKey)
{
    struct Case {
        std::string a;
        std::string b;
    };
    // Pairs differ in slash direction, ASCII case, and in the case of non-ASCII UTF-8 letters, so
    // folding has to reach beyond ASCII.
    for (const Case& c : {Case{"Scripts\\Main.lua", "scripts/main.lua"},
                          {"TEXTURES/WOOD.PNG", "textures/wood.png"},
                          {"\xC3\x84rger.png", "\xC3\xA4rger.png"},
                          {"\xD0\x9C\xD0\xB8\xD1\x80.ogg", "\xD0\xBC\xD0\xB8\xD1\x80.ogg"}}) {
        EXPECT_EQ(NRE_MakePackKey(c.a), NRE_MakePackKey(c.b)) << c.a;
    }
    // The wide overload has to fold to the same key as the narrow one.
    EXPECT_EQ(NRE_MakePackKey(std::wstring(L"Scripts\\Main.lua")),
              NRE_MakePackKey(std::string("scripts/main.lua")));
    // Folding must not make names that really differ collide; here only a trailing "c" differs.
    EXPECT_NE(NRE_MakePackKey(std::string("scripts/main.lua")), NRE_MakePackKey(std::string("scripts/main.luac")));
}

TEST_F(NREResources, MakePathPutsRelativeNamesUnderTheProgramFolder)
{
    const std::wstring programFolder = Wide(folder_.Path()) + L"/";
    struct Case {
        std::wstring name;
        std::wstring path;
    };
    // An empty name gives the program folder itself. Absolute Windows and POSIX paths come back
    // unchanged, and a relative name is appended keeping its own case and slashes.
    for (const Case& c : {Case{L"", programFolder},
                          {L"C:\\data\\x.png", L"C:\\data\\x.png"},
                          {L"/usr/share/x.png", L"/usr/share/x.png"},
                          {L"Textures/a.png", programFolder + L"Textures/a.png"}}) {
        EXPECT_EQ(nre_.Resource_MakePath(c.name), c.path);
    }
}

TEST_F(NREResources, PackedResourceLoadsWithThePackPassword)
{
    WritePack(folder_ / "main.pak", kPassword, {{"Scripts\\Main.lua", "print('hello')"}, {"empty.txt", ""}});
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), kPassword));

    // Lookup in the pack index is case and slash insensitive, as the key folding implies.
    EXPECT_TRUE(nre_.Resource_ExistsInPack(L"scripts/main.lua"));
    EXPECT_TRUE(nre_.Resource_ExistsInPack(L"SCRIPTS\\MAIN.LUA"));
    EXPECT_FALSE(nre_.Resource_ExistsInPack(L"scripts/other.lua"));
    EXPECT_EQ(Load(L"Scripts/main.lua"), "print('hello')");

    // Starting at 99 proves that Resource_Load sets the size to 0. A non-null buffer for an empty
    // entry is what tells "empty" apart from "failed".
    uint64_t size = 99;
    uint8_t* empty = nre_.Resource_Load(L"empty.txt", &size);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);
    nre_.Resource_Free(empty);
}

TEST_F(NREResources, PackWithoutPasswordIsReadInTheClear)
{
    // With an empty password at both write and attach, entries are stored and read without
    // encryption.
    WritePack(folder_ / "open.pak", "", {{"a.txt", "plain"}});
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "open.pak"), ""));
    EXPECT_EQ(Load(L"a.txt"), "plain");
}

TEST_F(NREResources, WrongPasswordGivesNullAndAnErrorLine)
{
    const std::string content(4096, 'x');
    WritePack(folder_ / "main.pak", kPassword, {{"big.txt", content}, {"small.txt", "tiny"}});
    // Attaching succeeds even with the wrong password, so the password is only tested when an
    // entry is loaded.
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), "wrong password"));
    CLogCapture log;
    EXPECT_EQ(Load(L"big.txt"), std::nullopt);
    EXPECT_EQ(Load(L"small.txt"), std::nullopt);
    EXPECT_TRUE(log.Contains("Can't load resource: big.txt"));
    EXPECT_TRUE(log.Contains("Can't load resource: small.txt"));
    // The log names the resource, but neither the password given nor the real one.
    EXPECT_FALSE(log.Contains("wrong password"));
    EXPECT_FALSE(log.Contains(kPassword));
}

TEST_F(NREResources, DiskComesBeforeThePacks)
{
    WritePack(folder_ / "main.pak", kPassword, {{"textures/wood.txt", "packed"}});
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), kPassword));
    // The loose file is written after the pack was attached and still wins, so disk is checked on
    // every load, not once at attach time.
    folder_.Write("textures/wood.txt", "loose");
    EXPECT_EQ(Load(L"textures/wood.txt"), "loose");
    FS::RemoveFile(folder_ / "textures/wood.txt");
    EXPECT_EQ(Load(L"textures/wood.txt"), "packed");
}

TEST_F(NREResources, DiskReadFindsContentWrittenOnWindows)
{
    folder_.Write("Textures/Wood.png", "pixels");
    // The file was written with different case and forward slashes, yet the backslashed,
    // differently cased name finds it.
    EXPECT_EQ(Load(L"textures\\wood.PNG"), "pixels");
}

TEST_F(NREResources, AttachingOnePathTwiceKeepsOneEntry)
{
    WritePack(folder_ / "main.pak", kPassword, {{"a.txt", "A"}});
    EXPECT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), kPassword));
    // The second path differs only by a doubled slash; it is taken as the same pack and refused.
    EXPECT_FALSE(nre_.Resource_AttachPack(Wide(folder_.Path()) + L"//main.pak", kPassword));
    nre_.Resource_RemovePack(Wide(folder_ / "main.pak"));
    // With the one entry gone the name is still indexed, but the load goes to the disk.
    EXPECT_TRUE(nre_.Resource_ExistsInPack(L"a.txt"));
    // The name is still indexed but no pack holds it, so the disk read runs and throws for the
    // missing file.
    EXPECT_THROW(Load(L"a.txt"), ZAV::ZAVException);
}

TEST_F(NREResources, RemovedPacksLeaveTheirNamesButNotTheirContent)
{
    WritePack(folder_ / "main.pak", kPassword, {{"a.txt", "A"}});
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), kPassword));
    nre_.Resource_RemoveAllPacks();
    EXPECT_TRUE(nre_.Resource_ExistsInPack(L"a.txt"));
    try {
        Load(L"a.txt");
        FAIL() << "expected the disk read's exception";
    } catch (const ZAV::ZAVException& error) {
        // Matched as a substring of the disk reader's message, so that exact wording has to be
        // kept.
        EXPECT_NE(std::string(error.what()).find("Error. a.txt file doesn't exists."), std::string::npos);
    }
}

TEST_F(NREResources, FilesThatAreNoPacksAreRefusedWithALogLine)
{
    folder_.Write("notazip.pak", "this is not a zip archive at all");
    WritePack(folder_ / "whole.pak", kPassword, {{"a.txt", std::string(2000, 'a')}});
    const std::string whole = folder_.Read("whole.pak");
    // The first half of a valid pack keeps its local headers but loses the end of the archive.
    folder_.Write("truncated.pak", whole.substr(0, whole.size() / 2));

    CLogCapture log;
    for (const char* name : {"notazip.pak", "truncated.pak", "missing.pak"}) {
        EXPECT_FALSE(nre_.Resource_AttachPack(Wide(folder_ / name), kPassword)) << name;
        // Each refusal logs the full path after "Can't open pack: ", whether the file was not a
        // zip, was cut short, or was absent.
        EXPECT_TRUE(log.Contains(std::string("Can't open pack: ") + (folder_ / name).string())) << name;
    }
}

TEST_F(NREResources, DamagedEntryGivesNullNotACrash)
{
    std::string content;
    // 3000 varied numbers compress to enough deflate output that bytes 40 to 47 of the data still
    // lie inside it.
    for (int i = 0; i < 3000; ++i) {
        content += std::to_string(i * 7919 % 1000) + ",";
    }
    WritePack(folder_ / "main.pak", kPassword, {{"data.csv", content}});
    std::string bytes = folder_.Read("main.pak");
    // Local header (30 bytes), the 36-character entry name, the 12-byte encryption header: the
    // compressed data begins there.
    constexpr size_t kDataStart = 30 + 36 + 12;
    for (size_t i = kDataStart + 40; i < kDataStart + 48; ++i) {
        // XOR with 0x5A changes every one of the eight bytes, so the entry cannot decrypt and
        // inflate to its CRC by chance.
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    folder_.Write("main.pak", bytes);

    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), kPassword));
    CLogCapture log;
    EXPECT_EQ(Load(L"data.csv"), std::nullopt);
    EXPECT_TRUE(log.Contains("Can't load resource: data.csv"));
}

TEST_F(NREResources, EveryEntryOfAPackWhoseDirectorySpansManyReadsLoadsWhole)
{
    // The archive is read a window at a time: 400 directory records of 82 bytes and entries of
    // every size from none to several windows put records and data across the windows' edges.
    Contents contents;
    // Sizes are (i * 37) % 9000, e.g. entry0 is empty, entry243 holds 8991 bytes and entry244
    // wraps to 28. Each record is the 46 fixed bytes of a central directory header plus a 36-byte
    // key.
    for (int i = 0; i < 400; ++i) {
        std::string content;
        for (int j = 0; j < (i * 37) % 9000; ++j)
            content += static_cast<char>('a' + (i * 31 + j * j) % 26);
        contents["entry" + std::to_string(i) + ".txt"] = content;
    }
    for (const std::string& password : {kPassword, std::string()}) {
        const boost::filesystem::path pack = folder_ / (password.empty() ? "clear.pak" : "encrypted.pak");
        WritePack(pack, password, contents);
        ASSERT_TRUE(nre_.Resource_AttachPack(Wide(pack), password));
        for (const auto& [name, content] : contents)
            EXPECT_EQ(Load(ZAV::ToWideString(name)), content) << name << (password.empty() ? " in the clear" : "");
        // Removing the pack before the next pass ensures each pass reads only from the pack it
        // just built.
        nre_.Resource_RemovePack(Wide(pack));
    }
}

TEST_F(NREResources, EntrySizesBeyondWhatThePackCanHoldAreRefusedBeforeAnyAllocation)
{
    // Found by fuzzing: a directory claiming gigabytes for an entry of a small pack.
    WritePack(folder_ / "main.pak", "", {{"a.txt", std::string(800, 'a')}});
    std::string bytes = folder_.Read("main.pak");
    // The pack has one entry, so the first central directory signature is its record.
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    const auto setWord = [&bytes](size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    // Per the ZIP format, a central directory record holds the compressed size at offset 20 and
    // the uncompressed size at offset 24.
    constexpr size_t kCompressedSize = 20;
    constexpr size_t kUncompressedSize = 24;
    const std::string original = bytes;
    for (const auto& [offset, value] :
         {std::pair{kUncompressedSize, 0xFFFFFFF0u}, {kCompressedSize, 0xFFFFFFF0u}}) {
        // Each case forges one field of an unchanged copy, so only one size is ever wrong at a
        // time.
        bytes = original;
        setWord(central + offset, value);
        folder_.Write("forged.pak", bytes);
        // forged.pak keeps one path across cases, and attaching a path already attached is
        // refused, so every pack is removed first.
        nre_.Resource_RemoveAllPacks();
        ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "forged.pak"), ""));
        CLogCapture log;
        EXPECT_EQ(Load(L"a.txt"), std::nullopt);
        EXPECT_TRUE(log.Contains("Can't load resource: a.txt"));
    }
}

TEST_F(NREResources, TheResourceLockCanBeHeldAcrossOperations)
{
    WritePack(folder_ / "main.pak", kPassword, {{"a.txt", "A"}});
    // Locking twice on one thread and then attaching and loading, which take the same lock, passes
    // only if this mutex may be locked again by the thread that holds it.
    const std::lock_guard outer(nre_.Resource_GetMutex());
    const std::lock_guard inner(nre_.Resource_GetMutex());
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), kPassword));
    EXPECT_EQ(Load(L"a.txt"), "A");
    // Taking the texture lock while the resource lock is held must not block.
    const std::lock_guard texture(nre_.Texture_GetMutex());
}

using PackMaker =
    std::function<void(const CTempFolder&, const boost::filesystem::path&, const std::string&, const Contents&)>;

// Pairs a label for SCOPED_TRACE with a function that builds a pack from named contents.
struct SPackMaker {
    const char* name;
    PackMaker make;
};

std::vector<SPackMaker> PackMakers()
{
    // The own writer needs no staging folder, so the lambda ignores the folder argument.
    std::vector<SPackMaker> makers = {
        {"OurBuilder", [](const CTempFolder&, const boost::filesystem::path& path, const std::string& password,
                          const Contents& contents) { WritePack(path, password, contents); }}};
    // Info-ZIP is only added when installed, so tests looping over the makers still run with one
    // maker.
    if (InfoZipAvailable()) {
        makers.push_back({"InfoZip", WriteInfoZipPack});
    }
    return makers;
}

// Packs of one layout: the same number of entries of similar sizes, so the same directory
// positions exist in each; only the names and the bytes differ.
Contents PackOfTheLayout(int pack)
{
    // E.g. pack 1 gives "pack1/first.txt" → "pack1 first", "pack1/second.txt" → "pack1 second" and
    // "shared.txt" → "pack1 shared". Only shared.txt is in every pack.
    const std::string tag = "pack" + std::to_string(pack);
    return {{tag + "/first.txt", tag + " first"},
            {tag + "/second.txt", tag + " second"},
            {"shared.txt", tag + " shared"}};
}

TEST_F(NREResources, PacksOfOneLayoutEachHandOutTheirOwnEntries)
{
    for (const SPackMaker& maker : PackMakers()) {
        // With three packs, removing the last leaves two, so the fallback runs past more than one
        // pack.
        for (const int count : {2, 3}) {
            SCOPED_TRACE(std::string(maker.name) + " x" + std::to_string(count));
            nre_.Resource_RemoveAllPacks();
            std::vector<std::wstring> packs;
            for (int pack = 0; pack < count; ++pack) {
                const auto path = folder_ / (std::string(maker.name) + std::to_string(count) + "-" +
                                             std::to_string(pack) + ".pak");
                maker.make(folder_, path, kPassword, PackOfTheLayout(pack));
                packs.push_back(Wide(path));
                ASSERT_TRUE(nre_.Resource_AttachPack(packs.back(), kPassword));
            }
            for (int pack = 0; pack < count; ++pack) {
                for (const auto& [name, content] : PackOfTheLayout(pack)) {
                    // shared.txt is skipped here because its answer depends on attach order and is
                    // checked below.
                    if (name != "shared.txt") {
                        EXPECT_EQ(Load(ZAV::ToWideString(name)), content) << name;
                    }
                }
            }
            // A name several packs hold comes from the one attached last, then from the one
            // before it once that is removed.
            EXPECT_EQ(Load(L"shared.txt"), "pack" + std::to_string(count - 1) + " shared");
            nre_.Resource_RemovePack(packs.back());
            EXPECT_EQ(Load(L"shared.txt"), "pack" + std::to_string(count - 2) + " shared");
            // The removed pack's own entry is still indexed, so its load falls to the disk and
            // throws.
            EXPECT_THROW(Load(ZAV::ToWideString("pack" + std::to_string(count - 1) + "/first.txt")),
                         ZAV::ZAVException);
        }
    }
}

TEST_F(NREResources, AFreshPackNeverHandsOutTheEntriesOfARemovedOne)
{
    WritePack(folder_ / "old.pak", kPassword, PackOfTheLayout(0));
    WritePack(folder_ / "new.pak", kPassword, PackOfTheLayout(1));
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "old.pak"), kPassword));
    EXPECT_EQ(Load(L"pack0/first.txt"), "pack0 first");
    nre_.Resource_RemoveAllPacks();
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "new.pak"), kPassword));
    // Old names stay indexed after RemoveAllPacks, but the fresh pack, whose directory has the
    // same positions, must not answer for them.
    EXPECT_TRUE(nre_.Resource_ExistsInPack(L"pack0/first.txt"));
    EXPECT_THROW(Load(L"pack0/first.txt"), ZAV::ZAVException);
    EXPECT_EQ(Load(L"pack1/first.txt"), "pack1 first");
    // The same path attached again is a new pack: its entries are found anew.
    nre_.Resource_RemoveAllPacks();
    // After a full removal, the same path can be attached again and is indexed from scratch.
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "old.pak"), kPassword));
    EXPECT_EQ(Load(L"pack0/first.txt"), "pack0 first");
}

TEST_F(NREResources, InfoZipPacksReadInTheClearAndEncrypted)
{
    if (!InfoZipAvailable()) {
        GTEST_SKIP() << "Info-ZIP's zip is not installed (scripts/setup installs it)";
    }
    const Contents contents = {{"scripts/main.lua", std::string(5000, 'l') + "end"}, {"empty.txt", ""}};
    for (const std::string& password : {std::string(), kPassword}) {
        SCOPED_TRACE(password.empty() ? "clear" : "encrypted");
        nre_.Resource_RemoveAllPacks();
        const auto path = folder_ / (password.empty() ? "clear.pak" : "encrypted.pak");
        WriteInfoZipPack(folder_, path, password, contents);
        ASSERT_TRUE(nre_.Resource_AttachPack(Wide(path), password));
        // The entry is stored under the key of "scripts/main.lua", and the backslashed,
        // capitalised name still finds it.
        EXPECT_EQ(Load(L"Scripts\\Main.lua"), contents.at("scripts/main.lua"));
        EXPECT_EQ(Load(L"empty.txt"), "");
    }
}

TEST_F(NREResources, ADamagedCentralDirectoryAttachesNothing)
{
    WritePack(folder_ / "main.pak", kPassword, PackOfTheLayout(0));
    std::string bytes = folder_.Read("main.pak");
    const std::vector<size_t> records = DirectoryRecords(bytes);
    ASSERT_EQ(records.size(), 3u);
    // Overwriting the third signature byte of the middle record makes it no longer "PK\1\2".
    bytes[records[1] + 2] = 'X';
    folder_.Write("main.pak", bytes);

    CLogCapture log;
    EXPECT_FALSE(nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), kPassword));
    EXPECT_TRUE(log.Contains("Can't open pack: " + (folder_ / "main.pak").string() +
                             " (its central directory is damaged)"))
        << log.Text();
    // Attaching is all or nothing: even the record before the damaged one is not indexed.
    EXPECT_FALSE(nre_.Resource_ExistsInPack(L"pack0/first.txt"));
}

// The directory's sizes are outside input: a forged one must fail at once with its reason, not
// size an allocation of gigabytes.
TEST_F(NREResources, ForgedEntrySizesFailWithTheReason)
{
    struct Case {
        const char* name;
        size_t field; // offset within the central directory record
        uint32_t value;
    };
    for (const Case& c : {Case{"CompressedSizeNear4GiB", 20, 0xFFFFFFF0u},
                          {"UncompressedSizeNear4GiB", 24, 0xFFFFFFF0u},
                          {"StoredSizesThatDisagree", 24, 1u}}) {
        SCOPED_TRACE(c.name);
        nre_.Resource_RemoveAllPacks();
        const std::string pack = std::string(c.name) + ".pak";
        // One entry of 3000 bytes, so DirectoryRecords must find exactly one record to patch.
        WritePack(folder_ / pack, kPassword, {{"data.bin", std::string(3000, 'd')}});
        std::string bytes = folder_.Read(pack);
        const std::vector<size_t> records = DirectoryRecords(bytes);
        ASSERT_EQ(records.size(), 1u);
        PutLittleEndian32(bytes, records[0] + c.field, c.value);
        folder_.Write(pack, bytes);

        ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / pack), kPassword));
        CLogCapture log;
        EXPECT_EQ(Load(L"data.bin"), std::nullopt);
        // The reason comes in parentheses after the pack's path, so the log says which pack
        // refused.
        EXPECT_TRUE(log.Contains("Can't load resource: data.bin (" + (folder_ / pack).string() + ": "))
            << log.Text();
        EXPECT_TRUE(log.Contains("size the pack cannot hold") || log.Contains("damaged data")) << log.Text();
    }
}

TEST_F(NREResources, AFailedLoadSaysWhichPackAndWhyButNeverThePassword)
{
    WritePack(folder_ / "locked.pak", kPassword, {{"locked.txt", std::string(2000, 'x')}});
    // 3000 repeated bytes follow, so damaging data bytes 4 to 11 hits the deflate stream of an
    // unencrypted entry.
    std::string damaged = PackOfTheLayout(0).at("shared.txt") + std::string(3000, 'z');
    WritePack(folder_ / "damaged.pak", "", {{"damaged.txt", damaged}});
    std::string bytes = folder_.Read("damaged.pak");
    // An unencrypted entry has no 12-byte header, so its data starts right after the 30-byte local
    // header and the 36-byte key.
    constexpr size_t kDataStart = 30 + 36;
    for (size_t i = kDataStart + 4; i < kDataStart + 12; ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    folder_.Write("damaged.pak", bytes);
    // The same encrypted entry with its data damaged past the encryption header.
    std::string lockedBytes = folder_.Read("locked.pak");
    // Name and extra-field lengths are read from local header offsets 26 and 28 (16-bit
    // little-endian) instead of assuming the extra field is empty.
    const size_t nameLength = static_cast<uint8_t>(lockedBytes[26]) | static_cast<uint8_t>(lockedBytes[27]) << 8;
    const size_t extraLength = static_cast<uint8_t>(lockedBytes[28]) | static_cast<uint8_t>(lockedBytes[29]) << 8;
    // Skipping the 12-byte encryption header means only data is damaged, so the password check
    // still passes and only the checksum can fail.
    const size_t encryptedData = 30 + nameLength + extraLength + 12;
    for (size_t i = encryptedData; i < encryptedData + 4; ++i) {
        lockedBytes[i] = static_cast<char>(lockedBytes[i] ^ 0x5A);
    }
    folder_.Write("locked-damaged.pak", lockedBytes);

    struct Case {
        const char* pack;
        std::string password;
        const wchar_t* name;
        const char* reason;
    };
    // The cases are: wrong password; an encrypted entry in a pack attached without one; damaged
    // clear data; and damaged encrypted data with the right password, which can't be told apart
    // from a wrong password.
    for (const Case& c :
         {Case{"locked.pak", "wrong password", L"locked.txt", "wrong pack password"},
          {"locked.pak", "", L"locked.txt", "the entry is encrypted and the pack was attached without a password"},
          {"damaged.pak", "", L"damaged.txt", "damaged data"},
          {"locked-damaged.pak", kPassword, L"locked.txt", "wrong pack password or damaged data"}}) {
        SCOPED_TRACE(c.reason);
        nre_.Resource_RemoveAllPacks();
        ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / c.pack), c.password));
        CLogCapture log;
        EXPECT_EQ(Load(c.name), std::nullopt);
        // A wrong password passes the encryption header's one-byte check once in 256 packs (the
        // header is random); the entry then fails its checksum, and the reason says both.
        const std::string line =
            "Can't load resource: " + ZAV::WideToUtf8(c.name) + " (" + (folder_ / c.pack).string() + ": ";
        EXPECT_TRUE(log.Contains(line + c.reason + ")") ||
                    (c.reason == std::string("wrong pack password") &&
                     log.Contains(line + "wrong pack password or damaged data)")))
            << log.Text();
        EXPECT_FALSE(log.Contains(kPassword));
        // Neither the password nor its derived key may appear, nor the password the pack was
        // attached with.
        EXPECT_FALSE(log.Contains(NRE_MakePackKey(kPassword)));
        if (!c.password.empty()) {
            EXPECT_FALSE(log.Contains(c.password));
        }
    }
}

TEST_F(NREResources, OverlongEntryNamesAreSkippedAndTheRestIsRead)
{
    {
        nrePackWriter writer(folder_ / "long.pak", kPassword);
        const std::string longName(3000, 'n');
        // AddEntry takes a raw name, here 3000 characters, that is not a pack key; the loader has
        // to skip that record and still index the next.
        ASSERT_TRUE(writer.AddEntry(longName, "long", 4));
        ASSERT_TRUE(writer.Add("a.txt", "A"));
        ASSERT_TRUE(writer.Close());
    }
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "long.pak"), kPassword));
    EXPECT_EQ(Load(L"a.txt"), "A");
}

TEST_F(NREResources, TheBuiltPackPasswordOpensPacksMadeWithIt)
{
    const std::string password = NRE_BuildPackPassword();
    // Two calls give the same password, so packs built with it stay attachable by a later call.
    EXPECT_EQ(NRE_BuildPackPassword(), password);
    WritePack(folder_ / "game.pak", password, {{"scripts/main.lua", "print('built')"}});
    ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / "game.pak"), password));
    EXPECT_EQ(Load(L"scripts/main.lua"), "print('built')");
}

// Packs as Info-ZIP, 7-Zip and Python's zipfile write them, entries named by their pack keys:
// what is read comes out whole, encrypted ones with the pack's password; what is not names the
// method the loader lacks.
TEST_F(NREResources, PacksOfOtherToolsAreReadOrRefusedWithTheRealReason)
{
    std::string content;
    // 300 lines cycling through 17 variants, so every tool's compression has repeats to work on.
    for (int line = 0; line < 300; ++line)
        content += "line " + std::to_string(line % 17) + " of a packed script\n";
    std::string missing;
    for (const SToolArchiveCase& c : ToolArchiveCases()) {
        SCOPED_TRACE(c.archive.name);
        if (!ZipToolAvailable(c.archive.tool)) {
            // Tools that are not installed are collected and the test is skipped only after the
            // others ran, so a missing tool hides no result.
            missing += ZipToolMissing(c.archive.tool) + "; ";
            continue;
        }
        const std::string staging = std::string("staging-") + c.archive.name;
        folder_.Write(staging + "/" + NRE_MakePackKey("data.txt"), content);
        const auto path = folder_ / (std::string(c.archive.name) + ".pak");
        ASSERT_TRUE(MakeToolArchive(c.archive, folder_ / staging, path, {NRE_MakePackKey("data.txt")},
                                    NRE_MakePackKey(kPassword)));
        // Each call re-attaches the pack with the given password. The log is captured only around
        // Load, so attach messages don't count.
        const auto loaded = [&](const std::string& password) {
            nre_.Resource_RemoveAllPacks();
            EXPECT_TRUE(nre_.Resource_AttachPack(Wide(path), password));
            CLogCapture log;
            const std::optional<std::string> data = Load(L"data.txt");
            return std::pair{data, log.Text()};
        };
        const auto [data, log] = loaded(kPassword);
        // A null packRefusal means the loader supports this archive's method and must return the
        // whole content.
        if (c.packRefusal == nullptr) {
            EXPECT_EQ(data, content);
        } else {
            EXPECT_EQ(data, std::nullopt);
            EXPECT_THAT(log,
                        HasSubstr("Can't load resource: data.txt (" + path.string() + ": " + c.packRefusal + ")"));
        }
        // An encrypted archive attached without a password must give the encryption reason, not a
        // damage reason.
        if (c.archive.encrypted) {
            const auto [withoutPassword, withoutLog] = loaded("");
            EXPECT_EQ(withoutPassword, std::nullopt);
            EXPECT_THAT(withoutLog,
                        HasSubstr("the entry is encrypted and the pack was attached without a password"));
        }
    }
    if (!missing.empty()) {
        GTEST_SKIP() << missing;
    }
}

// An entry's zip64 size is the one checked, not the marker 0xFFFFFFFF: a claim over the limit is
// refused with its reason before it sizes an allocation, one within it is read.
TEST_F(NREResources, Zip64SizesAreReadFromTheExtraFieldAndTooLargeOnesRefused)
{
    const std::string content(5000, 'z');
    // The CRC is over the real content, so only the claimed size differs between cases. Method 8
    // is deflate in the ZIP format.
    const uint32_t crc = NRE_EntryCrc32(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    struct Case {
        uint64_t claimed;
        const char* reason; // nullptr: read
    };
    // 4400000000 is just over 4 GiB (4294967296), and UINT64_MAX is shown in full in the reason,
    // so the reported size is the 64-bit one.
    for (const Case& c :
         {Case{content.size(), nullptr},
          {4400000000u, "too large: 4400000000 bytes, and the game unpacks files of less than 4 GiB"},
          {UINT64_MAX, "too large: 18446744073709551615 bytes, and the game unpacks files of less than 4 GiB"}}) {
        SCOPED_TRACE(c.claimed);
        const std::string pack = "zip64-" + std::to_string(c.claimed) + ".pak";
        folder_.Write(pack, CraftZip({NRE_MakePackKey("big.bin"), RawDeflated(content), 8, crc, c.claimed, true}));
        nre_.Resource_RemoveAllPacks();
        ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / pack), ""));
        CLogCapture log;
        if (c.reason == nullptr) {
            // A claim equal to the real size is read whole, so only sizes at or above the limit
            // are refused.
            EXPECT_EQ(Load(L"big.bin"), content);
            continue;
        }
        EXPECT_EQ(Load(L"big.bin"), std::nullopt);
        EXPECT_THAT(log.Text(), HasSubstr("Can't load resource: big.bin (" + (folder_ / pack).string() + ": " +
                                          c.reason + ")"));
    }
}

// A small entry may keep both its sizes in the directory's zip64 field, the 32-bit fields holding
// the marker: its stored bytes end where that field says, and it is read, not called damaged.
TEST_F(NREResources, AnEntryKeepingBothSizesInItsZip64FieldIsRead)
{
    std::string content;
    for (int line = 0; line < 300; ++line)
        content += "line " + std::to_string(line) + " of a packed script\n";
    // Each layout places both sizes in the zip64 field and holds the marker in the 32-bit fields.
    for (const SZip64Layout& layout : Zip64Layouts(NRE_MakePackKey("data.txt"), content)) {
        SCOPED_TRACE(layout.name);
        const std::string pack = std::string(layout.name) + ".pak";
        folder_.Write(pack, CraftZip(layout.entry));
        nre_.Resource_RemoveAllPacks();
        ASSERT_TRUE(nre_.Resource_AttachPack(Wide(folder_ / pack), ""));
        CLogCapture log;
        EXPECT_EQ(Load(L"data.txt"), content) << log.Text();
    }
}

// A changed byte of an entry's data, or a CRC-32 its headers state wrongly over right bytes, is
// "damaged data" whatever the pack directory's layout: the loader tests every entry's size and
// checksum itself, the zip64 layout of Info-ZIP's -fz included.
TEST_F(NREResources, DamagedEntriesAreRefusedWhateverTheDirectoryLayout)
{
    // Info-ZIP is needed to build the layouts, -fz included, so the test is skipped without it.
    if (!ZipToolAvailable(EZipTool::InfoZip)) {
        GTEST_SKIP() << ZipToolMissing(EZipTool::InfoZip);
    }
    std::string content;
    for (int line = 0; line < 300; ++line)
        content += "line " + std::to_string(line) + " of a packed script\n";
    folder_.Write("staging/" + NRE_MakePackKey("data.txt"), content);
    for (const SToolArchive& layout : InfoZipLayouts()) {
        for (const EZipDamage damage : kZipDamages) {
            SCOPED_TRACE(std::string(layout.name) + ", " + ZipDamageName(damage));
            const auto path =
                folder_ / (std::string(layout.name) + "-" + std::to_string(static_cast<int>(damage)) + ".pak");
            ASSERT_TRUE(MakeToolArchive(layout, folder_ / "staging", path, {NRE_MakePackKey("data.txt")}, ""));
            std::string bytes = folder_.Read(path.filename().string());
            DamageZip(bytes, damage);
            folder_.Write(path.filename().string(), bytes);
            nre_.Resource_RemoveAllPacks();
            ASSERT_TRUE(nre_.Resource_AttachPack(Wide(path), ""));
            CLogCapture log;
            // The undamaged case is the control: it shows the layout itself reads, so a refusal in
            // the other cases comes from the damage.
            if (damage == EZipDamage::None) {
                EXPECT_EQ(Load(L"data.txt"), content) << log.Text();
                continue;
            }
            EXPECT_EQ(Load(L"data.txt"), std::nullopt);
            EXPECT_THAT(log.Text(),
                        HasSubstr("Can't load resource: data.txt (" + path.string() + ": damaged data)"));
        }
    }
}

// A field of the pack's end or of its directory that gives a position near 2^64 takes no read
// outside the pack, or outside memory: the pack is refused as one that can't be opened, or its
// entry as damaged data, or, where no ZIP tool looks for the field, the pack is read.
TEST_F(NREResources, PositionsNear2To64AreRefusedNeverFollowed)
{
    // Each archive says its expected fate: refused at attach, read, or attached with its entry
    // refused as damaged data.
    for (const SFarPositionArchive& archive : FarPositionArchives(NRE_MakePackKey("data.txt"))) {
        SCOPED_TRACE(archive.name);
        const auto path = folder_ / (std::string(archive.name) + ".pak");
        folder_.Write(path.filename().string(), archive.bytes);
        nre_.Resource_RemoveAllPacks();
        CLogCapture log;
        const bool attached = nre_.Resource_AttachPack(Wide(path), "");
        if (archive.fate == EFarFate::ArchiveRefused) {
            EXPECT_FALSE(attached);
            // The newline right after the path means this refusal is logged with no reason
            // appended.
            EXPECT_THAT(log.Text(), HasSubstr("Can't open pack: " + path.string() + "\n"));
            continue;
        }
        ASSERT_TRUE(attached) << log.Text();
        if (archive.fate == EFarFate::Read) {
            EXPECT_EQ(Load(L"data.txt"), archive.content) << log.Text();
            continue;
        }
        EXPECT_EQ(Load(L"data.txt"), std::nullopt);
        EXPECT_THAT(log.Text(), HasSubstr("Can't load resource: data.txt (" + path.string() + ": damaged data)"));
    }
}

// An entry holding its stated bytes with their right CRC-32, and then more, is damaged data: the
// loader reads one byte past the stated size to tell, and no further however far the deflate
// stream would inflate.
TEST_F(NREResources, AnEntryLongerThanItsStatedSizeIsDamagedData)
{
    struct Case {
        const char* name;
        std::string stated; // the bytes the directory's size and CRC-32 describe
        std::string more;   // what the deflate stream goes on to
    };
    for (const Case& c : {Case{"StatedBytesThenOneMore", "the stated bytes, whole", "!"},
                          {"StatedBytesThenMore", "the stated bytes, whole", " and then some more"},
                          {"InflatingTo48MiB", std::string(10, '\0'), std::string(48 << 20, '\0')}}) {
        SCOPED_TRACE(c.name);
        const auto path = folder_ / (std::string(c.name) + ".pak");
        // The CRC covers only the stated bytes, so CRC and size agree and just the extra output
        // shows the damage.
        const uint32_t crc = NRE_EntryCrc32(reinterpret_cast<const uint8_t*>(c.stated.data()), c.stated.size());
        folder_.Write(path.filename().string(),
                      CraftZip(
                          {NRE_MakePackKey("data.bin"), RawDeflated(c.stated + c.more), 8, crc, c.stated.size()}));
        nre_.Resource_RemoveAllPacks();
        ASSERT_TRUE(nre_.Resource_AttachPack(Wide(path), ""));
        CLogCapture log;
        EXPECT_EQ(Load(L"data.bin"), std::nullopt);
        EXPECT_THAT(log.Text(), HasSubstr("Can't load resource: data.bin (" + path.string() + ": damaged data)"));
    }
}

// Undamaged packs on the format's limits are read, not called damaged; the one past 4 GiB lies in
// a sparse file.
TEST_F(NREResources, PacksOnTheFormatsLimitsAreRead)
{
    const std::string content = "the last entry's content";
    for (const SLimitArchive& archive : ArchivesOnTheLimits(StoredEntry(NRE_MakePackKey("last.txt"), content))) {
        SCOPED_TRACE(archive.name);
        const auto path = folder_ / (std::string(archive.name) + ".pak");
        WriteSparse(path, archive.bytes, archive.start);
        nre_.Resource_RemoveAllPacks();
        CLogCapture log;
        // A pack that fails to attach is reported with its log, not left to fail later at Load.
        if (nre_.Resource_AttachPack(Wide(path), ""))
            EXPECT_EQ(Load(L"last.txt"), content) << log.Text();
        else
            ADD_FAILURE() << "not attached: " << log.Text();
        // Each case's file is removed at once, so sparse files past 4 GiB don't build up in the
        // folder.
        boost::filesystem::remove(path);
    }
}

// A FIFO named like a pack, with no writer, is refused at once, not waited on in open().
TEST_F(NREResources, AFileThatIsNotRegularIsRefusedWithoutWaiting)
{
    // Opening a FIFO for reading with no writer blocks, so attach must check the file type before
    // it opens.
    ASSERT_EQ(::mkfifo((folder_ / "main.pak").c_str(), 0644), 0);
    CLogCapture log;
    bool attached = true;
    // The 20-second bound turns a hang in open() into a test failure instead of a stuck run.
    FailUnlessReturnsWithin(
        std::chrono::seconds(20), [&] { attached = nre_.Resource_AttachPack(Wide(folder_ / "main.pak"), ""); },
        "attaching a FIFO");
    EXPECT_FALSE(attached);
    EXPECT_THAT(log.Text(),
                HasSubstr("Can't open pack: " + (folder_ / "main.pak").string() + " (it is not a regular file)"));
}

} // namespace
