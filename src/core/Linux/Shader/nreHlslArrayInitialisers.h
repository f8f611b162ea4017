#pragma once

#include <string>
#include <string_view>

// The Direct3D 9 compiler accepts an array of vectors or matrices initialised with one flat list
// of scalars (`float2 s[4] = {0, -1, -1, 0, 1, 0, 0, 1};`); glslang's HLSL reader wants one
// brace group per element. Such initialisers get the inner braces; everything else, line breaks
// included, stays as it was, so messages keep their line numbers.
std::string nreNestFlatArrayInitialisers(std::string_view source);
