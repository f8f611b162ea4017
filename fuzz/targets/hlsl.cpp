// Shader source as it comes from files: the encoding (UTF-8 with or without a mark, UTF-16 of
// either order) and the "#include" lines resolved against the including file's folder. The input
// holds the shader, then the headers, each after a zero byte; a header path stands for the
// header numbered by its length.
#include "core/Linux/Shader/nreHlslIncluder.h"
#include "core/Linux/Shader/nreHlslSource.h"
#include "support/FuzzInput.h"

#include <string>
#include <vector>

namespace {

constexpr size_t kMaxNesting = 4;

std::vector<std::string> IncludedNames(const std::string& text)
{
    std::vector<std::string> names;
    for (size_t at = text.find("#include"); at != std::string::npos; at = text.find("#include", at + 1)) {
        const size_t open = text.find_first_of("\"<", at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find_first_of("\">\n", open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(text.substr(open + 1, close - open - 1));
    }
    return names;
}

void Include(nreHlslIncluder& includer, const std::string& text, const std::string& includerPath, size_t depth)
{
    if (depth > kMaxNesting)
        return;
    for (const std::string& name : IncludedNames(text)) {
        auto* result = depth % 2 == 0 ? includer.includeLocal(name.c_str(), includerPath.c_str(), depth)
                                      : includer.includeSystem(name.c_str(), includerPath.c_str(), depth);
        if (result == nullptr)
            continue;
        Include(includer, std::string(result->headerData, result->headerLength), result->headerName, depth + 1);
        includer.releaseInclude(result);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto pieces = ZAV::Fuzz::SplitInput(data, size, std::string_view("\0", 1));
    const std::string source =
        nreHlslSourceToUtf8(reinterpret_cast<const uint8_t*>(pieces[0].data()), pieces[0].size());
    nreHlslIncluder includer([&pieces](const std::string& path) -> std::optional<std::string> {
        if (pieces.size() < 2)
            return std::nullopt;
        return std::string(pieces[1 + path.size() % (pieces.size() - 1)]);
    });
    Include(includer, source, "shaders/effects/main.hlsl", 1);
    return 0;
}
