#pragma once

#include "core/Linux/Shader/nreGlslStage.h"
#include "core/Linux/Shader/nreHlslIncluder.h"
#include "core/Linux/Shader/nreShaderCacheEntry.h"

#include <boost/filesystem/path.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Translates one stage, reading its headers through the reader given; false with the reason in
// `messages` when it cannot.
using nreStageTranslation =
    std::function<bool(const nreShaderFileReader& reader, nreGlslStage& out, std::string& messages)>;

// Translated stages kept on disk, one file per stage named by its key, so a start-up does not
// translate HLSL (through SPIR-V) to GLSL again. An entry counts only when it is whole, made by
// this translator's version, for the same key, and every header it included reads the same;
// otherwise the stage is translated again and the entry written anew. A folder that cannot be
// written leaves the shaders translated on every start, with one warning in the log.
class nreShaderCache {
public:
    // An empty folder caches nothing.
    explicit nreShaderCache(boost::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    // What made the translation, as one text: our own version, bumped when the translation
    // changes, and the versions of glslang and SPIRV-Cross built against.
    static const std::string& Version();
    // A hash of every input the translation depends on but the headers: the stage, the entry
    // point and profile, the file's path (headers are resolved against it) and the source.
    static std::string KeyOf(nreShaderStage stage, const std::string& source, const std::string& path);

    const boost::filesystem::path& Folder() const { return folder_; }
    boost::filesystem::path FileOf(const std::string& key) const;

    // The stage of the key: the cached one when its entry holds, else the translation's, which is
    // then stored. Only what translated is kept: a failure is reported with the translator's
    // messages on every load.
    bool Load(const std::string& key, nreShaderStage stage, const nreShaderFileReader& reader,
              const nreStageTranslation& translate, nreGlslStage& out, std::string& messages);

    std::optional<nreGlslStage> Find(const std::string& key, nreShaderStage stage,
                                     const nreShaderFileReader& reader) const;
    void Store(const std::string& key, const nreGlslStage& stage,
               const std::vector<nreShaderCacheHeader>& headers);

    // Linked programs, as the driver's binaries: the key hashes both stages' GLSL and the
    // driver's names (ProgramKeyOf); an entry of another key is never returned.
    static std::string ProgramKeyOf(const std::string& driver, const std::string& vertexSource,
                                    const std::string& fragmentSource);
    std::optional<nreProgramBinaryEntry> FindProgram(const std::string& key) const;
    void StoreProgram(const nreProgramBinaryEntry& entry);
    // Stages the driver compiled once (a key like ProgramKeyOf's, of one stage): checking them
    // again at load would only start the driver's compiler for nothing.
    bool KnowsCompiled(const std::string& key) const;
    void NoteCompiled(const std::string& key);

private:
    boost::filesystem::path folder_;
    bool warned_ = false;
};

// A reader that notes every header read through it, found or not, for Store.
nreShaderFileReader nreRecordingReader(nreShaderFileReader reader, std::vector<nreShaderCacheHeader>& headers);

// The process's cache, in the folder the engine names once it knows its storage folder; until
// then (and in programs without an engine) nothing is cached.
void nreSetShaderCacheFolder(const boost::filesystem::path& folder);
nreShaderCache& nreProcessShaderCache();
