/*
 * Adds inner braces to HLSL array initialisers that give a vector or matrix array as one flat run
 * of scalars. nreNestFlatArrayInitialisers walks the text past comments and strings and takes each
 * whole identifier. It asks ScalarsOf how many scalars one element of that type holds, then lets
 * Scanner::Braces check the declaration and return where the braces go. Only braces are inserted;
 * every other byte, line breaks included, is copied as it was.
 */
#include "core/Linux/Shader/nreHlslArrayInitialisers.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::string_view ScalarTypes[] = {"float",      "half",     "double",   "int",
                                            "uint",       "bool",     "dword",    "min16float",
                                            "min10float", "min16int", "min12int", "min16uint"};
constexpr int MaxDimension = 4;

bool IsIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsDimension(char c)
{
    return c >= '1' && c <= '0' + MaxDimension;
}

// Scalars per element of a vector ("float2": 2) or matrix ("float3x4": 12) type name; 0 for
// any other word.
int ScalarsOf(std::string_view type)
{
    // Worked through: "float3x4" matches "float", leaves the shape "3x4" and gives 3 * 4 = 12.
    // "float2" leaves "2" and gives 2. "floaty" fits no shape and ends at 0.
    for (std::string_view scalar : ScalarTypes) {
        if (type.substr(0, scalar.size()) != scalar)
            continue;
        const std::string_view shape = type.substr(scalar.size());
        if (shape.size() == 1 && IsDimension(shape[0]))
            return shape[0] - '0';
        if (shape.size() == 3 && IsDimension(shape[0]) && shape[1] == 'x' && IsDimension(shape[2]))
            return (shape[0] - '0') * (shape[2] - '0');
    }
    return 0;
}

// Holds one text. The Skip methods take an offset into it and return the offset past what they
// skipped, or the same offset when nothing there matches.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // A comment or string starting at `at`: where it ends; otherwise `at`.
    size_t SkipCommentOrString(size_t at) const;
    // After a vector or matrix type name ending at `at`: the positions at which an inner brace
    // opens and closes, or nothing when what follows is not a flat array initialiser.
    std::optional<std::vector<std::pair<size_t, char>>> Braces(size_t at, int scalars) const;

private:
    size_t SkipSpace(size_t at) const;
    size_t SkipIdentifier(size_t at) const;
    size_t SkipDigits(size_t at) const;

    std::string_view text_;
};

size_t Scanner::SkipCommentOrString(size_t at) const
{
    const std::string_view rest = text_.substr(at);
    if (rest.substr(0, 2) == "//") {
        const size_t end = text_.find('\n', at);
        return end == std::string_view::npos ? text_.size() : end;
    }
    if (rest.substr(0, 2) == "/*") {
        const size_t end = text_.find("*/", at + 2);
        return end == std::string_view::npos ? text_.size() : end + 2;
    }
    if (rest.substr(0, 1) == "\"") {
        size_t i = at + 1;
        while (i < text_.size() && text_[i] != '"' && text_[i] != '\n')
            i += text_[i] == '\\' ? 2 : 1;
        // An unclosed string stops at the line end and takes the newline with it; the min keeps
        // the result within the text when an escape ran past its end.
        return std::min(i + 1, text_.size());
    }
    return at;
}

size_t Scanner::SkipSpace(size_t at) const
{
    while (at < text_.size() && std::isspace(static_cast<unsigned char>(text_[at])))
        ++at;
    return at;
}

size_t Scanner::SkipIdentifier(size_t at) const
{
    if (at >= text_.size() || !IsIdentifierStart(text_[at]))
        return at;
    while (at < text_.size() && IsIdentifierChar(text_[at]))
        ++at;
    return at;
}

size_t Scanner::SkipDigits(size_t at) const
{
    while (at < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at])))
        ++at;
    return at;
}

