// Runs a fuzz target's entry point once over every file of the given folders (or files), as the
// fuzzer would: the suite replays the seed corpora and the kept crash inputs with it, so any
// build, sanitizer or not, checks them without the fuzzing compiler. The first folder is the
// corpus and must not be empty; the others may be missing.
#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = boost::filesystem;

namespace {

std::vector<fs::path> InputsBelow(const fs::path& place)
{
    std::vector<fs::path> inputs;
    if (fs::is_regular_file(place)) {
        inputs.push_back(place);
    } else if (fs::is_directory(place)) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(place))
            if (fs::is_regular_file(entry.path()) && entry.path().filename().string().front() != '.')
                inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

void Replay(const fs::path& input)
{
    fs::ifstream in(input, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const uint8_t kNothing = 0;
    std::printf("%s (%zu bytes)\n", input.string().c_str(), bytes.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [more folders or files]\n", argv[0]);
        return 2;
    }
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<fs::path> inputs = InputsBelow(argv[i]);
        if (i == 1 && inputs.empty()) {
            std::fprintf(stderr, "%s: the corpus %s is empty\n", argv[0], argv[1]);
            return 1;
        }
        for (const fs::path& input : inputs)
            Replay(input);
        replayed += inputs.size();
    }
    std::printf("%zu inputs replayed\n", replayed);
    return 0;
}
