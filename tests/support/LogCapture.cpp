#include "support/LogCapture.h"

#include "Helpers/Log.h"

namespace ZAV::Test {

namespace {
constexpr const char* kLogName = "Test.log";
}

CLogCapture::CLogCapture() : previousLevel_(CLog::GetInstance().level_) {
    CLog::GetInstance().level_ = CLog::kDebugLevel;
    CLog::GetInstance().Open(folder_ / kLogName);
}

CLogCapture::~CLogCapture() {
    CLog::GetInstance().Close();
    CLog::GetInstance().level_ = previousLevel_;
}

std::string CLogCapture::Text() const { return folder_.ReadFile(kLogName); }

} // namespace ZAV::Test
