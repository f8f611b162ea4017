/*
 * Keeps one process-wide log callback; logMessage drops messages while no callback is set.
 */
#include "ClipPlayer/Log.h"

namespace clipplayer {

namespace {

LogFunction g_logFunction = nullptr;

} // namespace

void setLogFunction(LogFunction function)
{
    g_logFunction = function;
}

void logMessage(const std::string& message)
{
    if (g_logFunction != nullptr)
        g_logFunction(message);
}

} // namespace clipplayer
