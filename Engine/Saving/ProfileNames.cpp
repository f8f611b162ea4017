/*
 * Turns player names into file stems of the players folder and back, and builds profile and
 * snapshot paths from them. EncodeProfileStem percent-escapes the bytes MustEncode picks, plus the
 * underscore that starts a snapshot-like ending found by SnapshotMarkerAt, so a player's own stem
 * never reads as a snapshot. DecodeProfileStem reverses every well-formed "%XX".
 * PlayerOfProfileFile strips a temporary suffix, the extension and a snapshot ending before
 * decoding. PlayerNameKey gives the key that IsSamePlayerName compares when the bytes differ.
 */
#include "Engine/Saving/ProfileNames.h"

#include "Strings/HexDigit.h"
#include "Strings/StringUtils.h"
#include "Strings/nreUnicode.h"

#include <cstdio>

namespace ZAV {

namespace {

// The marker sits between a stem and its snapshot number; kSnapshotDigits is the least number of
// trailing digits that makes an ending snapshot-like, matching the "%04u" padding of SnapshotPath.
constexpr std::string_view kSnapshotMarker = "_save_";
constexpr std::size_t kSnapshotDigits = 4;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool MustEncode(unsigned char c, std::size_t position)
{
    // A "." is escaped only at position 0, so no stem can be hidden, "." or "..". Escaping "%"
    // itself keeps decoding unambiguous. Bytes 0x80 and above pass through untouched.
    return c < 0x20 || c == 0x7F || c == '%' || c == '/' || c == '\\' || (position == 0 && c == '.');
}

// Where the "_save_" of a snapshot-like ending starts, or npos.
std::size_t SnapshotMarkerAt(const std::string& stem)
{
    // Counts the whole run of trailing digits from the end: "Anna_save_0012" gives 4,
    // "Anna_save_00123" gives 5.
    std::size_t digits = 0;
    while (digits < stem.size() && IsDigit(stem[stem.size() - 1 - digits]))
        ++digits;
    // Fewer than four digits, or no room for the six-byte marker before them, means no snapshot
    // ending, so "Anna_save_12" gives npos.
    if (digits < kSnapshotDigits || stem.size() < digits + kSnapshotMarker.size())
        return std::string::npos;
    // In "Anna_save_0012" (14 bytes) this is 14 - 4 - 6 = 4, the first "_" of the marker.
    const std::size_t marker = stem.size() - digits - kSnapshotMarker.size();
    return stem.compare(marker, kSnapshotMarker.size(), kSnapshotMarker) == 0 ? marker : std::string::npos;
}

} // namespace

std::string EncodeProfileStem(const std::string& name)
{
    // The marker is found in the raw name, and only that underscore is escaped: "x_save_0001"
    // becomes "x%5Fsave_0001", whose six bytes before the digits are "Fsave_", so SnapshotMarkerAt
    // no longer matches it.
    const std::size_t marker = SnapshotMarkerAt(name);
    std::string stem;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (MustEncode(c, i) || i == marker) {
            // Three characters of "%XX" plus the terminator fill the buffer exactly; because c is
            // unsigned char, it always prints two uppercase hex digits, so "/" becomes "%2F".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            stem += escaped;
        } else {
            stem += name[i];
        }
    }
    return stem;
}

std::string DecodeProfileStem(const std::string& stem)
{
    std::string name;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        // Both hex digits must lie inside the stem; otherwise the "%" is copied as is, so a stem
        // ending in "50%" decodes to "50%".
        if (stem[i] == '%' && i + 2 < stem.size() && HexDigitValue(stem[i + 1]) >= 0 &&
            HexDigitValue(stem[i + 2]) >= 0) {
            name += static_cast<char>(HexDigitValue(stem[i + 1]) * 16 + HexDigitValue(stem[i + 2]));
            // Skips the two digits just decoded so they are not copied again.
            i += 2;
        } else {
            name += stem[i];
        }
    }
    return name;
}

bool IsSnapshotStem(const std::string& stem)
{
    return SnapshotMarkerAt(stem) != std::string::npos;
}

std::optional<std::string> PlayerOfProfileFile(const FS::Path& file)
{
    const std::string name = file.filename().string();
    const std::string saved = FS::SavedNameOfTemporary(name);
    // The saved name of a temporary file stands in for the file name; otherwise the file name is
    // used as it is.
    std::string stem = saved.empty() ? name : saved;
    const std::string extension = kProfileExtension;
    // A bare ".save" with no stem, or any other ending, names no player.
    if (!EndsWith(stem, extension) || stem.size() == extension.size())
        return std::nullopt;
    stem.resize(stem.size() - extension.size());
    // "Anna_save_0001.save" and "Anna.save" both give "Anna", while "x%5Fsave_0001.save" keeps its
    // ending and decodes to "x_save_0001".
    if (const std::size_t marker = SnapshotMarkerAt(stem); marker != std::string::npos)
        stem.resize(marker);
    return DecodeProfileStem(stem);
}

std::string PlayerNameKey(const std::string& name)
{
    if (!IsValidUtf8(name))
        return name;
    // The name is lowercased before NFC, so "ÉLAN" and "élan" written with a combining accent get
    // one key.
    return NormalizeNFC(ToLowerUtf8(name));
}

bool IsSamePlayerName(const std::string& a, const std::string& b)
{
    // Byte-equal names skip the normalisation.
    return a == b || PlayerNameKey(a) == PlayerNameKey(b);
}

bool FitsFileNameLimit(const std::string& name)
{
    // The count is in encoded bytes, so each escaped byte counts as three. The suffix adds 45
    // bytes, so a 210-byte stem fits (255) and a 211-byte stem does not.
    return EncodeProfileStem(name).size() + kLongestProfileSuffixBytes <= kMaxFileNameBytes;
}

FS::Path ProfilePath(const FS::Path& folder, const std::string& name)
{
    return folder / FS::Path(EncodeProfileStem(name) + kProfileExtension);
}

FS::Path SnapshotPath(const FS::Path& folder, const std::string& name, uint32_t number)
{
    char digits[16];
    // "%04u" pads only up to four digits: 7 gives "0007" and 12345 gives "12345". Sixteen bytes
    // hold the ten digits of any uint32_t.
    std::snprintf(digits, sizeof digits, "%04u", number);
    return folder / FS::Path(EncodeProfileStem(name) + std::string(kSnapshotMarker) + digits + kProfileExtension);
}

} // namespace ZAV
