#include "LoveScene.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

constexpr const char* kLoveProgram = "/usr/bin/love";

} // namespace

namespace {

// Runs the command and answers the frame rate of each "N=.. S=.. frames=.. fps=.." line by its
// picture side, echoing the lines after the label.
std::map<int, double> RunScenes(const std::string& command, const char* label)
{
    std::map<int, double> rates;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return rates;
    char line[256];
    while (std::fgets(line, sizeof(line), output) != nullptr) {
        int n = 0;
        int s = 0;
        int frames = 0;
        double rate = 0.0;
        if (std::sscanf(line, "N=%d S=%d frames=%d fps=%lf", &n, &s, &frames, &rate) == 4) {
            std::printf("%s: %s", label, line);
            rates[s] = rate;
        }
    }
    pclose(output);
    return rates;
}

} // namespace

std::optional<double> RunLoveScene(const std::string& programFolder, int side, int count)
{
    if (!std::filesystem::exists(kLoveProgram) || programFolder.find('\'') != std::string::npos)
        return std::nullopt;
    // The folder and the numbers are the program's own: nothing from outside reaches the shell.
    const std::string command = std::string(kLoveProgram) + " '" + programFolder + "love' " +
                                std::to_string(side) + " " + std::to_string(count) + " 2>/dev/null";
    const std::map<int, double> rates = RunScenes(command, "love11");
    const auto found = rates.find(side);
    if (found == rates.end())
        return std::nullopt;
    return found->second;
}

std::map<int, double> RunBatcherScenes(const std::string& programFolder, int count)
{
    const std::string program = programFolder + "bench_batcher";
    if (!std::filesystem::exists(program) || programFolder.find('\'') != std::string::npos)
        return {};
    return RunScenes("'" + program + "' " + std::to_string(count) + " 2>/dev/null", "batcher");
}
