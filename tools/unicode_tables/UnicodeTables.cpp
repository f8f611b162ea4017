// Writes the engine's character tables (Strings/nreUnicodeTables.h/.cpp) from the Unicode
// Character Database, keeping only characters assigned by Unicode 6.1: the engine's text
// processing (case mapping, normalisation) must not change when a newer database is installed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMaxAgeMajor = 6;
constexpr int kMaxAgeMinor = 1;

struct Character {
    int combiningClass = 0;
    std::vector<uint32_t> decomposition; // canonical only
    uint32_t lowerCase = 0;              // 0 for none
};

struct Database {
    std::map<uint32_t, Character> characters;
    std::set<uint32_t> assigned; // DerivedAge <= 6.1
    std::set<uint32_t> exclusions;
};

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, separator))
        fields.push_back(field);
    if (!line.empty() && line.back() == separator)
        fields.emplace_back();
    return fields;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

uint32_t Hex(const std::string& text)
{
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

std::string StripComment(const std::string& line)
{
    return Trim(line.substr(0, line.find('#')));
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream file(path);
    if (!file) {
        std::cerr << path << " - cannot be read." << std::endl;
        return false;
    }
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return true;
}

bool ReadAges(const std::string& folder, Database& db)
{
    std::vector<std::string> lines;
    if (!ReadLines(folder + "/DerivedAge.txt", lines))
        return false;
    for (const std::string& raw : lines) {
        const std::string line = StripComment(raw);
        if (line.empty())
            continue;
        const std::vector<std::string> fields = Split(line, ';');
        const std::string range = Trim(fields[0]);
        int major = 0, minor = 0;
        std::sscanf(Trim(fields[1]).c_str(), "%d.%d", &major, &minor);
        if (major > kMaxAgeMajor || (major == kMaxAgeMajor && minor > kMaxAgeMinor))
            continue;
        const size_t dots = range.find("..");
        const uint32_t first = Hex(range.substr(0, dots));
        const uint32_t last = dots == std::string::npos ? first : Hex(range.substr(dots + 2));
        for (uint32_t c = first; c <= last; ++c)
            db.assigned.insert(c);
    }
    return true;
}

bool ReadCharacters(const std::string& folder, Database& db)
{
    std::vector<std::string> lines;
    if (!ReadLines(folder + "/UnicodeData.txt", lines))
        return false;
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = Split(line, ';');
        if (fields.size() < 14)
            continue;
        const uint32_t c = Hex(fields[0]);
        if (!db.assigned.count(c))
            continue;
        Character& ch = db.characters[c];
        ch.combiningClass = std::stoi(fields[3]);
        const std::string& decomposition = fields[5];
        if (!decomposition.empty() && decomposition[0] != '<') {
            std::istringstream stream(decomposition);
            for (std::string part; stream >> part;)
                ch.decomposition.push_back(Hex(part));
        }
        if (!fields[13].empty())
            ch.lowerCase = Hex(fields[13]);
    }
    return true;
}

bool ReadExclusions(const std::string& folder, Database& db)
{
    std::vector<std::string> lines;
    if (!ReadLines(folder + "/CompositionExclusions.txt", lines))
        return false;
    for (const std::string& raw : lines) {
        const std::string line = StripComment(raw);
        if (!line.empty())
            db.exclusions.insert(Hex(line));
    }
    return true;
}

int CombiningClass(const Database& db, uint32_t c)
{
    const auto it = db.characters.find(c);
    return it == db.characters.end() ? 0 : it->second.combiningClass;
}

// A decomposition that uses a character newer than 6.1 cannot occur: the database only ever
// decomposes into characters at least as old. Checked anyway, since the tables depend on it.
bool IsAssignedSequence(const Database& db, const std::vector<uint32_t>& sequence)
{
    return std::all_of(sequence.begin(), sequence.end(), [&](uint32_t c) { return db.assigned.count(c) > 0; });
}

void FullDecomposition(const Database& db, uint32_t c, std::vector<uint32_t>& out)
{
    const auto it = db.characters.find(c);
    if (it == db.characters.end() || it->second.decomposition.empty()) {
        out.push_back(c);
        return;
    }
    for (const uint32_t part : it->second.decomposition)
        FullDecomposition(db, part, out);
}

// A two-level table: the first level gives a block number per block of code points, the second
// holds the distinct blocks, the block of the domain's end last and cut at the domain's end.
template <typename Entry>
struct TwoLevelTable {
    std::vector<uint8_t> index;
    std::vector<Entry> blocks;
    size_t fullBlocks = 0;
    size_t lastBlockLength = 0;
};

