/*
 * Fakes the system pointer for tests by appending a line to the public journal on every call.
 * Handles are the addresses of ints kept per resource id, so one id always yields the same handle
 * and IdOf reads the id back. Loading an id in failingIds is still journaled but returns null.
 */
#include "RecordingCursorPlatform.h"

namespace ZAV::Test {

nreCursorHandle CRecordingCursorPlatform::HandleOf(int resourceId)
{
    // operator[] inserts an empty pointer on first use, so the int is allocated once and later
    // calls for the same id return the same address.
    std::unique_ptr<int>& storage = handles_[resourceId];
    if (!storage)
        storage = std::make_unique<int>(resourceId);
    // Never looked into: the handle only has to be a distinct address per id.
    return reinterpret_cast<nreCursorHandle>(storage.get());
}

int CRecordingCursorPlatform::IdOf(nreCursorHandle cursor) const
{
    return cursor != nullptr ? *reinterpret_cast<const int*>(cursor) : 0;
}

nreCursorHandle CRecordingCursorPlatform::LoadCursor(int resourceId)
{
    journal.push_back("load " + std::to_string(resourceId));
    return failingIds.count(resourceId) != 0 ? nullptr : HandleOf(resourceId);
}

void CRecordingCursorPlatform::SetSystemCursor(nreCursorHandle cursor)
{
    image = IdOf(cursor);
    journal.push_back(cursor != nullptr ? "image " + std::to_string(image) : "image none");
}

void CRecordingCursorPlatform::SetMouseHidden(bool hide)
{
    hidden = hide;
    journal.push_back(hide ? "hide" : "show");
}

} // namespace ZAV::Test
