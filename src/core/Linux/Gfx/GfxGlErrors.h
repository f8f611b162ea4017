#pragma once

// GL keeps an error until someone reads it, so a check after a call can report an error that an
// earlier, unrelated call left. Checked work starts by reading those away.
void GfxClearGlErrors();
