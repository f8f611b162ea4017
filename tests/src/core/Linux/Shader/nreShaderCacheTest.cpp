/*
 * Exercises nreShaderCache, which stores translated GLSL stages, linked program binaries and
 * compiled notes as files named by key in a folder. Loader drives cache.Load with an in-memory map
 * of headers and the real nreTranslateHlsl, and counts each translation so a test can tell a hit
 * from a miss. The main table test writes an entry, alters its bytes or the headers, then loads
 * twice more. A damaged or outdated entry must cost exactly one more translation, give an equal
 * stage, and be rewritten so that the third load hits. Other tests cover keys, folders that are
 * absent or cannot be written, program binaries and compiled notes.
 */
#include "core/Linux/Shader/nreShaderCache.h"
#include "core/Linux/Shader/nreSpirvToGlsl.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using ZAV::Test::CLogCapture;
using ZAV::Test::CTempFolder;
using Files = std::map<std::string, std::string>;

constexpr const char* ShaderPath = "assets/Shaders/tint.hlsl";
// The header sits beside the shader, so the "common.h" include in Source is looked up at this
// path.
constexpr const char* HeaderPath = "assets/Shaders/common.h";
constexpr const char* Source = R"(
#include "common.h"
sampler2D image : register(s0);
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return Tint(tex2D(image, uv) * colour);
}
)";
constexpr const char* Header = "float tint;\nfloat4 Tint(float4 c) { return float4(c.rgb * tint, c.a); }\n";
// Has no include; it is used only to make a whole entry under a different key.
constexpr const char* OtherSource = R"(
float4 main(float4 colour : COLOR0) : COLOR
{
    return colour;
}
)";

// Loads through the cache with the real translator, counting the translations.
struct Loader {
    // The headers the reader serves. A test may edit this map between loads to change an included
    // header.
    Files files{{HeaderPath, Header}};
    // Counts calls of the translate callback. The tests treat each call as a cache miss.
    int translations = 0;

