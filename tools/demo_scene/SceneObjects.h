#pragma once

#include "Canvas.h"

#include <string>
#include <vector>

namespace ZAV::DemoScene {

// A hidden object of the room: its picture (transparent around the shape) and its name, which is
// also the picture's file name and, upper-cased, the key of its task text.
struct SSceneObject {
    std::string name;
    DemoContent::CCanvas picture;
};

std::vector<SSceneObject> HiddenObjects();

} // namespace ZAV::DemoScene
