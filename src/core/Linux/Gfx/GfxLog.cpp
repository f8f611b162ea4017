/*
 * Sends each renderer error line to the engine log and then, as the same text, to one optional
 * observer. The observer lives in a function-local static guarded by its own mutex, so installing
 * it and notifying may happen on different threads.
 */
#include "core/Linux/Gfx/GfxLog.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"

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
    static ZAV::CNeverDestroyed<GfxLogObserver> observer;
    return *observer;
}

void Notify(std::string_view line)
{
    // The lock is held across the observer call, so replacing the observer waits until a running
    // call returns.
    std::lock_guard lock(ObserverMutex());
    // An empty std::function tests false: with no observer installed, lines go to the engine log
    // only.
    if (Observer())
        Observer()(line);
}

} // namespace

void GfxLogError(std::string_view text)
{
    ZAV::CLog::GetInstance().Error(text);
    Notify(text);
}

void GfxLogLocated(std::string_view module, std::string_view text, std::source_location where)
{
    ZAV::ReportError(module, text, where);
    // The observer gets the line built from module and line number, as the engine reports it.
    Notify(ZAV::LocatedText(module, static_cast<int>(where.line()), text));
}

bool GfxCheck(bool passed, std::string_view module, std::string_view expression, std::source_location where)
{
    if (passed)
        return true;
    ZAV::ReportCheck(false, module, expression, where);
    // The failed expression is wrapped in the assertion text the header shows.
    Notify(ZAV::LocatedText(module, static_cast<int>(where.line()),
                            "Assertion failed: (" + std::string(expression) + ") "));
    return false;
}

void GfxSetLogObserver(GfxLogObserver observer)
{
    std::lock_guard lock(ObserverMutex());
    Observer() = std::move(observer);
}
