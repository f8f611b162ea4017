#include "Helpers/FileUtils.h"

#include "Helpers/JsonText.h"
#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "src/FileSystemUnfinishedSaves.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <mutex>
#include <sstream>
#include <unordered_set>
#include <utility>

namespace ZAV {

namespace {

using boost::property_tree::ptree;

// Files this process last read or wrote whole: saving over them needs no look at what is there.
// Any other file (or one that failed to read since) is read once before it is replaced, so that
// one the reader refuses is kept.
class CKnownReadableFiles {
public:
    void Add(const FS::Path& path)
    {
        const std::lock_guard lock(mutex_);
        paths_.insert(FS::ToDiskPath(path).string());
    }
    void Remove(const FS::Path& path)
    {
        const std::lock_guard lock(mutex_);
        paths_.erase(FS::ToDiskPath(path).string());
    }
    bool Has(const FS::Path& path)
    {
        const std::lock_guard lock(mutex_);
        return paths_.count(FS::ToDiskPath(path).string()) != 0;
    }

private:
    std::mutex mutex_;
    std::unordered_set<std::string> paths_;
};

CKnownReadableFiles& KnownReadableFiles()
{
    static CNeverDestroyed<CKnownReadableFiles> files;
    return *files;
}

// Parses into a separate tree so that the caller's tree changes only on success.
bool ParseInto(std::string_view text, ptree& tree, const STreeLimits& limits, std::string& fault)
{
    if (fault = SizeFault(text.size(), limits); !fault.empty())
        return false;
    const std::optional<SPreparedJson> prepared = PrepareJsonText(text, limits, fault);
    if (!prepared)
        return false;
    try {
        std::istringstream stream(prepared->text);
        ptree parsed;
        boost::property_tree::read_json(stream, parsed);
        if (prepared->marked)
            RestoreEscapedBytes(parsed);
        tree.swap(parsed);
        return true;
    } catch (const boost::property_tree::json_parser_error& error) {
        fault = "not JSON: " + error.message() + " at line " + std::to_string(error.line());
    } catch (const std::exception& error) {
        fault = error.what();
    }
    return false;
}

bool ReadJsonFile(const FS::Path& path, ptree& tree, const STreeLimits& limits, std::string& fault)
{
    const std::optional<std::string> text = ReadBoundedFile(path, limits, fault);
    if (!text || !ParseInto(*text, tree, limits, fault)) {
        KnownReadableFiles().Remove(path);
        return false;
    }
    KnownReadableFiles().Add(path);
    return true;
}

std::string ToJson(const ptree& tree, bool pretty)
{
    std::ostringstream stream;
    boost::property_tree::write_json(stream, tree, pretty);
    return EscapeNonUtf8Bytes(stream.str());
}

// A file that is there but that the reader refuses goes aside before it is replaced. `held` is
// what reading it gave (nothing, with `readFault`, when it could not be read).
void KeepUnreadableAside(const FS::Path& path, const std::optional<std::string>& held,
                         const std::string& readFault, const STreeLimits& limits)
{
    if (KnownReadableFiles().Has(path) || !FS::Exists(path))
        return;
    ptree existing;
    std::string fault = readFault;
    if (held && ParseInto(*held, existing, limits, fault))
        return;
    const FS::Path aside = FS::MoveAsideUnreadable(path);
    CLog::GetInstance().Error(FS::ToString(path) + " - could not be read; kept as " + FS::ToString(aside) + " (" +
                              fault + ")");
}

} // namespace

bool LoadJsonFile(const FS::Path& path, ptree& tree, const STreeLimits& limits, std::string* fault)
{
    std::string reason;
    if (!LoadJsonCopy(path, tree, limits, {}, &reason).empty())
        return true;
    if (fault)
        *fault = reason;
    return false;
}

FS::Path LoadJsonCopy(const FS::Path& path, ptree& tree, const STreeLimits& limits, const JsonTreeJudge& accepts,
                      std::string* fault)
{
    std::string reason;
    bool first = true;
    // Each copy is read into a tree of its own: the caller's changes only with the copy taken.
    const FS::Path read = FS::CopyToRead(path, [&](const FS::Path& copy) {
        ptree parsed;
        std::string copyFault;
        bool accepted = ReadJsonFile(copy, parsed, limits, copyFault);
        if (accepted && accepts)
            accepted = (copyFault = accepts(copy, parsed)).empty();
        if (std::exchange(first, false))
            reason = copyFault;
        if (accepted)
            tree.swap(parsed);
        return accepted;
    });
    if (fault)
        *fault = reason;
    return read;
}

bool IsReadableJsonCopy(const FS::Path& copy, const STreeLimits& limits, const JsonTreeJudge& accepts)
{
    std::string fault;
    const std::optional<std::string> text = ReadBoundedFile(copy, limits, fault);
    ptree parsed;
    return text && ParseInto(*text, parsed, limits, fault) && (!accepts || accepts(copy, parsed).empty());
}

bool SaveJsonFile(const FS::Path& path, const ptree& tree, bool pretty, const STreeLimits& limits)
{
    try {
        const std::string text = ToJson(tree, pretty);
        // What the reader would refuse is never written: the previous file stays.
        if (const std::string fault = SizeFault(text.size(), limits); !fault.empty()) {
            CLog::GetInstance().Error(FS::ToString(path) + " - can't save: " + fault);
            return false;
        }
        // A file that already holds exactly these bytes has nothing to save, and the save need
        // not wait for the disk (the game saves its current player at every start).
        std::string readFault;
        const std::optional<std::string> held = ReadBoundedFile(path, limits, readFault);
        if (held && *held == text) {
            KnownReadableFiles().Add(path);
            return true;
        }
        KeepUnreadableAside(path, held, readFault, limits);
        FS::EnsureParentFolderExists(FS::TemporarySavePath(path));
        FS::SaveStringToFile(path, text);
        KnownReadableFiles().Add(path);
        return true;
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(FS::ToString(path) + " - can't save: " + error.what());
        return false;
    }
}

std::string JsonToString(const ptree& tree)
{
    try {
        return ToJson(tree, false);
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(std::string("JSON text can't be written: ") + error.what());
        return {};
    }
}

bool ParseJsonString(const std::string& text, ptree& tree, const STreeLimits& limits, std::string* fault)
{
    std::string reason;
    if (ParseInto(text, tree, limits, reason))
        return true;
    if (fault)
        *fault = reason;
    return false;
}

} // namespace ZAV
