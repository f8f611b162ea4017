/*
 * Keeps translated stages, linked program binaries and notes of driver-compiled stages as files in
 * one folder, each named by a key made of two hashes of its inputs. A stage entry is used only
 * when it decodes, was written under the same Version(), carries the same key and stage, and every
 * header it read then reads the same now. Otherwise Load translates through a recording reader and
 * stores the result with the headers it saw. An empty folder makes every lookup miss and every
 * write do nothing.
 */
#include "core/Linux/Shader/nreShaderCache.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "src/FileSystem.h"

#include <glslang/build_info.h>
#include <spirv_cross/spirv_cross_c.h>

#include <cstdio>
#include <exception>
#include <fstream>

namespace {

// Bump whenever the translation's output changes for the same input (nreHlslCompiler,
// nreSpirvToGlsl, nreHlslArrayInitialisers, the entry's format).
constexpr int TranslatorVersion = 1;
constexpr const char* EntryPoint = "main";
constexpr const char* Profiles = "vs_3_0 ps_3_0";
constexpr const char* FileExtension = ".stage";
constexpr const char* ProgramExtension = ".program";
constexpr const char* CompiledExtension = ".compiled";
constexpr std::string_view CompiledMark = "ZAVGLSLCOMPILED1\n";
// Bump when what goes into a program's key changes.
constexpr int ProgramKeyVersion = 1;
// A second seed, so a key is 128 bits of two independent hashes.
constexpr uint64_t SecondSeed = 0x84222325CBF29CE4ull;

// Sixteen lowercase hex digits, zero-padded, so the two hashes give a 32-character key.
std::string Hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Reads in 64 KiB chunks and gives up once the data passes nreShaderCacheMaxFileSize rather than
// reading on; a file that cannot be opened also gives nothing.
std::optional<std::string> ReadSmallFile(const boost::filesystem::path& path)
{
    std::ifstream file(path.string(), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    // The last, partial chunk fails the read but still has gcount bytes to append; the loop ends
    // when a read yields none.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(file.gcount()));
        if (bytes.size() > nreShaderCacheMaxFileSize)
            return std::nullopt;
    }
    return bytes;
}

bool HeadersReadTheSame(const std::vector<nreShaderCacheHeader>& headers, const nreShaderFileReader& reader)
{
    for (const nreShaderCacheHeader& header : headers) {
        const std::optional<std::string> bytes = reader(header.path);
        // A header missing then but found now, or the reverse, counts as changed, just like
        // different bytes.
        if (bytes.has_value() != header.present || (bytes && nreShaderCacheHash(*bytes) != header.hash))
            return false;
    }
    return true;
}

// Each part is added as a NUL, its length, a colon and its bytes, so parts ("ab", "c") and ("a",
// "bc") give different material: "2:ab" then "1:c" against "1:a" then "2:bc".
std::string KeyOfParts(std::string material, std::initializer_list<const std::string*> parts)
{
    for (const std::string* part : parts) {
        material += '\0';
        material += std::to_string(part->size());
        material += ':';
        material += *part;
    }
    return Hex(nreShaderCacheHash(material)) + Hex(nreShaderCacheHash(material, SecondSeed));
}

ZAV::CNeverDestroyed<nreShaderCache> processCache;

} // namespace

const std::string& nreShaderCache::Version()
{
    // Built once. A change in any of these versions makes every stored stage entry fail the check
    // in Find.
    static const std::string version =
        "translator " + std::to_string(TranslatorVersion) + "; glslang " + std::to_string(GLSLANG_VERSION_MAJOR) +
        "." + std::to_string(GLSLANG_VERSION_MINOR) + "." + std::to_string(GLSLANG_VERSION_PATCH) +
        GLSLANG_VERSION_FLAVOR + "; SPIRV-Cross " + std::to_string(SPVC_C_API_VERSION_MAJOR) + "." +
        std::to_string(SPVC_C_API_VERSION_MINOR) + "." + std::to_string(SPVC_C_API_VERSION_PATCH);
    return version;
}

std::string nreShaderCache::KeyOf(nreShaderStage stage, const std::string& source, const std::string& path)
{
    const std::string entryPoint = EntryPoint;
    const std::string profiles = Profiles;
    // The stage's name starts the material, so the same source compiled as vertex and as pixel
    // gets two keys.
    return KeyOfParts(stage == nreShaderStage::Vertex ? "vertex" : "pixel",
                      {&entryPoint, &profiles, &path, &source});
}

std::string nreShaderCache::ProgramKeyOf(const std::string& driver, const std::string& vertexSource,
                                         const std::string& fragmentSource)
{
    return KeyOfParts("program " + std::to_string(ProgramKeyVersion), {&driver, &vertexSource, &fragmentSource});
}

boost::filesystem::path nreShaderCache::FileOf(const std::string& key) const
{
    return folder_ / (key + FileExtension);
}

