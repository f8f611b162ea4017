#include "core/Linux/Gfx/GfxGlErrors.h"

#include <epoxy/gl.h>

namespace {
// GL holds at most one error per kind; a lost context may report one for ever.
constexpr int MaxPendingErrors = 16;
} // namespace

void GfxClearGlErrors()
{
    for (int i = 0; i < MaxPendingErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}
