/*
 * Answers every character query with a neutral value (no case delta, class 0, no composition run,
 * no decomposition) and returns case mapping and both normalizations as unchanged copies, leaving
 * the bool pointer untouched.
 */
#include "core/nreUnicode.h"

// Table-driven operations; the character tables follow in the next change.

int32_t UnicodeLowerCaseDelta(int32_t) { return 0; }
int UnicodeCombiningClass(int32_t) { return 0; }
uint16_t UnicodeCompositionRunStart(int32_t) { return NRE_NO_COMPOSITION_RUN; }
uint16_t UnicodeDecompositionEntry(int32_t) { return 0; }

std::string Utf8MapCase(std::string_view utf8) { return std::string(utf8); }

std::string NormalizeNFD(std::string_view utf8, bool*) { return std::string(utf8); }

std::string NormalizeNFC(std::string_view utf8, bool*) { return std::string(utf8); }
