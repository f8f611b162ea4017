// Writes the seed corpus of every fuzz target: small valid inputs made with the engine's own
// writers and the test fixtures, so the fuzzers start from files that reach deep into each
// parser. Run from the repository root: build/fuzz/fuzz_seeds fuzz/corpus
#include "Engine/Saving/Player.h"
#include "Engine/Saving/ProfileFiles.h"
#include "Helpers/FileUtils.h"
#include "core/Linux/Shader/nreShaderCacheEntry.h"
#include "core/nrePackKey.h"
#include "core/nrePackWriter.h"
#include "support/FontFixtures.h"
#include "support/ImageFixtures.h"
#include "support/ZipFixtures.h"

#include "MovieFixtures.h"

// The fuzz support's own header: "support/" names the tests' support here.
#include "../support/FuzzInput.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

#include <zlib.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fs = boost::filesystem;
using ImageFixtures::Bytes;

namespace {

fs::path gCorpus;

void Write(const std::string& target, const std::string& name, const void* data, size_t size)
{
    const fs::path folder = gCorpus / target;
    fs::create_directories(folder);
    fs::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Write(const std::string& target, const std::string& name, const std::string& text)
{
    Write(target, name, text.data(), text.size());
}

void Write(const std::string& target, const std::string& name, const Bytes& bytes)
{
    Write(target, name, bytes.data(), bytes.size());
}

Bytes Ramp(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

void Images()
{
    ImageFixtures::PngSpec rgba;
    rgba.width = 4;
    rgba.height = 3;
    rgba.samples = Ramp(4 * 3 * 4);
    Write("png", "rgba8.png", ImageFixtures::EncodePNG(rgba));

    ImageFixtures::PngSpec grey16;
    grey16.width = 3;
    grey16.height = 2;
    grey16.colourType = 0;
    grey16.bitDepth = 16;
    grey16.samples = Ramp(3 * 2 * 2);
    grey16.transparency = {0x00, 0x0B};
    Write("png", "grey16-key.png", ImageFixtures::EncodePNG(grey16));

    ImageFixtures::PngSpec palette;
    palette.width = 5;
    palette.height = 2;
    palette.colourType = 3;
    palette.bitDepth = 4;
    palette.palette = Ramp(3 * 4);
    palette.transparency = {0x00, 0x80};
    palette.samples = {0x01, 0x23, 0x30, 0x12, 0x30, 0x00};
    Write("png", "palette4-trns.png", ImageFixtures::EncodePNG(palette));

    ImageFixtures::PngSpec interlaced;
    interlaced.width = 9;
    interlaced.height = 9;
    interlaced.colourType = 2;
    interlaced.samples = Ramp(9 * 9 * 3);
    interlaced.interlaced = true;
    Write("png", "rgb8-interlaced.png", ImageFixtures::EncodePNG(interlaced));

    Write("jpeg", "rgb.jpg", ImageFixtures::EncodeJPEG(8, 8, Ramp(8 * 8 * 3), 3));
    Write("jpeg", "grey.jpg", ImageFixtures::EncodeJPEG(9, 5, Ramp(9 * 5), 1));
    Write("jpeg", "cmyk.jpg", ImageFixtures::EncodeJPEG(4, 4, Ramp(4 * 4 * 4), 4));

    Write("webp", "lossless.webp", ImageFixtures::EncodeWebPLossless(4, 3, Ramp(4 * 3 * 4)));
    Write("webp", "lossless-1x1.webp", ImageFixtures::EncodeWebPLossless(1, 1, {1, 2, 3, 4}));
    // Headers declaring pictures their files cannot hold, refused before any pixel memory.
    Write("webp", "forged-16383x16383.webp", ImageFixtures::ForgedWebP(16383, 16383));
    Write("png", "forged-16384x16384.png", ImageFixtures::ForgedPNG(16384, 16384));
}

// A pack of the names the pack target reads, plain or encrypted.
void Pack(const std::string& name, const std::string& password)
{
    const fs::path path = fs::temp_directory_path() / ("zav-fuzz-seed-" + name);
    {
        nrePackWriter writer(path, password);
        writer.Add("a.txt", std::string("a small text entry\n"));
        std::string repeated;
        for (int i = 0; i < 40; ++i)
            repeated += "compressible line " + std::to_string(i % 4) + "\n";
        writer.Add("folder/b.bin", repeated);
        const Bytes ramp = Ramp(64);
        writer.Add("c.png", ramp.data(), ramp.size());
        writer.Close();
    }
    Write("pack", name, ZAV::LoadFileToString(path));
    fs::remove(path);
}

// The two archive targets read the same archives: in memory, and unpacked onto disk.
void WriteArchive(const std::string& name, const std::string& bytes)
{
    Write("archive", name, bytes);
    Write("archive_export", name, bytes);
}

// Little-endian fields, for archives no writer makes.
std::string LittleEndian(uint64_t value, int bytes)
{
    std::string field;
    for (int i = 0; i < bytes; ++i)
        field.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    return field;
}

// An archive of the entries, each holding a line of text; names ending in "/" are folder entries.
std::string PlainArchive(const std::vector<std::string>& entries)
{
    const fs::path path = fs::temp_directory_path() / "zav-fuzz-seed-archive.zip";
    {
        nrePackWriter writer(path, "");
        for (const std::string& entry : entries) {
            const std::string text = entry.back() == '/' ? "" : "unpacked text\n";
            writer.AddEntry(entry, text.data(), text.size());
        }
        writer.Close();
    }
    std::string bytes = ZAV::LoadFileToString(path);
    fs::remove(path);
    return bytes;
}

// The zip64 end-of-directory locator: its record at `recordOffset`, on the archive's one disk.
std::string Zip64Locator(uint64_t recordOffset)
{
    return "PK\x06\x07" + LittleEndian(0, 4) + LittleEndian(recordOffset, 8) + LittleEndian(1, 4);
}

// An end-of-directory record whose fields all send the reader to the zip64 record.
std::string EndOfDirectoryToZip64()
{
    return "PK\x05\x06" + LittleEndian(0, 4) + LittleEndian(0xFFFF, 2) + LittleEndian(0xFFFF, 2) +
           LittleEndian(0xFFFFFFFF, 4) + LittleEndian(0xFFFFFFFF, 4) + LittleEndian(0, 2);
}

// A zip64 end record for a directory of `entries` entries and `size` bytes at `offset`.
std::string Zip64EndRecord(uint64_t entries, uint64_t size, uint64_t offset)
{
    constexpr uint64_t kRecordSize = 44; // what follows the size field
    constexpr uint64_t kVersion = 45;
    return "PK\x06\x06" + LittleEndian(kRecordSize, 8) + LittleEndian(kVersion, 2) + LittleEndian(kVersion, 2) +
           LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(entries, 8) + LittleEndian(entries, 8) +
           LittleEndian(size, 8) + LittleEndian(offset, 8);
}

// The archive (without a comment) as a zip64 writer ends it, `zip -fz` for one: its directory
// found through a zip64 end record and its locator, the end record's fields all markers.
std::string WithZip64End(const std::string& zip)
{
    constexpr size_t kEndSize = 22;
    const size_t end = zip.size() - kEndSize;
    const auto field = [&](size_t at, int bytes) {
        uint64_t value = 0;
        for (int i = bytes; i > 0; --i)
            value = value << 8 | static_cast<uint8_t>(zip[end + at + static_cast<size_t>(i) - 1]);
        return value;
    };
    return zip.substr(0, end) + Zip64EndRecord(field(10, 2), field(12, 4), field(16, 4)) + Zip64Locator(end) +
           EndOfDirectoryToZip64();
}

// One stored entry, named for the pack target's first name, whose directory record keeps its local
// header's offset in its zip64 extra field.
std::string Zip64LocalHeaderOffset(uint64_t offset)
{
    const std::string name = NRE_MakePackKey("a.txt");
    const std::string content = "zip64 offset\n";
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    const std::string common = LittleEndian(45, 2) + LittleEndian(0, 2) + LittleEndian(0, 2) + LittleEndian(0, 4) +
                               LittleEndian(crc, 4) + LittleEndian(content.size(), 4) +
                               LittleEndian(content.size(), 4) + LittleEndian(name.size(), 2);
    const std::string local = "PK\x03\x04" + common + LittleEndian(0, 2) + name + content;
    const std::string extra = LittleEndian(1, 2) + LittleEndian(8, 2) + LittleEndian(offset, 8);
    const std::string central = "PK\x01\x02" + LittleEndian(45, 2) + common + LittleEndian(extra.size(), 2) +
                                LittleEndian(0, 2) + LittleEndian(0, 2) + LittleEndian(0, 2) + LittleEndian(0, 4) +
                                LittleEndian(0xFFFFFFFF, 4) + name + extra;
    const std::string end = "PK\x05\x06" + LittleEndian(0, 4) + LittleEndian(1, 2) + LittleEndian(1, 2) +
                            LittleEndian(central.size(), 4) + LittleEndian(local.size(), 4) + LittleEndian(0, 2);
    return local + central + end;
}

// Archives of the zip64 records, for all three targets: valid ones, and ones whose fields point
// near 2^64, where a position plus a size wraps, which both readers must refuse as damaged
// without reading at the wrapped position.
void Zip64Archives()
{
    const auto all = [](const std::string& name, const std::string& bytes) {
        WriteArchive(name + ".zip", bytes);
        Write("pack", name + ".pak", bytes);
    };
    const std::string plain = PlainArchive({"readme.txt"});
    all("zip64-end-record", WithZip64End(plain));
    all("zip64-local-header-offset", Zip64LocalHeaderOffset(0));

    constexpr uint64_t kLast = ~uint64_t{0};
    // The locator alone (after one byte: minizip takes no signature at the file's first byte), and
    // in the comment of a valid archive: the end record of an archive without a comment closes it
    // with the comment's length.
    all("zip64-locator-at-2^64-1-alone", '\0' + Zip64Locator(kLast));
    std::string commented = plain;
    commented.replace(commented.size() - 2, 2, LittleEndian(20, 2));
    all("zip64-locator-at-2^64-1-in-comment", commented + Zip64Locator(kLast));
    // A zip64 end record at `at` whose directory offset and size add up past 2^64 to 0, so that
    // minizip places the directory at at - size: 2^64-1.
    constexpr uint64_t kAt = 16;
    constexpr uint64_t kSize = kAt + 1;
    all("zip64-directory-wraps", std::string(kAt, '\0') + Zip64EndRecord(1, kSize, 0 - kSize) + Zip64Locator(kAt) +
                                     EndOfDirectoryToZip64());
    all("zip64-local-header-at-2^64-1", Zip64LocalHeaderOffset(kLast));
}

void Archives()
{
    Pack("plain.pak", "");
    Pack("encrypted.pak", "fuzz-password");

    const auto archive = [](const std::string& name, const std::vector<std::string>& entries) {
        WriteArchive(name, PlainArchive(entries));
    };
    archive("folders.zip", {"readme.txt", "data/inner/values.bin", "data/"});
    // Names that meet: placed both where Linux tells them apart, refused where it can't.
    archive("letter-case.zip", {"Read.me", "read.ME", "case/README.txt", "CASE/readme.txt", "Case/"});
    archive("file-and-folder.zip", {"a", "a/"});
    archive("file-and-file-inside.zip", {"a", "a/inner.txt"});
    archive("one-name-twice.zip", {"twice.txt", "twice.txt"});
    // The archive's own files of names like the engine's private folders: placed, never taken for
    // a leftover of the unpacking.
    archive("private-like-names.zip", {".zav-", "top/.zav-1-Ab12Cd/x.txt"});

    // Entries both readers refuse from the directory alone, each with its reason: encrypted (for
    // the export), a method they lack, a zip64 size over their limit; and a zip64 size they read.
    const fs::path encrypted = fs::temp_directory_path() / "zav-fuzz-seed-encrypted.zip";
    {
        nrePackWriter writer(encrypted, "fuzz-password");
        writer.AddEntry("secret.txt", "encrypted text\n", 15);
        writer.Close();
    }
    WriteArchive("encrypted.zip", ZAV::LoadFileToString(encrypted));
    fs::remove(encrypted);
    const std::string text(3000, 't');
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    const auto crafted = [&](const std::string& name, uint16_t method, uint64_t size, bool zip64,
                             bool zip64StoredSize = false) {
        return ZAV::Test::CraftZip(
            {name, ZAV::Test::RawDeflated(text), method, crc, size, zip64, zip64StoredSize});
    };
    constexpr uint16_t kLzma = 14;
    constexpr uint64_t kOver4GiB = 4400000000u;
    WriteArchive("lzma.zip", crafted("packed.txt", kLzma, text.size(), false));
    WriteArchive("zip64-size.zip", crafted("big.txt", Z_DEFLATED, text.size(), true));
    WriteArchive("zip64-over-4GiB.zip", crafted("big.txt", Z_DEFLATED, kOver4GiB, true));
    WriteArchive("zip64-both-sizes.zip", crafted("small.txt", Z_DEFLATED, text.size(), true, true));
    Write("pack", "lzma.pak", crafted(NRE_MakePackKey("a.txt"), kLzma, text.size(), false));
    Write("pack", "zip64-size.pak", crafted(NRE_MakePackKey("folder/b.bin"), Z_DEFLATED, text.size(), true));
    Write("pack", "zip64-over-4GiB.pak", crafted(NRE_MakePackKey("c.png"), Z_DEFLATED, kOver4GiB, true));
    Write("pack", "zip64-both-sizes.pak", crafted(NRE_MakePackKey("a.txt"), Z_DEFLATED, text.size(), true, true));
    Zip64Archives();
}

void Fonts()
{
    Write("bmfont", "fixture.fnt", ZAV::Test::BMFontFixture());
    Write("bmfont", "no-fallback.fnt", ZAV::Test::BMFontFixtureWithoutFallback());
    Write("bmfont", "two-pages-crlf.fnt",
          "info face=\"Seed\" size=16\r\ncommon lineHeight=18 base=14 scaleW=64 scaleH=64 pages=2\r\n"
          "page id=0 file=\"a.png\"\r\npage id=1 file=\"b.png\"\r\nchars count=3\r\n"
          "char id=72 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\r\n"
          "char id=105 x=8 y=0 width=3 height=12 xoffset=1 yoffset=2 xadvance=4 page=1 chnl=15\r\n"
          "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\r\n"
          "kernings count=1\r\nkerning first=72 second=105 amount=-1\r\n");

    Write("bytefont", "fixture.txt",
          "[FONT]\nBitmap = bytes.png\n"
          "inputChar_A = \"A\", 0, 0, 10, 12, 1, 2\n"
          "inputChar_B = 42 , 10 , 0 , 8 , 14 , 0 , 1\n"
          "inputChar_space = 20, 20, 0, 4, 2, 1, 1\n"
          "inputChar_question = 3f, 30, 0, 6, 12, 0, 0\n");
    Write("bytefont", "latin1-crlf.txt",
          "[FONT]\r\nBitmap = \"latin 1.png\"\r\n"
          "inputChar_e = e9, 0, 0, 7, 9, 0, 1\r\n"
          "inputChar_q = \"?\", 7, 0, 6, 9, 1, 1\r\n"
          "inputChar_x = 1FF, 0, 0, 1, 1, 0, 0\r\n");
}

void Particles()
{
    struct SField {
        size_t offset;
        float value;
    };
    const auto file = [](int32_t emission, std::initializer_list<SField> fields) {
        Bytes bytes(128, 0);
        const auto put = [&bytes](size_t offset, uint32_t word) {
            for (size_t i = 0; i < 4; ++i)
                bytes[offset + i] = static_cast<uint8_t>(word >> (8 * i));
        };
        put(0, std::bit_cast<uint32_t>(1.0f / 60.0f)); // the target's time step
        put(4, static_cast<uint32_t>(emission));
        for (const SField& field : fields)
            put(field.offset, std::bit_cast<uint32_t>(field.value));
        return bytes;
    };
    Write("particles", "fountain.psi",
          file(200, {{8, -1.0f},  {12, 0.5f},  {16, 1.5f},  {24, 0.6f},  {32, 80.0f}, {36, 120.0f}, {40, 50.0f},
                     {44, 90.0f}, {64, 1.0f},  {68, 0.2f},  {72, 0.5f},  {88, 1.0f},  {92, 0.8f},   {96, 0.2f},
                     {100, 1.0f}, {104, 0.2f}, {108, 0.1f}, {112, 0.8f}, {116, 0.0f}, {120, 0.3f},  {124, 0.5f}}));
    Write("particles", "burst-relative.psi",
          file(1000, {{8, 0.2f},
                      {12, 0.1f},
                      {16, 0.3f},
                      {20, 3.1f},
                      {24, 6.28f},
                      {32, 10.0f},
                      {36, 300.0f},
                      {48, -20.0f},
                      {52, 20.0f},
                      {56, -5.0f},
                      {60, 5.0f},
                      {76, 0.0f},
                      {80, 12.0f},
                      {84, 1.0f},
                      {88, -1.0f},
                      {100, 1.0f},
                      {116, 0.0f}}));
}

void Texts()
{
    Write("stringtable", "basic.txt",
          "[ZAV_STRINGS]\nTITLE=The Lighthouse\nGREETING=Welcome to $(TITLE)!\\nPress a key.\n"
          "ESCAPED=A \\$(TITLE) and a tab\\t\n"
          "VOICE_VO=spoken\nLOOP_A=$(LOOP_B)\nLOOP_B=$(LOOP_A)\n"
          "\xE4\xBD\xA0\xE5\xA5\xBD=\xE4\xB8\x96\xE7\x95\x8C\n");
    Write("stringtable", "two-tables.txt",
          "[ZAV_STRINGS]\r\nTITLE=First\r\nMISSING=$(NOWHERE)\r\n\n#--next table--\n"
          "[ZAV_STRINGS]\nGREETING=$(TITLE) again\nTITLE=Second\n");

    boost::property_tree::ptree settings;
    settings.put("Game.Volume", 80);
    settings.put("Game.Gamma", 1.25);
    settings.put("Game.Language", "EN");
    settings.put("Log.Level", 3);
    settings.put("Window.Mode", "windowed");
    Write("settings", "settings.json", ZAV::JsonToString(settings));
    Write(
        "settings", "nested.json",
        "{\"Game\": {\"Volume\": \"100\", \"Profiles\": [\"a\", \"b\"], \"Escapes\": \"\\u00e9\\n\\\"\"}, \"Log\": {}}");

    Write("config_json", "config.json",
          "{\n  \"application_folder_name\": \"Seed Game\",\n  \"studio_folder_name\": \"Seed Studio\",\n"
          "  \"localization_string\": \"DE\",\n  \"is_portal_build\": \"true\",\n  \"is_survey_mode\": false,\n"
          "  \"is_demo_mode\": 1,\n  \"is_ve\": \"false\",\n  \"is_hide_ve_branding\": \"true\"\n}\n");
    Write("config_xml", "streaming.xml",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<StreamingServiceConfiguration>\n"
          "  <!-- a comment -->\n  <LogFilePath>logs/game.log</LogFilePath>\n"
          "  <SplashScreens><Screen>a.png</Screen><Screen attr=\"1\">b.png</Screen></SplashScreens>\n"
          "  <FPS>60</FPS>\n  <UserInterfaceConfiguration>\n"
          "    <OptionsMenuButtonEnabled>true</OptionsMenuButtonEnabled>\n"
          "    <FullscreenEnabled>false</FullscreenEnabled>\n  </UserInterfaceConfiguration>\n"
          "</StreamingServiceConfiguration>\n");
}

// The shader first, then its headers, each after a zero byte.
// A profile as the game writes it, one that fails its check, and one with a broken counter.
void Profiles()
{
    const boost::filesystem::path scratch =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-seed-%%%%%%%%");
    boost::filesystem::create_directories(scratch);
    ZAV::CPlayer player("Ängel a/b", scratch / "player.save");
    player.AddState("door", "open", "Hall");
    player.AddState("door", "\"locked\" \xE6\x9D\x8E", "Hall");
    player.Settings().musicVolume = 0.7f;
    ZAV::Profiles::SaveProfile(player);
    const std::string profile = FS::ReadFileToString(scratch / "player.save");
    boost::filesystem::remove_all(scratch);
    Write("profile", "player.save", profile);
    std::string damaged = profile;
    damaged[damaged.find("open")] = 'O';
    Write("profile", "damaged.save", damaged);
    Write("profile", "counter.save", "{\"GameData\":{\"SnapshotCounter\":\"-1\",\"Name\":\"x\"},\"CRC\":\"0\"}\n");

    // Bytes that are not UTF-8 and names with points, as scripts may store them.
    ZAV::CPlayer bytes("\xFF\xFE", scratch / "bytes.save");
    bytes.AddState("door.", "\xE6\x9D", "Hall.\x80");
    bytes.AddState("door", std::string("\0FF", 3), "");
    boost::filesystem::create_directories(scratch);
    ZAV::Profiles::SaveProfile(bytes);
    Write("profile", "bytes.save", FS::ReadFileToString(scratch / "bytes.save"));
    boost::filesystem::remove_all(scratch);
    Write("profile", "dotted-keys.save", "{\"GameData\":{\"State\":{\"H\":{\"door.\":\"\",\"door\":\"e\"}}}}");
}

std::string Repeated(const std::string& piece, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Files at and one step beyond the readers' limits: nesting at and past the depth limit, and a few
// bytes that stand for a file one byte over the size limit, so the replay stays quick.
void Limits()
{
    const size_t depth = ZAV::TreeLimits::kMaxDepth;
    const auto json = [](size_t levels) {
        return Repeated("{\"a\":", levels - 1) + "{\"a\":\"x\"}" + Repeated("}", levels - 1);
    };
    const auto grown = [](const ZAV::STreeLimits& limits, const std::string& text) {
        return std::string(ZAV::Fuzz::kGrowMarker) + std::to_string(limits.maxBytes + 1) + "\n" + text;
    };
    struct Target {
        const char* name;
        const char* extension;
        const ZAV::STreeLimits& limits;
    };
    for (const Target& target : {Target{"profile", ".save", ZAV::TreeLimits::kProfile},
                                 Target{"settings", ".json", ZAV::TreeLimits::kSettings},
                                 Target{"config_json", ".json", ZAV::TreeLimits::kConfiguration}}) {
        Write(target.name, std::string("deep-at-limit") + target.extension, json(depth));
        Write(target.name, std::string("deep") + target.extension, json(depth + 1));
        Write(target.name, std::string("huge") + target.extension, grown(target.limits, "{\"a\":\"x\"}"));
    }
    const auto xml = [](size_t levels) { return Repeated("<a>", levels) + "x" + Repeated("</a>", levels); };
    Write("config_xml", "deep-at-limit.xml", xml(depth));
    Write("config_xml", "deep.xml", xml(depth + 1));
    Write("config_xml", "huge.xml", grown(ZAV::TreeLimits::kConfiguration, "<a>x</a>"));
}

void Shaders()
{
    const std::string shader = "#include \"common.hlsli\"\n#include <lib/../colour.hlsli>\n"
                               "float4 main(float2 uv : TEXCOORD0) : COLOR0 { return Tint(tex2D(s0, uv)); }\n";
    const std::string headers[] = {"#include \"colour.hlsli\"\nsampler2D s0 : register(s0);\n",
                                   "float4 Tint(float4 c) { return c * 0.5; }\n"};
    std::string utf8 = shader;
    for (const std::string& header : headers)
        utf8 += std::string(1, '\0') + header;
    Write("hlsl", "utf8.hlsl", utf8);
    Write("hlsl", "utf8-bom.hlsl", "\xEF\xBB\xBF" + shader);

    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    for (const char c : shader) {
        utf16le += c;
        utf16le += '\0';
        utf16be += '\0';
        utf16be += c;
    }
    Write("hlsl", "utf16le.hlsl", utf16le);
    Write("hlsl", "utf16be.hlsl", utf16be);
}

// Shader cache entries: a pixel stage with headers (one found, one missing) and every kind of
// field, a vertex stage, one cut in half, and a program's binary.
void ShaderCache()
{
    const std::string version = "translator 1; glslang 12.0.0; SPIRV-Cross 0.54.0";
    nreShaderCacheEntry pixel;
    pixel.version = version;
    pixel.key = "0123456789abcdef0123456789abcdef";
    pixel.headers = {{"assets/Shaders/common.h", true, nreShaderCacheHash("float tint;\n")},
                     {"assets/Shaders/missing.h", false, 0}};
    pixel.stage.stage = nreShaderStage::Pixel;
    pixel.stage.body = "#version 330\nuniform sampler2D zav_p_image;\nuniform float zav_p_tint;\n"
                       "vec4 zav_v_COLOR0;\nvec2 zav_v_TEXCOORD0;\nlayout(location = 0) out vec4 zav_target0;\n"
                       "void zav_main()\n{\n    zav_target0 = texture(zav_p_image, zav_v_TEXCOORD0) * "
                       "zav_v_COLOR0 * zav_p_tint;\n}\n";
    pixel.stage.varyings = {{"COLOR0", 'f', 4}, {"TEXCOORD0", 'f', 2}};
    pixel.stage.uniforms = {{"tint", "zav_p_tint"}};
    pixel.stage.samplers = {{"zav_p_image", 0}};
    const std::string pixelBytes = nreEncodeShaderCacheEntry(pixel);
    Write("shader_cache", "pixel.stage", pixelBytes);
    Write("shader_cache", "truncated.stage", pixelBytes.substr(0, pixelBytes.size() / 2));

    nreShaderCacheEntry vertex;
    vertex.version = version;
    vertex.key = "fedcba9876543210fedcba9876543210";
    vertex.stage.stage = nreShaderStage::Vertex;
    vertex.stage.body = "#version 330\nvoid zav_main() { gl_Position = vec4(0.0); }\n";
    vertex.stage.varyings = {{"COLOR0", 'f', 4}, {"TEXCOORD1", 'i', 1}};
    vertex.stage.uniforms = {{"modelview", "zav_v_modelview"}};
    Write("shader_cache", "vertex.stage", nreEncodeShaderCacheEntry(vertex));

    nreProgramBinaryEntry program;
    program.key = "00112233445566778899aabbccddeeff";
    program.format = 0x8D64;
    program.binary = std::string("\x01\x00\x02program\xFE", 11);
    Write("shader_cache", "binary.program", nreEncodeProgramBinaryEntry(program));
}

// Tiny clips with a key frame every other frame, so the fuzzer reaches seeking and decoding soon.
void Clips()
{
    MovieFixtures::SClipSpec plain;
    plain.width = 36;
    plain.height = 20;
    plain.frames = 6;
    plain.keyFrameInterval = 2;
    Write("theora_clip", "plain.ogv", MovieFixtures::EncodeBarClip(plain));
    MovieFixtures::SClipSpec alpha = plain;
    alpha.width = 16;
    alpha.height = 16;
    alpha.frames = 3;
    alpha.alpha = true;
    Write("theora_clip", "alpha.ogv", MovieFixtures::EncodeBarClip(alpha));
    // A frame a page: the positions that damage leaves on the last page or on every page, a
    // packet the decoder refuses, and cuts by stream copy (a frame a page and two), whose frames
    // before the cut carry negative positions.
    MovieFixtures::SClipSpec paged = plain;
    paged.pagePerFrame = true;
    const std::vector<std::uint8_t> pagedBytes = MovieFixtures::EncodeBarClip(paged);
    for (const MovieFixtures::SNamedClip& shape :
         MovieFixtures::DamagedAndCutClips(pagedBytes, paged.keyFrameInterval, 3))
        Write("theora_clip", shape.file, shape.bytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    gCorpus = argv[1];
    Images();
    Archives();
    Fonts();
    Particles();
    Texts();
    Profiles();
    Limits();
    Shaders();
    ShaderCache();
    Clips();
    return 0;
}