template <typename Entry, typename Lookup>
bool BuildTwoLevel(uint32_t limit, uint32_t blockSize, Lookup lookup, TwoLevelTable<Entry>& table,
                   const char* name)
{
    const uint32_t blockCount = (limit + blockSize - 1) / blockSize;
    std::vector<std::vector<Entry>> distinct;
    auto blockOf = [&](uint32_t block) {
        std::vector<Entry> entries;
        for (uint32_t c = block * blockSize; c < std::min((block + 1) * blockSize, limit); ++c)
            entries.push_back(lookup(c));
        return entries;
    };
    const std::vector<Entry> lastBlock = blockOf(blockCount - 1);
    for (uint32_t block = 0; block + 1 < blockCount; ++block) {
        const std::vector<Entry> entries = blockOf(block);
        auto found = std::find(distinct.begin(), distinct.end(), entries);
        if (found == distinct.end())
            found = distinct.insert(distinct.end(), entries);
        table.index.push_back(static_cast<uint8_t>(found - distinct.begin()));
    }
    table.fullBlocks = distinct.size();
    table.lastBlockLength = lastBlock.size();
    table.index.push_back(static_cast<uint8_t>(distinct.size()));
    distinct.push_back(lastBlock);
    if (distinct.size() > 256) {
        std::cerr << name << ": " << distinct.size() << " blocks do not fit a byte index." << std::endl;
        return false;
    }
    for (const auto& block : distinct)
        table.blocks.insert(table.blocks.end(), block.begin(), block.end());
    return true;
}

template <typename Value>
void WriteArray(std::ostream& out, const char* type, const char* name, const std::vector<Value>& values)
{
    out << "const " << type << ' ' << name << '[' << values.size() << "] = {";
    for (size_t i = 0; i < values.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<long long>(values[i]) << ',';
    }
    out << "\n};\n\n";
}

struct Tables {
    uint32_t lowerLimit = 0, classLimit = 0, decompositionLimit = 0, compositionLimit = 0;
    TwoLevelTable<uint8_t> lower, combiningClass;
    TwoLevelTable<uint16_t> decomposition, composition;
    std::vector<int32_t> deltas;
    std::vector<uint16_t> sequences;
    std::vector<uint16_t> pairSeconds, pairComposites;
    std::vector<int32_t> codePoints;
};

constexpr uint32_t kLowerBlock = 64, kClassBlock = 64, kDecompositionBlock = 64, kCompositionBlock = 32;
constexpr uint16_t kNoRun = 0xFFFF;
constexpr uint16_t kLastInRun = 0x8000;
constexpr int kLengthShift = 14;
constexpr uint16_t kOffsetMask = 0x3FFF;

