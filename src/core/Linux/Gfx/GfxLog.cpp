#include "core/Linux/Gfx/GfxLog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex& ObserverMutex()
{
    static std::mutex mutex;
    return mutex;
}

GfxLogObserver& Observer()
{
    static GfxLogObserver observer;
    return observer;
}

void Emit(const std::string& line)
{
    std::fprintf(stderr, "Error:   %s\n", line.c_str());
    std::lock_guard lock(ObserverMutex());
    if (Observer())
        Observer()(line);
}

std::string Located(const char* file, int line, std::string_view text)
{
    return std::string(file) + " (" + std::to_string(line) + "): " + std::string(text);
}

} // namespace

void GfxLogError(std::string_view text)
{
    Emit(std::string(text));
}

void GfxLogLocated(const char* file, int line, std::string_view text)
{
    Emit(Located(file, line, text));
}

void GfxLogCheckFailed(const char* file, int line, std::string_view expression)
{
    Emit(Located(file, line, "Assertion failed: (" + std::string(expression) + ") "));
}

void GfxSetLogObserver(GfxLogObserver observer)
{
    std::lock_guard lock(ObserverMutex());
    Observer() = std::move(observer);
}
