#pragma once

#include "Engine/Cursor/CursorPlatform.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ZAV::Test {

// The system pointer as the cursor manager sees it, with every call written to a journal:
// "load <id>", "image <id>" (or "image none"), "hide", "show", "refresh". Cursors are made-up
// handles known by their resource ids; the arrow is id 32512.
class CRecordingCursorPlatform : public ICursorPlatform {
public:
    static constexpr int kArrowId = 32512;

    nreCursorHandle LoadCursor(int resourceId) override;
    nreCursorHandle GetArrowCursor() override { return HandleOf(kArrowId); }
    void SetSystemCursor(nreCursorHandle cursor) override;
    bool IsMouseHidden() override { return hidden; }
    void SetMouseHidden(bool hide) override;
    bool IsMouseOverWindow() override { return mouseOver; }
    bool IsWindowed() override { return windowed; }
    bool IsPointerInClientArea() override { return pointerInClientArea; }
    void RefreshPointer() override { journal.push_back("refresh"); }

    // The id of a handle this platform made; 0 for null.
    int IdOf(nreCursorHandle cursor) const;
    nreCursorHandle HandleOf(int resourceId);

    std::vector<std::string> journal;
    // Ids whose loading fails.
    std::set<int> failingIds;
    bool hidden = true;
    // The id of the image shown; 0 for none.
    int image = 0;
    bool mouseOver = true;
    bool windowed = true;
    bool pointerInClientArea = false;

private:
    std::map<int, std::unique_ptr<int>> handles_;
};

} // namespace ZAV::Test