    bool Load(nreShaderCache& cache, const std::string& source, nreGlslStage& out)
    {
        // Captures this and not a copy of files, so edits to loader.files after the first load are
        // seen.
        const nreShaderFileReader reader = [this](const std::string& path) -> std::optional<std::string> {
            const auto found = files.find(path);
            return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        // The translator reads headers through the reader the cache hands it, not through reader
        // directly. It captures source by reference, which is valid because cache.Load returns
        // before Load does.
        const nreStageTranslation translate = [&](const nreShaderFileReader& headers, nreGlslStage& stage,
                                                  std::string& messages) {
            ++translations;
            return nreTranslateHlsl(nreShaderStage::Pixel, source, ShaderPath, headers, stage, messages);
        };
        std::string messages;
        // The key covers only the stage, the source text and the path, not the header contents. A
        // changed header must still lead to a new translation, as the "an included header changed"
        // case expects.
        const bool loaded = cache.Load(nreShaderCache::KeyOf(nreShaderStage::Pixel, source, ShaderPath),
                                       nreShaderStage::Pixel, reader, translate, out, messages);
        // A failure is recorded here and the bool is returned, so callers can ASSERT on it.
        EXPECT_TRUE(loaded) << messages;
        return loaded;
    }
};

std::string KeyOfSource()
{
    return nreShaderCache::KeyOf(nreShaderStage::Pixel, Source, ShaderPath);
}

// Sizes are compared with ASSERT before each loop, so a mismatch stops the check before any index
// runs past the shorter list.
void ExpectSameStage(const nreGlslStage& a, const nreGlslStage& b)
{
    EXPECT_EQ(a.body, b.body);
    ASSERT_EQ(a.varyings.size(), b.varyings.size());
    for (size_t i = 0; i < a.varyings.size(); ++i) {
        EXPECT_EQ(a.varyings[i].semantic, b.varyings[i].semantic);
        EXPECT_EQ(a.varyings[i].base, b.varyings[i].base);
        EXPECT_EQ(a.varyings[i].components, b.varyings[i].components);
    }
    ASSERT_EQ(a.uniforms.size(), b.uniforms.size());
    for (size_t i = 0; i < a.uniforms.size(); ++i) {
        EXPECT_EQ(a.uniforms[i].hlslName, b.uniforms[i].hlslName);
        EXPECT_EQ(a.uniforms[i].glslName, b.uniforms[i].glslName);
    }
    ASSERT_EQ(a.samplers.size(), b.samplers.size());
    for (size_t i = 0; i < a.samplers.size(); ++i) {
        EXPECT_EQ(a.samplers[i].glslName, b.samplers[i].glslName);
        EXPECT_EQ(a.samplers[i].unit, b.samplers[i].unit);
    }
}

std::string Reencoded(const std::string& bytes, const std::function<void(nreShaderCacheEntry&)>& change)
{
    // Decodes the entry, applies the change and encodes it again. The result stays well formed and
    // whole except for the changed field. If decoding fails, the expectation records it and the
    // bytes come back unchanged.
    std::optional<nreShaderCacheEntry> entry = nreDecodeShaderCacheEntry(bytes);
    EXPECT_TRUE(entry.has_value());
    if (!entry)
        return bytes;
    change(*entry);
    return nreEncodeShaderCacheEntry(*entry);
}

struct CacheCase {
    const char* name;
    // What happens between the first load and the second: to the entry's bytes, or to the files.
    std::function<std::string(const std::string& entry, Loader& loader)> change;
    // 1 means the second load was a hit; 2 means it translated again. The third load must add
    // nothing.
    int translations; // over both loads
    bool damaged;     // a damaged entry is named in the log; an outdated one is not
};

TEST(nreShaderCache, SecondLoadIsTheSameStageAndOnlyAWholeMatchingEntryCounts)
{
    const CacheCase cases[] = {
        {"unchanged: a hit", [](const std::string& e, Loader&) { return e; }, 1, false},
        {"a byte of the GLSL changed",
         [](const std::string& e, Loader&) {
             std::string damaged = e;
             // XOR with 0x20 flips one bit of the middle byte and keeps the length.
             damaged[damaged.size() / 2] ^= 0x20;
             return damaged;
         },
         2, true},
        {"the check sum changed",
         [](const std::string& e, Loader&) {
             std::string damaged = e;
             // The label treats the last byte as part of the check sum; flipping its lowest bit
             // alters only that byte.
             damaged.back() ^= 1;
             return damaged;
         },
         2, true},
        {"truncated", [](const std::string& e, Loader&) { return e.substr(0, e.size() - 9); }, 2, true},
        {"empty", [](const std::string&, Loader&) { return std::string(); }, 2, true},
        {"bytes after its end", [](const std::string& e, Loader&) { return e + "x"; }, 2, true},
        {"another translator's version",
         [](const std::string& e, Loader&) {
             // Only the version differs, and the entry is otherwise whole. The case expects one
             // more translation and no "is damaged" line.
             return Reencoded(e, [](nreShaderCacheEntry& entry) { entry.version = "translator 0"; });
         },
         2, false},
        {"another key's entry under this name",
         [](const std::string&, Loader&) {
             // Builds a real entry for OtherSource in a separate temporary folder and returns its
             // bytes, which are then written under Source's file name. The entry is whole but
             // belongs to another key, so it is outdated, not damaged.
             CTempFolder other;
             nreShaderCache cache(other / "cache");
             Loader loader;
             nreGlslStage stage;
             loader.Load(cache, OtherSource, stage);
             return other.Read("cache/" + nreShaderCache::KeyOf(nreShaderStage::Pixel, OtherSource, ShaderPath) +
                               ".stage");
         },
         2, false},
        {"an included header changed",
         [](const std::string& e, Loader& loader) {
             // The entry's bytes are left as they are; only the header the next translation reads
             // changes.
             loader.files[HeaderPath] = std::string(Header) + "\n// changed\n";
             return e;
         },
         2, false},
    };
    // Each case gets a new folder, cache and Loader, so neither files nor counts carry over from
    // an earlier case.
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        nreShaderCache cache(folder / "shader_cache");
        Loader loader;
        nreGlslStage first;
        ASSERT_TRUE(loader.Load(cache, Source, first));
        // An entry's file is its key followed by ".stage", inside the cache folder.
        const std::string file = "shader_cache/" + KeyOfSource() + ".stage";
        ASSERT_TRUE(folder.Has(file));
        const std::string written = folder.Read(file);
        folder.Write(file, c.change(written, loader));

        // The log is captured only from here on, so messages from the first load are not checked.
        CLogCapture log;
        nreGlslStage second;
        ASSERT_TRUE(loader.Load(cache, Source, second));
        EXPECT_EQ(loader.translations, c.translations);
        // The damaged cases must log this phrase. The outdated ones (another version, another key,
        // a changed header) must not.
        EXPECT_EQ(log.Text().find("is damaged; the shader is translated again") != std::string::npos, c.damaged)
            << log.Text();
        // Whether from the cache or from a new translation, the stage must match the first one
        // field by field.
        ExpectSameStage(first, second);
        // What was translated again is written again, whole (with the header as it reads now).
        if (loader.files[HeaderPath] == Header)
            EXPECT_EQ(folder.Read(file), written);
        // Whatever is there now is trusted by the next load.
        nreGlslStage third;
        // The third load must be a hit: the count stays at the case's total.
        ASSERT_TRUE(loader.Load(cache, Source, third));
        EXPECT_EQ(loader.translations, c.translations);
        ExpectSameStage(second, third);
    }
}