std::optional<std::vector<std::pair<size_t, char>>> Scanner::Braces(size_t at, int scalars) const
{
    // name [ count ] = {
    size_t i = SkipSpace(at);
    // A type used as a cast or constructor, as in "float2(1, 2)", has no name after it and stops
    // here.
    const size_t nameEnd = SkipIdentifier(i);
    if (nameEnd == i)
        return std::nullopt;
    i = SkipSpace(nameEnd);
    if (i >= text_.size() || text_[i] != '[')
        return std::nullopt;
    const size_t countStart = SkipSpace(i + 1);
    const size_t countEnd = SkipDigits(countStart);
    i = SkipSpace(countEnd);
    if (i >= text_.size() || text_[i] != ']')
        return std::nullopt;
    i = SkipSpace(i + 1);
    if (i >= text_.size() || text_[i] != '=')
        return std::nullopt;
    i = SkipSpace(i + 1);
    if (i >= text_.size() || text_[i] != '{')
        return std::nullopt;

    // The scalars: expressions split at commas outside parentheses. Nested braces, comments and
    // anything unbalanced leave the initialiser alone.
    std::vector<std::pair<size_t, size_t>> elements;
    int depth = 0;
    size_t start = i + 1;
    for (i = i + 1; i < text_.size(); ++i) {
        const char c = text_[i];
        // A semicolon here means the list never closed within this statement.
        if (c == '{' || c == ';' || SkipCommentOrString(i) != i)
            return std::nullopt;
        if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && --depth < 0)
            return std::nullopt;
        // A comma inside a call such as "max(a, b)" sits at depth 1 and does not split; at depth
        // 0, a comma or the closing brace ends one scalar.
        if (depth > 0 || (c != ',' && c != '}'))
            continue;
        const size_t first = SkipSpace(start);
        size_t last = i;
        while (last > first && std::isspace(static_cast<unsigned char>(text_[last - 1])))
            --last;
        // A trailing comma, as in "{1, 2,}", leaves an empty last piece, which is dropped; an
        // empty piece ending at a comma is refused.
        if (first < last)
            elements.emplace_back(first, last);
        else if (c == ',')
            return std::nullopt; // an empty element
        start = i + 1;
        if (c == '}')
            break;
    }
    // Eight scalars for "float2" give four elements; seven do not divide evenly, so the
    // initialiser is left alone.
    if (i >= text_.size() || elements.empty() || elements.size() % scalars != 0)
        return std::nullopt;
    if (countEnd > countStart) {
        const std::string_view count = text_.substr(countStart, countEnd - countStart);
        // A written count must agree: "s[4]" with eight "float2" scalars passes, as 4 * 2 = 8.
        // "[]" skips the check, and more than six digits give up before stoul is reached.
        if (count.size() > 6 || std::stoul(std::string(count)) * scalars != elements.size())
            return std::nullopt;
    }
    // Each element's opening brace goes before its first scalar and its closing brace right after
    // its last, ahead of the comma, so "{0, -1, -1, 0}" becomes "{{0, -1}, {-1, 0}}". The
    // positions come out in increasing order.
    std::vector<std::pair<size_t, char>> braces;
    for (size_t e = 0; e < elements.size(); e += scalars) {
        braces.emplace_back(elements[e].first, '{');
        braces.emplace_back(elements[e + scalars - 1].second, '}');
    }
    return braces;
}

} // namespace

std::string nreNestFlatArrayInitialisers(std::string_view source)
{
    const Scanner scanner(source);
    std::string result;
    result.reserve(source.size());
    size_t copied = 0;
    size_t i = 0;
    while (i < source.size()) {
        const size_t skipped = scanner.SkipCommentOrString(i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        // A word starts only where no identifier character comes before it, so the tail of a
        // number or name is never read as a type.
        if (!IsIdentifierStart(source[i]) || (i > 0 && IsIdentifierChar(source[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < source.size() && IsIdentifierChar(source[end]))
            ++end;
        const int scalars = ScalarsOf(source.substr(i, end - i));
        i = end;
        if (scalars < 2)
            continue;
        const auto braces = scanner.Braces(end, scalars);
        if (!braces)
            continue;
        // copied is how far source has gone into result. Each brace is inserted by copying up to
        // its position, so the character at that position comes after the brace.
        for (const auto& [at, brace] : *braces) {
            result.append(source.substr(copied, at - copied));
            result.push_back(brace);
            copied = at;
        }
        // Scanning resumes just after the last scalar, so the list just handled is not scanned
        // again.
        i = braces->back().first;
    }
    result.append(source.substr(copied));
    return result;
}