std::optional<nreGlslStage> nreShaderCache::Find(const std::string& key, nreShaderStage stage,
                                                 const nreShaderFileReader& reader) const
{
    if (folder_.empty())
        return std::nullopt;
    const std::optional<std::string> bytes = ReadSmallFile(FileOf(key));
    if (!bytes)
        return std::nullopt;
    std::optional<nreShaderCacheEntry> entry = nreDecodeShaderCacheEntry(*bytes);
    if (!entry) {
        ZAV::CLog::GetInstance().Warning("Shader cache: " + FS::ToString(FileOf(key)) +
                                         " is damaged; the shader is translated again");
        return std::nullopt;
    }
    // A mismatch here is silent; the file is overwritten once Load translates the stage again.
    if (entry->version != Version() || entry->key != key || entry->stage.stage != stage ||
        !HeadersReadTheSame(entry->headers, reader))
        return std::nullopt;
    return std::move(entry->stage);
}

void nreShaderCache::Store(const std::string& key, const nreGlslStage& stage,
                           const std::vector<nreShaderCacheHeader>& headers)
{
    if (folder_.empty())
        return;
    const nreShaderCacheEntry entry{Version(), key, headers, stage};
    const std::string bytes = nreEncodeShaderCacheEntry(entry);
    // An entry too large for ReadSmallFile to read back is not written.
    if (bytes.size() > nreShaderCacheMaxFileSize)
        return;
    try {
        FS::CreateDirectories(folder_);
        FS::SaveStringToFile(FileOf(key), bytes);
    } catch (const std::exception& e) {
        // warned_ limits this to one warning per cache object; nreSetShaderCacheFolder puts a
        // fresh object in place.
        if (!warned_)
            ZAV::CLog::GetInstance().Warning("Shader cache: can't write " + FS::ToString(folder_) +
                                             ", shaders are translated at every start: " + e.what());
        warned_ = true;
    }
}

std::optional<nreProgramBinaryEntry> nreShaderCache::FindProgram(const std::string& key) const
{
    if (folder_.empty())
        return std::nullopt;
    const boost::filesystem::path path = folder_ / (key + ProgramExtension);
    const std::optional<std::string> bytes = ReadSmallFile(path);
    if (!bytes)
        return std::nullopt;
    std::optional<nreProgramBinaryEntry> entry = nreDecodeProgramBinaryEntry(*bytes);
    if (!entry) {
        ZAV::CLog::GetInstance().Warning("Shader cache: " + FS::ToString(path) +
                                         " is damaged; the program is linked again");
        return std::nullopt;
    }
    // The key is also checked inside, so a file copied or renamed under another key is not used.
    if (entry->key != key)
        return std::nullopt;
    return entry;
}

void nreShaderCache::StoreProgram(const nreProgramBinaryEntry& entry)
{
    if (folder_.empty())
        return;
    const std::string bytes = nreEncodeProgramBinaryEntry(entry);
    if (bytes.size() > nreShaderCacheMaxFileSize)
        return;
    // A folder that cannot be written is named once, by the stages' translation: a program not
    // kept is only linked again.
    try {
        FS::CreateDirectories(folder_);
        FS::SaveStringToFile(folder_ / (entry.key + ProgramExtension), bytes);
    } catch (const std::exception&) {
    }
}

bool nreShaderCache::KnowsCompiled(const std::string& key) const
{
    if (folder_.empty())
        return false;
    const std::optional<std::string> bytes = ReadSmallFile(folder_ / (key + CompiledExtension));
    // The file must hold exactly the mark followed by the key.
    return bytes && *bytes == std::string(CompiledMark) + key;
}

void nreShaderCache::NoteCompiled(const std::string& key)
{
    if (folder_.empty())
        return;
    try {
        FS::CreateDirectories(folder_);
        FS::SaveStringToFile(folder_ / (key + CompiledExtension), std::string(CompiledMark) + key);
    } catch (const std::exception&) {
    }
}

bool nreShaderCache::Load(const std::string& key, nreShaderStage stage, const nreShaderFileReader& reader,
                          const nreStageTranslation& translate, nreGlslStage& out, std::string& messages)
{
    if (std::optional<nreGlslStage> cached = Find(key, stage, reader)) {
        out = std::move(*cached);
        return true;
    }
    std::vector<nreShaderCacheHeader> headers;
    // A failed translation stores nothing, so it is tried again on the next load.
    if (!translate(nreRecordingReader(reader, headers), out, messages))
        return false;
    Store(key, out, headers);
    return true;
}

nreShaderFileReader nreRecordingReader(nreShaderFileReader reader, std::vector<nreShaderCacheHeader>& headers)
{
    // headers is held by reference, so the vector must outlive every call of the returned reader.
    // A header read twice is noted twice.
    return [reader = std::move(reader), &headers](const std::string& path) {
        std::optional<std::string> bytes = reader(path);
        headers.push_back({path, bytes.has_value(), bytes ? nreShaderCacheHash(*bytes) : 0});
        return bytes;
    };
}

void nreSetShaderCacheFolder(const boost::filesystem::path& folder)
{
    *processCache = nreShaderCache(folder);
}

nreShaderCache& nreProcessShaderCache()
{
    return *processCache;
}