TEST(nreShaderCache, KeyChangesWithEveryInput)
{
    const std::string key = nreShaderCache::KeyOf(nreShaderStage::Pixel, Source, ShaderPath);
    // The same inputs give the same key, and changing any one of stage, source text (even by a
    // trailing space) or path gives a different key.
    EXPECT_EQ(key, nreShaderCache::KeyOf(nreShaderStage::Pixel, Source, ShaderPath));
    EXPECT_NE(key, nreShaderCache::KeyOf(nreShaderStage::Vertex, Source, ShaderPath));
    EXPECT_NE(key, nreShaderCache::KeyOf(nreShaderStage::Pixel, std::string(Source) + " ", ShaderPath));
    EXPECT_NE(key, nreShaderCache::KeyOf(nreShaderStage::Pixel, Source, "assets/Shaders/other/tint.hlsl"));
    // The parts are length-prefixed: moving bytes from the path to the source is another key.
    EXPECT_NE(nreShaderCache::KeyOf(nreShaderStage::Pixel, "ab", "c"),
              nreShaderCache::KeyOf(nreShaderStage::Pixel, "b", "ca"));
}

TEST(nreShaderCache, UnwritableFolderTranslatesEveryTimeAndWarnsOnce)
{
    CTempFolder folder;
    // A file where the folder would go: no one can create the folder, root neither.
    folder.Write("blocked", "a file");
    // Capture starts before the cache is constructed, so a warning issued at construction would
    // also be counted.
    CLogCapture log;
    nreShaderCache cache(folder / "blocked" / "shader_cache");
    Loader loader;
    nreGlslStage first;
    nreGlslStage second;
    ASSERT_TRUE(loader.Load(cache, Source, first));
    ASSERT_TRUE(loader.Load(cache, Source, second));
    // Nothing can be stored, so both loads translate, and the two stages must still be equal.
    EXPECT_EQ(loader.translations, 2);
    ExpectSameStage(first, second);
    const std::string text = log.Text();
    const size_t at = text.find("Shader cache: can't write");
    ASSERT_NE(at, std::string::npos) << text;
    // Searching again from one past the first match finds no second "can't write" line, so the
    // warning appears once over both loads.
    EXPECT_EQ(text.find("Shader cache: can't write", at + 1), std::string::npos) << text;
}

TEST(nreShaderCache, NoFolderCachesNothing)
{
    // A cache built with no folder: both loads translate, so nothing is kept between them.
    nreShaderCache cache;
    Loader loader;
    nreGlslStage stage;
    ASSERT_TRUE(loader.Load(cache, Source, stage));
    ASSERT_TRUE(loader.Load(cache, Source, stage));
    EXPECT_EQ(loader.translations, 2);
}

// A driver's program binary comes back exactly as stored, and only from a whole entry of its key;
// a damaged one is named in the log and never handed on.
TEST(nreShaderCache, ProgramBinaryComesBackOnlyFromAWholeEntryOfItsKey)
{
    const std::string key = nreShaderCache::ProgramKeyOf("Mesa\nllvmpipe\n4.5", "vertex", "fragment");
    const std::string otherKey = nreShaderCache::ProgramKeyOf("Mesa\nllvmpipe\n4.5", "vertex", "other");
    nreProgramBinaryEntry stored;
    stored.key = key;
    // The format and the binary must come back unchanged. The binary holds NUL and high bytes, so
    // its length of 10 is given explicitly.
    stored.format = 0x8D64;
    stored.binary = std::string("\0\1binary\xFF", 10);
    // The encoding of a whole entry, used both as the good case and as what StoreProgram must
    // write.
    const std::string whole = nreEncodeProgramBinaryEntry(stored);
    struct Case {
        const char* name;
        std::string bytes;
        bool found;
        bool damaged;
    };
    nreProgramBinaryEntry other = stored;
    other.key = otherKey;
    std::string flipped = whole;
    // Flips one bit in the middle of the encoding and keeps the length.
    flipped[flipped.size() / 2] ^= 0x20;
    std::string wrongSum = whole;
    wrongSum.back() ^= 1;
    // A stage entry with the program's key, in the stage encoding. Read as a program it counts as
    // damaged, not as outdated.
    nreShaderCacheEntry stage;
    stage.key = key;
    // Only "whole" is found. The entry of another key is not found and is not logged as damaged;
    // every other case logs as damaged.
    const Case cases[] = {
        {"whole", whole, true, false},
        {"a byte changed", flipped, false, true},
        {"the check sum changed", wrongSum, false, true},
        {"truncated", whole.substr(0, whole.size() - 9), false, true},
        {"empty", "", false, true},
        {"bytes after its end", whole + "x", false, true},
        {"a translated stage under a program's name", nreEncodeShaderCacheEntry(stage), false, true},
        {"another key's entry under this name", nreEncodeProgramBinaryEntry(other), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        nreShaderCache cache(folder / "shader_cache");
        // Each case's bytes are written where FindProgram will look: the key followed by
        // ".program".
        folder.Write("shader_cache/" + key + ".program", c.bytes);
        CLogCapture log;
        const std::optional<nreProgramBinaryEntry> found = cache.FindProgram(key);
        ASSERT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(found->format, stored.format);
            EXPECT_EQ(found->binary, stored.binary);
        }
        EXPECT_EQ(log.Text().find("is damaged; the program is linked again") != std::string::npos, c.damaged)
            << log.Text();
        // Storing writes the entry anew, whole.
        cache.StoreProgram(stored);
        // Whatever was in the file before, the stored bytes must equal the encoding of the whole
        // entry.
        EXPECT_EQ(folder.Read("shader_cache/" + key + ".program"), whole);
    }
}

