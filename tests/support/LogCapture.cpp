/*
 * Points the engine log at a file in the object's own temporary folder, reads that file back on
 * request, and closes the log in the destructor.
 */
#include "support/LogCapture.h"

#include "Helpers/Log.h"

namespace ZAV::Test {

namespace {

constexpr const char* kLogName = "Capture.log";

} // namespace

CLogCapture::CLogCapture()
{
    CLog::GetInstance().Open(folder_ / kLogName);
}

CLogCapture::~CLogCapture()
{
    CLog::GetInstance().Close();
}

std::string CLogCapture::Text() const
{
    return folder_.Read(kLogName);
}

} // namespace ZAV::Test
