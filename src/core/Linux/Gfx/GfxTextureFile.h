#pragma once

#include "core/nreHandles.h"

#include <string>

class nreResourceReader;
class GfxTextures;

// Reads the file through the reader (disk or packs) and makes a texture of it. A file that
// cannot be read is an error line and null: no exception leaves.
nreTexture GfxLoadTextureFile(nreResourceReader& reader, GfxTextures& textures, const std::wstring& path,
                              bool mipmaps);
