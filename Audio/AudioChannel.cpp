#include "Audio/AudioChannel.h"

#include <algorithm>

namespace ZAV {

float MoveToward(float current, float target, float step)
{
    if (target > current)
        return std::min(current + step, target);
    if (current > target)
        return std::max(current - step, target);
    return current;
}

} // namespace ZAV
