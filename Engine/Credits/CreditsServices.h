#pragma once

namespace ZAV {

class CResourceManager;
class CStringManager;

// What the credits roll reads of the engine: the string tables its texts come from and the font
// cache its fonts come from. The engine fills it at start-up, once both exist, and empties it at
// shut-down; until then the roll has no texts and finds no fonts.
struct SCreditsServices {
    const CStringManager* strings = nullptr;
    CResourceManager* resources = nullptr;
};

void SetCreditsServices(SCreditsServices services);
const SCreditsServices& GetCreditsServices();

} // namespace ZAV
