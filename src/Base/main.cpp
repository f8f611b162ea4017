// The program: the game's content lies beside it, and it runs from its own folder.
#include "Scripting/ScriptCallbacks.h"
#include "src/Base/GamePlatform.h"
#include "src/Base/ProcessEntry.h"

#include <stdexcept>

// A pure virtual call ends up in the entry's handlers like any other exception.
extern "C" void __cxa_pure_virtual()
{
    throw std::runtime_error("Pure virtual function call. Custom handler executed.");
}

int main(int argc, char** argv)
{
    ZAV::InstallGamePlatform();
    ZAV::SetScriptFailureEnd(&ZAV::EndProcessAfterScriptError);
    return ZAV::RunGameProcess(ZAV::JoinProgramArguments(argc, argv));
}
