#pragma once

#include <string>

namespace clipplayer {

// Where the clip player's own messages go (clips opened, refused, failing to decode); nowhere
// until the host sets one. Set it before the first Manager is made: it is read by the workers.
using LogFunction = void (*)(const std::string& message);

void setLogFunction(LogFunction function);
void logMessage(const std::string& message);

} // namespace clipplayer
