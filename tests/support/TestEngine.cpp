#include "support/TestEngine.h"

namespace ZAV::Test {

CTestEngine::CTestEngine() : previous_(SetEngineServices(this))
{
}

CTestEngine::~CTestEngine()
{
    // The manager is destroyed while this engine is still installed, so the objects it deletes can
    // still reach the services.
    manager.reset();
    SetEngineServices(previous_);
}

void CTestEngine::SetMousePosition(float x, float y)
{
    pointerMoves.push_back({x, y});
    mouseX = x;
    mouseY = y;
}

} // namespace ZAV::Test
