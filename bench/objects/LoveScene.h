#pragma once

#include <optional>
#include <string>

// The same scene drawn by LÖVE 11 ("love"), when it is installed: the game in "love/" beside the
// program, started once per picture size. Answers its frame rate, or nothing when LÖVE is not
// there or printed no figure.
std::optional<double> RunLoveScene(const std::string& programFolder, int side, int count);
