#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Shader files come as Windows editors wrote them: UTF-8 with or without a byte-order mark, or
// UTF-16 (either byte order) with one. The compiler wants UTF-8 without a mark.
std::string nreHlslSourceToUtf8(const uint8_t* bytes, size_t size);
