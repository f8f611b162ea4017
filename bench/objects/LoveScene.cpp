#include "LoveScene.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* kLoveProgram = "/usr/bin/love";

} // namespace

std::optional<double> RunLoveScene(const std::string& programFolder, int side, int count)
{
    if (!std::filesystem::exists(kLoveProgram) || programFolder.find('\'') != std::string::npos)
        return std::nullopt;
    // The folder and the numbers are the program's own: nothing from outside reaches the shell.
    const std::string command = std::string(kLoveProgram) + " '" + programFolder + "love' " +
                                std::to_string(side) + " " + std::to_string(count) + " 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return std::nullopt;
    std::optional<double> fps;
    char line[256];
    while (std::fgets(line, sizeof(line), output) != nullptr) {
        int n = 0;
        int s = 0;
        int frames = 0;
        double rate = 0.0;
        if (std::sscanf(line, "N=%d S=%d frames=%d fps=%lf", &n, &s, &frames, &rate) == 4) {
            std::printf("love11: %s", line);
            fps = rate;
        }
    }
    pclose(output);
    return fps;
}