bool BuildTables(const Database& db, Tables& t)
{
    // Lower-case deltas: the mapping target must be a 6.1 character too.
    std::map<uint32_t, int32_t> delta;
    for (const auto& [c, ch] : db.characters)
        if (ch.lowerCase && db.assigned.count(ch.lowerCase))
            delta[c] = static_cast<int32_t>(ch.lowerCase) - static_cast<int32_t>(c);
    t.lowerLimit = delta.rbegin()->first + 1;
    t.deltas.push_back(0);
    for (const auto& entry : delta)
        if (std::find(t.deltas.begin(), t.deltas.end(), entry.second) == t.deltas.end())
            t.deltas.push_back(entry.second);
    auto deltaIndex = [&](uint32_t c) {
        const auto it = delta.find(c);
        const int32_t value = it == delta.end() ? 0 : it->second;
        return static_cast<uint8_t>(std::find(t.deltas.begin(), t.deltas.end(), value) - t.deltas.begin());
    };
    if (!BuildTwoLevel<uint8_t>(t.lowerLimit, kLowerBlock, deltaIndex, t.lower, "lower case"))
        return false;

    for (const auto& [c, ch] : db.characters)
        if (ch.combiningClass)
            t.classLimit = c + 1;
    auto classOf = [&](uint32_t c) { return static_cast<uint8_t>(CombiningClass(db, c)); };
    if (!BuildTwoLevel<uint8_t>(t.classLimit, kClassBlock, classOf, t.combiningClass, "combining class"))
        return false;

    // Full decompositions, and the primary composites: canonical pairs that are not excluded,
    // whose decomposition does not start with a non-starter and whose composite is a starter.
    std::map<uint32_t, std::vector<uint32_t>> full;
    std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> runs; // first -> (second, composite)
    for (const auto& [c, ch] : db.characters) {
        if (ch.decomposition.empty())
            continue;
        if (!IsAssignedSequence(db, ch.decomposition)) {
            std::cerr << std::hex << c << " decomposes into characters newer than 6.1." << std::endl;
            return false;
        }
        FullDecomposition(db, c, full[c]);
        const bool pair = ch.decomposition.size() == 2;
        if (pair && !db.exclusions.count(c) && ch.combiningClass == 0 &&
            CombiningClass(db, ch.decomposition[0]) == 0)
            runs[ch.decomposition[0]].push_back({ch.decomposition[1], c});
    }

    std::set<uint32_t> listed;
    for (const auto& [c, sequence] : full)
        listed.insert(sequence.begin(), sequence.end());
    for (const auto& [first, run] : runs)
        for (const auto& [second, composite] : run) {
            listed.insert(second);
            listed.insert(composite);
        }
    t.codePoints.assign(listed.begin(), listed.end());
    auto indexOf = [&](uint32_t c) {
        return static_cast<uint16_t>(
            std::lower_bound(t.codePoints.begin(), t.codePoints.end(), static_cast<int32_t>(c)) -
            t.codePoints.begin());
    };

    // Characters with the same full decomposition (U+212B and U+00C5, many compatibility
    // ideographs) share one stored sequence.
    std::map<uint32_t, uint16_t> decompositionEntry;
    std::map<std::vector<uint32_t>, uint16_t> stored;
    for (const auto& [c, sequence] : full) {
        auto it = stored.find(sequence);
        if (it == stored.end()) {
            if (sequence.size() > 4 || t.sequences.size() > kOffsetMask) {
                std::cerr << "decomposition of " << std::hex << c << " does not fit an entry." << std::endl;
                return false;
            }
            const uint16_t entry =
                static_cast<uint16_t>((sequence.size() - 1) << kLengthShift | t.sequences.size());
            if (entry == 0) {
                std::cerr << "the first decomposition would read as none." << std::endl;
                return false;
            }
            it = stored.emplace(sequence, entry).first;
            for (const uint32_t part : sequence)
                t.sequences.push_back(indexOf(part));
        }
        decompositionEntry[c] = it->second;
    }
    t.decompositionLimit = full.rbegin()->first + 1;
    auto entryOf = [&](uint32_t c) {
        const auto it = decompositionEntry.find(c);
        return it == decompositionEntry.end() ? uint16_t{0} : it->second;
    };
    if (!BuildTwoLevel<uint16_t>(t.decompositionLimit, kDecompositionBlock, entryOf, t.decomposition,
                                 "decomposition"))
        return false;

    std::map<uint32_t, uint16_t> runStart;
    for (auto& [first, run] : runs) {
        std::sort(run.begin(), run.end());
        runStart[first] = static_cast<uint16_t>(t.pairSeconds.size());
        for (size_t i = 0; i < run.size(); ++i) {
            const uint16_t last = i + 1 == run.size() ? kLastInRun : 0;
            t.pairSeconds.push_back(static_cast<uint16_t>(indexOf(run[i].first) | last));
            t.pairComposites.push_back(indexOf(run[i].second));
        }
    }
    t.compositionLimit = runs.rbegin()->first + 1;
    auto runOf = [&](uint32_t c) {
        const auto it = runStart.find(c);
        return it == runStart.end() ? kNoRun : it->second;
    };
    return BuildTwoLevel<uint16_t>(t.compositionLimit, kCompositionBlock, runOf, t.composition, "composition");
}

std::string HexLiteral(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", value);
    return buffer;
}

bool WriteHeader(const std::string& path, const Tables& t)
{
    std::ofstream out(path);
    out << "// Generated by tools/unicode_tables from the Unicode Character Database (characters of\n"
           "// Unicode 6.1 only). Do not edit: run the tool again.\n"
           "#pragma once\n\n#include <cstdint>\n\nnamespace nreUnicodeTables {\n\n"
        << "constexpr int32_t kLowerCaseLimit = " << HexLiteral(t.lowerLimit) << ";\n"
        << "constexpr int kLowerCaseShift = 6;\n"
        << "constexpr int32_t kCombiningClassLimit = " << HexLiteral(t.classLimit) << ";\n"
        << "constexpr int kCombiningClassShift = 6;\n"
        << "constexpr int32_t kDecompositionLimit = " << HexLiteral(t.decompositionLimit) << ";\n"
        << "constexpr int kDecompositionShift = 6;\n"
        << "constexpr int32_t kCompositionLimit = " << HexLiteral(t.compositionLimit) << ";\n"
        << "constexpr int kCompositionShift = 5;\n"
        << "constexpr int kDecompositionLengthShift = " << kLengthShift << ";\n"
        << "constexpr uint16_t kDecompositionOffsetMask = " << HexLiteral(kOffsetMask) << ";\n"
        << "constexpr uint16_t kPairLastInRun = " << HexLiteral(kLastInRun) << ";\n"
        << "constexpr uint16_t kPairIndexMask = " << HexLiteral(kLastInRun - 1) << ";\n\n"
        << "extern const uint8_t kLowerCaseIndex[" << t.lower.index.size() << "];\n"
        << "extern const uint8_t kLowerCaseBlocks[" << t.lower.blocks.size() << "];\n"
        << "extern const int32_t kLowerCaseDeltas[" << t.deltas.size() << "];\n"
        << "extern const uint8_t kCombiningClassIndex[" << t.combiningClass.index.size() << "];\n"
        << "extern const uint8_t kCombiningClassBlocks[" << t.combiningClass.blocks.size() << "];\n"
        << "extern const uint8_t kDecompositionIndex[" << t.decomposition.index.size() << "];\n"
        << "extern const uint16_t kDecompositionBlocks[" << t.decomposition.blocks.size() << "];\n"
        << "extern const uint16_t kDecompositionSequences[" << t.sequences.size() << "];\n"
        << "extern const uint8_t kCompositionIndex[" << t.composition.index.size() << "];\n"
        << "extern const uint16_t kCompositionBlocks[" << t.composition.blocks.size() << "];\n"
        << "constexpr int kCompositionPairCount = " << t.pairSeconds.size() << ";\n"
        << "extern const uint16_t kCompositionPairSeconds[" << t.pairSeconds.size() << "];\n"
        << "extern const uint16_t kCompositionPairComposites[" << t.pairComposites.size() << "];\n"
        << "extern const int32_t kCodePoints[" << t.codePoints.size() << "];\n\n"
        << "} // namespace nreUnicodeTables\n";
    return static_cast<bool>(out);
}

