#pragma once

#include <map>
#include <optional>
#include <string>

// The same scene drawn by LÖVE 11 ("love"), when it is installed: the game in "love/" beside the
// program, started once per picture size. Answers its frame rate, or nothing when LÖVE is not
// there or printed no figure.
std::optional<double> RunLoveScene(const std::string& programFolder, int side, int count);

// The same scenes drawn by the minimal batcher ("bench_batcher" beside the program), the floor
// the GL driver sets: answers its frame rate by picture side, empty when it did not run.
std::map<int, double> RunBatcherScenes(const std::string& programFolder, int count);