TEST(nreShaderCache, ProgramKeyChangesWithTheDriverAndEitherStage)
{
    // The key changes with the driver string and with each stage's text. Swapping the vertex and
    // fragment texts changes it too, so the order of the parts counts. "ab","c" and "a","bc"
    // differ, so the parts cannot run together.
    const std::string key = nreShaderCache::ProgramKeyOf("driver", "vertex", "fragment");
    EXPECT_EQ(key, nreShaderCache::ProgramKeyOf("driver", "vertex", "fragment"));
    EXPECT_NE(key, nreShaderCache::ProgramKeyOf("driver 2", "vertex", "fragment"));
    EXPECT_NE(key, nreShaderCache::ProgramKeyOf("driver", "vertex ", "fragment"));
    EXPECT_NE(key, nreShaderCache::ProgramKeyOf("driver", "vertex", "fragment "));
    EXPECT_NE(key, nreShaderCache::ProgramKeyOf("driver", "fragment", "vertex"));
    EXPECT_NE(nreShaderCache::ProgramKeyOf("driver", "ab", "c"),
              nreShaderCache::ProgramKeyOf("driver", "a", "bc"));
}

// A stage counts as compiled only by a note of its own key; nothing is noted without a folder.
TEST(nreShaderCache, CompiledStageIsKnownOnlyByItsOwnNote)
{
    // An empty fragment text is used here only to build two distinct keys.
    const std::string key = nreShaderCache::ProgramKeyOf("driver", "vertex", "");
    const std::string otherKey = nreShaderCache::ProgramKeyOf("driver", "other", "");
    CTempFolder folder;
    nreShaderCache cache(folder / "shader_cache");
    // A new cache knows no stage as compiled until NoteCompiled has run for that key.
    EXPECT_FALSE(cache.KnowsCompiled(key));
    cache.NoteCompiled(key);
    EXPECT_TRUE(cache.KnowsCompiled(key));
    EXPECT_FALSE(cache.KnowsCompiled(otherKey));
    // The note is stored in a file named by the key followed by ".compiled".
    const std::string note = folder.Read("shader_cache/" + key + ".compiled");
    // The note's file is emptied, cut short by one byte, lengthened by one byte, and has its first
    // byte replaced. Each change makes KnowsCompiled false, so the file's content is checked, not
    // only its existence.
    for (const std::string& changed : {std::string(), note.substr(0, note.size() - 1), note + "x",
                                       folder.Read("shader_cache/" + key + ".compiled").replace(0, 1, "z")}) {
        folder.Write("shader_cache/" + key + ".compiled", changed);
        EXPECT_FALSE(cache.KnowsCompiled(key)) << changed;
    }
    // A valid note copied under another key's name is still rejected, so a note only counts for
    // the key it was written for.
    folder.Write("shader_cache/" + otherKey + ".compiled", note);
    EXPECT_FALSE(cache.KnowsCompiled(otherKey));

    nreShaderCache none;
    // With no folder, noting stores nothing, so the same key is still unknown.
    none.NoteCompiled(key);
    EXPECT_FALSE(none.KnowsCompiled(key));
}

} // namespace
