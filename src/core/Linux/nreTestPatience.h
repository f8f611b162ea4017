#pragma once

#include <chrono>

// A patience the tests shorten: the positive whole number of milliseconds the environment
// variable holds, or `patience` when it holds none. Only builds with the tests name the variable
// (under ZAV_TEST_SEAMS), so a player's game always waits the patience it was built with.
std::chrono::milliseconds nrePatienceShortenedBy(const char* variable, std::chrono::milliseconds patience);
