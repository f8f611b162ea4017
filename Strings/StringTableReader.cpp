#include "Strings/StringTableReader.h"

#include "Helpers/Log.h"

#include <utility>

namespace ZAV {

namespace {

constexpr std::string_view kStringTableReaderModule = ZAV_LOG_MODULE("Strings/StringManager");
constexpr char kCommentMark = ';';
constexpr char kKeyEnd = '=';
constexpr char kEscape = '\\';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr unsigned char kFirstNonAscii = 0x80;
// A table broken throughout (a file with no "=" at all) would otherwise give one line per byte.
constexpr int kMaxReportsPerFile = 20;
// Tables were written for a renderer without tab stops.
constexpr std::string_view kTabReplacement = "  ";

// The classic locale's blank space, spelled out so that the process locale cannot change it.
bool IsBlank(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

class CReader {
public:
    CReader(std::string_view content, size_t offset, const std::string& fileName, const StringTableEntrySink& sink)
        : content_(content), pos_(offset), fileName_(fileName), sink_(sink)
    {
    }

    void Run()
    {
        while (SkipBlank()) {
            if (content_[pos_] == kCommentMark) {
                SkipComment();
                continue;
            }
            SStringTableEntry entry;
            if (!ReadKey(entry.key))
                break;
            ReadValue(entry);
            sink_(std::move(entry));
            if (!FinishLine())
                break;
        }
        ReportLeftOut();
    }

private:
    bool AtEnd() const { return pos_ >= content_.size(); }

    // Returns false at the end of the content.
    bool SkipBlank()
    {
        while (!AtEnd() && IsBlank(static_cast<unsigned char>(content_[pos_]))) {
            if (content_[pos_] == kLineFeed)
                ++line_;
            ++pos_;
        }
        return !AtEnd();
    }

    void SkipComment()
    {
        while (!AtEnd() && content_[pos_] != kLineFeed)
            ++pos_;
        if (!AtEnd()) {
            ++line_;
            ++pos_;
        }
    }

    // Collects the key up to "="; false when the content ends first.
    bool ReadKey(std::string& key)
    {
        while (!AtEnd()) {
            const char byte = content_[pos_++];
            if (byte == kKeyEnd)
                return true;
            const auto unsignedByte = static_cast<unsigned char>(byte);
            if (unsignedByte >= kFirstNonAscii || IsBlank(unsignedByte))
                ReportBadKey(key);
            key += byte;
        }
        return false;
    }

    void ReadValue(SStringTableEntry& entry)
    {
        bool opening = false;
        bool closing = false;
        while (!AtEnd()) {
            const char byte = content_[pos_];
            if (byte == kLineFeed || byte == kCarriageReturn)
                break;
            if (byte == kEscape) {
                AppendEscaped(entry.value);
                continue;
            }
            if (byte == '$' && pos_ + 1 < content_.size() && content_[pos_ + 1] == '(')
                opening = true;
            else if (byte == ')' && opening)
                closing = true;
            entry.value += byte;
            ++pos_;
        }
        entry.hasReferences = opening && closing;
    }

    // A backslash takes the byte after it; a line break taken this way continues the value.
    void AppendEscaped(std::string& value)
    {
        ++pos_;
        if (AtEnd())
            return;
        const char escaped = content_[pos_++];
        if (escaped == 'n')
            value += kLineFeed;
        else if (escaped == 't')
            value += kTabReplacement;
        else
            value += escaped;
    }

    // Steps over the byte that ended a value; false at the end of the content.
    bool FinishLine()
    {
        if (AtEnd())
            return false;
        if (content_[pos_] == kLineFeed)
            ++line_;
        ++pos_;
        return true;
    }

    void ReportBadKey(const std::string& keySoFar)
    {
        if (++reports_ > kMaxReportsPerFile)
            return;
        ReportError(kStringTableReaderModule,
                    "File: " + fileName_ + ". Line: " + std::to_string(line_) +
                        ". Bad string table format near string \"" + keySoFar +
                        "\". Key should not have any space characters, consist from ASCII "
                        "characters only and must end with '=' character.");
    }

    void ReportLeftOut() const
    {
        if (reports_ > kMaxReportsPerFile)
            ReportError(kStringTableReaderModule, "File: " + fileName_ + ". " +
                                                      std::to_string(reports_ - kMaxReportsPerFile) +
                                                      " more reports of bad string table format were left out.");
    }

    std::string_view content_;
    size_t pos_;
    int line_ = 1;
    int reports_ = 0;
    const std::string& fileName_;
    const StringTableEntrySink& sink_;
};

} // namespace

void ReadStringTableEntries(std::string_view content, size_t offset, const std::string& fileName,
                            const StringTableEntrySink& sink)
{
    CReader(content, offset, fileName, sink).Run();
}

} // namespace ZAV
