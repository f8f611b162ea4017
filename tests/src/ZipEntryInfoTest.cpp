#include "src/ZipEntryInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr uint64_t kMarker = 0xFFFFFFFF;

std::string Little(uint64_t value, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string Subfield(unsigned id, const std::string& data)
{
    return Little(id, 2) + Little(data.size(), 2) + data;
}

// Info-ZIP's own fields before the zip64 one, as it writes them for an entry over 4 GiB: the
// modification time (0x5455) and the owner (0x7875).
const std::string kInfoZipFields =
    Subfield(0x5455, Little(0x03, 1) + Little(0x6B236343, 4)) +
    Subfield(0x7875, Little(1, 1) + Little(4, 1) + Little(0, 4) + Little(4, 1) + Little(0, 4));

// The extra field of a directory record is outside input: only the sizes the record marks are
// taken from its zip64 field, in their order, and a field cut short or running past the end
// changes nothing.
TEST(ZipEntryInfo, Zip64SizesAreTakenOnlyForTheMarkedFieldsAndOnlyWhenWhole)
{
    struct Case {
        const char* name;
        uint64_t uncompressed; // as the record's 32-bit field holds it
        uint64_t compressed;
        std::string extra;
        uint64_t expectedUncompressed;
        uint64_t expectedCompressed;
    };
    const Case cases[] = {
        {"InfoZipOver4GiB", kMarker, 4270083, kInfoZipFields + Subfield(1, Little(4400000000, 8)), 4400000000,
         4270083},
        {"BothSizesInOrder", kMarker, kMarker, Subfield(1, Little(4400000000, 8) + Little(4300000000, 8)),
         4400000000, 4300000000},
        {"CompressedOnlyTakesTheFirstValue", 100, kMarker, Subfield(1, Little(4300000000, 8)), 100, 4300000000},
        {"UnmarkedSizesStay", 100, 50, Subfield(1, Little(4400000000, 8) + Little(4300000000, 8)), 100, 50},
        {"AZip64FieldTooShortForTheSecondSize", kMarker, kMarker, Subfield(1, Little(4400000000, 8)), 4400000000,
         kMarker},
        {"AZip64FieldCutByTheEnd", kMarker, 50, Subfield(1, Little(4400000000, 8)).substr(0, 10), kMarker, 50},
        {"AFieldRunningPastTheEndHidesWhatFollows", kMarker, 50,
         Little(0x5455, 2) + Little(200, 2) + Subfield(1, Little(4400000000, 8)), kMarker, 50},
        {"NoZip64Field", kMarker, 50, kInfoZipFields, kMarker, 50},
        {"NoExtraField", kMarker, 50, "", kMarker, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unz_file_info64 info{};
        info.uncompressed_size = c.uncompressed;
        info.compressed_size = c.compressed;
        ZAV::ApplyZip64Sizes(info, reinterpret_cast<const unsigned char*>(c.extra.data()), c.extra.size());
        EXPECT_EQ(info.uncompressed_size, c.expectedUncompressed);
        EXPECT_EQ(info.compressed_size, c.expectedCompressed);
    }
}

} // namespace
