#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace ZAV::DemoContent {

// Each part writes its files below the demo's assets folder and answers false after a message on
// the standard error output.
bool WritePictures(const std::string& assets);
bool WriteFonts(const std::string& assets);
bool WriteAudio(const std::string& assets);
bool WriteTexts(const std::string& assets);
bool WriteShaders(const std::string& assets);
bool WriteParticles(const std::string& assets);

// Creates the file's folder, then writes the bytes.
bool WriteContentFile(const std::string& path, const std::string& bytes);

// The one seed of everything random in the content, so that every run writes the same bytes.
constexpr uint32_t kSeed = 20261214;

// Uniform in [0, 1) from the generator's raw output: the standard distributions may differ
// between library versions, the raw engine does not.
inline float Uniform(std::mt19937& random)
{
    return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
}

} // namespace ZAV::DemoContent
