#pragma once

#include "Canvas.h"
#include "MovieFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZAV::DemoMedia {

using DemoContent::CCanvas;
using DemoContent::SColor;
using DemoContent::SPoint;

// Each part writes its files below the demo's assets folder and answers false after a message on
// the standard error output.
bool WriteIntro(const std::string& assets);
bool WriteFireflies(const std::string& assets);
bool WritePictures(const std::string& assets);

// The one seed of everything random in the media, so that every run writes the same bytes.
constexpr uint32_t kSeed = 20261215;

// The demo's logo: a lantern whose flame shines with `light` (0 dark, 1 full), its handle's top at
// (cx, top), `size` pixels tall, its colours faded by `opacity`.
void PaintLantern(CCanvas& canvas, float cx, float top, float size, float light, float opacity);
// A five-pointed star turned by `angle` radians.
void PaintStar(CCanvas& canvas, float cx, float cy, float radius, float angle, const SColor& colour);
// The letters of the engine's name, `height` pixels tall, centred at (cx, cy).
void PaintName(CCanvas& canvas, float cx, float cy, float height, const SColor& colour);

// The canvas in video range, written at column x0 of the picture; with `asAlpha` its alpha as
// grey (transparent black to opaque white) instead of its colours.
void PutCanvas(const CCanvas& canvas, MovieFixtures::SPicture& picture, int x0, bool asAlpha);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

float SmoothStep(float from, float to, float value);

} // namespace ZAV::DemoMedia
