// A string-table file read by the string manager: header, keys, escapes and the expansion of
// "$(KEY)" references. Two tables are loaded when the input has a separator line, so that
// references between files are tried too.
#include "Strings/StringManager.h"
#include "src/ZAVException.h"
#include "support/FuzzInput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto tables = ZAV::Fuzz::SplitInput(data, size, "\n#--next table--\n");
    ZAV::CStringManager strings;
    for (size_t i = 0; i < tables.size() && i < 2; ++i) {
        const std::string_view table = tables[i];
        strings.AddStringTableFile(ZAV::Fuzz::WriteScratchFile("strings" + std::to_string(i) + ".txt",
                                                               reinterpret_cast<const uint8_t*>(table.data()),
                                                               table.size()));
    }
    try {
        strings.LoadStringTables();
    } catch (const ZAV::BadFormatException&) {
        return 0;
    }
    for (const char* key : {"TITLE", "GREETING", "LOOP_A", "MISSING", "CANNOT_SWITCH_WINDOWED"}) {
        strings.GetString(key);
        strings.HasStringRaw(key);
    }
    return 0;
}