bool WriteSource(const std::string& path, const Tables& t)
{
    std::ofstream out(path);
    out << "// Generated by tools/unicode_tables from the Unicode Character Database (characters of\n"
           "// Unicode 6.1 only). Do not edit: run the tool again.\n"
           "#include \"Strings/nreUnicodeTables.h\"\n\nnamespace nreUnicodeTables {\n\n";
    WriteArray(out, "uint8_t", "kLowerCaseIndex", t.lower.index);
    WriteArray(out, "uint8_t", "kLowerCaseBlocks", t.lower.blocks);
    WriteArray(out, "int32_t", "kLowerCaseDeltas", t.deltas);
    WriteArray(out, "uint8_t", "kCombiningClassIndex", t.combiningClass.index);
    WriteArray(out, "uint8_t", "kCombiningClassBlocks", t.combiningClass.blocks);
    WriteArray(out, "uint8_t", "kDecompositionIndex", t.decomposition.index);
    WriteArray(out, "uint16_t", "kDecompositionBlocks", t.decomposition.blocks);
    WriteArray(out, "uint16_t", "kDecompositionSequences", t.sequences);
    WriteArray(out, "uint8_t", "kCompositionIndex", t.composition.index);
    WriteArray(out, "uint16_t", "kCompositionBlocks", t.composition.blocks);
    WriteArray(out, "uint16_t", "kCompositionPairSeconds", t.pairSeconds);
    WriteArray(out, "uint16_t", "kCompositionPairComposites", t.pairComposites);
    WriteArray(out, "int32_t", "kCodePoints", t.codePoints);
    out << "} // namespace nreUnicodeTables\n";
    return static_cast<bool>(out);
}

template <typename Entry>
void Report(const char* name, const TwoLevelTable<Entry>& table)
{
    std::cout << name << ": first level " << table.index.size() << " bytes, " << table.fullBlocks
              << " blocks and a last block of " << table.lastBlockLength << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    const std::string ucd = argc > 1 ? argv[1] : "/usr/share/unicode";
    const std::string outFolder = argc > 2 ? argv[2] : "Strings";
    Database db;
    if (!ReadAges(ucd, db) || !ReadCharacters(ucd, db) || !ReadExclusions(ucd, db))
        return 1;
    Tables t;
    if (!BuildTables(db, t))
        return 1;
    if (!WriteHeader(outFolder + "/nreUnicodeTables.h", t) ||
        !WriteSource(outFolder + "/nreUnicodeTables.cpp", t)) {
        std::cerr << outFolder << " - cannot write the tables." << std::endl;
        return 1;
    }
    Report("lower-case delta", t.lower);
    Report("combining class", t.combiningClass);
    Report("decomposition", t.decomposition);
    Report("composition", t.composition);
    std::cout << "limits: lower " << HexLiteral(t.lowerLimit) << ", class " << HexLiteral(t.classLimit)
              << ", decomposition " << HexLiteral(t.decompositionLimit) << ", composition "
              << HexLiteral(t.compositionLimit) << '\n'
              << t.deltas.size() << " deltas, " << t.sequences.size() << " sequence entries, "
              << t.pairSeconds.size() << " pairs, " << t.codePoints.size() << " code points\n";
    return 0;
}
