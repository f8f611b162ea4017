#pragma once

namespace ZAV {

class CResourceManager;

// While a screen loads, the resource manager's loading thread loads no textures of delay-loaded
// animations: the screen's own requests would compete with its loading. The flag as it was
// comes back at the end, so nested loads keep it set until the outermost ends.
class CScreenLoadingScope {
public:
    CScreenLoadingScope();
    ~CScreenLoadingScope();
    CScreenLoadingScope(const CScreenLoadingScope&) = delete;
    CScreenLoadingScope& operator=(const CScreenLoadingScope&) = delete;

private:
    CResourceManager* resources_;
    bool previous_ = false;
};

} // namespace ZAV
