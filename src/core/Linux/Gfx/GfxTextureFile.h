#pragma once

#include "core/nreHandles.h"

#include <string>

class NRE;
class GfxTextures;

// Reads the file through the platform's resource loading (disk or packs) and makes a texture
// of it. A file that cannot be read is an error line and null: no exception leaves.
nreTexture GfxLoadTextureFile(NRE& nre, GfxTextures& textures, const std::wstring& path,
                              bool mipmaps);
