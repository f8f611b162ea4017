#pragma once

#include "core/nreHandles.h"
#include "src/FileSystem.h"

class NRE;

// Turning texture paths into platform textures. Files are looked for on disk (relative to the
// current folder, the program's folder) and in the attached packs.
namespace ZAV {

// Loads exactly the path given: null without a word when the file is nowhere, null after an
// error line when it does not decode.
nreTexture TryLoadTexture(NRE& nre, const FS::Path& path);

// Looks in the folder for the stem followed by each picture extension the engine knows. The
// last one found in the list's order wins; more than one is reported.
bool FindTextureFile(NRE& nre, const FS::Path& stem, const FS::Path& folder, FS::Path& path, FS::Path& extension);

// Loads the path, or when it does not exist the picture of that name under any known
// extension; a colour JPEG "name.rgb.jpg" takes its alpha from the red channel of the alpha
// JPEG (alphaPath, or "name.alpha.jpg" beside it) when that exists.
nreTexture LoadTextureFile(NRE& nre, const FS::Path& path, const FS::Path& alphaPath);

} // namespace ZAV
