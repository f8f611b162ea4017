#include "core/NRE_ImplCommon.h"

#include "Helpers/RunRanges.h"

namespace {

// The aspect quotient keeps three decimals, so sizes that differ by a pixel can still count as
// the same shape.
constexpr float kAspectPrecision = 1000.0f;

} // namespace

void NRE_ImplCommon::Screen_UpdateAspect()
{
    // A size of zero or less has no shape: the quotient stays as it was.
    if (virtualWidth_ <= 0 || virtualHeight_ <= 0 || displayWidth_ <= 0 || displayHeight_ <= 0) {
        return;
    }
    const float virtualAspect = static_cast<float>(virtualWidth_) / static_cast<float>(virtualHeight_);
    const float displayAspect = static_cast<float>(displayWidth_) / static_cast<float>(displayHeight_);
    aspectQuotient_ =
        static_cast<float>(static_cast<int>(virtualAspect / displayAspect * kAspectPrecision)) / kAspectPrecision;
    aspectRatioDiffers_ = aspectQuotient_ != 1.0f;
}

void NRE_ImplCommon::Screen_UpdateScales()
{
    const auto w = static_cast<float>(windowWidth_);
    const auto h = static_cast<float>(windowHeight_);
    const auto dw = static_cast<float>(displayWidth_);
    const auto dh = static_cast<float>(displayHeight_);
    const auto vw = static_cast<float>(virtualWidth_);
    const auto vh = static_cast<float>(virtualHeight_);

    windowToVirtualX_ = vw / w;
    windowToVirtualY_ = vh / h;
    virtualToWindowX_ = w / vw;
    virtualToWindowY_ = h / vh;
    displayToVirtualX_ = vw / dw;
    displayToVirtualY_ = vh / dh;
    virtualToDisplayX_ = dw / vw;
    virtualToDisplayY_ = dh / vh;

    // Letterbox: the virtual picture centred on the display, bars left and right when it is
    // narrower than the display, else top and bottom. The offsets are in virtual pixels.
    if (aspectQuotient_ < 1.0f) {
        const float covered = dh * vw / vh;
        letterboxScale_ = vw / covered;
        letterboxOffsetX_ = -((dw - covered) * 0.5f * letterboxScale_);
        letterboxOffsetY_ = 0.0f;
    } else {
        const float covered = dw * vh / vw;
        letterboxScale_ = vh / covered;
        letterboxOffsetX_ = 0.0f;
        letterboxOffsetY_ = -((dh - covered) * 0.5f * letterboxScale_);
    }
}

namespace {

void Scale(int& x, int& y, float factorX, float factorY)
{
    x = ZAV::WholePartAsInt(static_cast<float>(x) * factorX);
    y = ZAV::WholePartAsInt(static_cast<float>(y) * factorY);
}

// Keeps a point on the last pixel of an axis of the given length.
float ClampToAxis(float value, int length)
{
    if (value < 0.0f) {
        return 0.0f;
    }
    if (value >= static_cast<float>(length)) {
        return static_cast<float>(length - 1);
    }
    return value;
}

} // namespace

void NRE_ImplCommon::Screen_WindowToVirtual(int& x, int& y)
{
    Scale(x, y, windowToVirtualX_, windowToVirtualY_);
}

void NRE_ImplCommon::Screen_VirtualToWindow(int& x, int& y)
{
    Scale(x, y, virtualToWindowX_, virtualToWindowY_);
}

void NRE_ImplCommon::Screen_DisplayToVirtual(int& x, int& y)
{
    Scale(x, y, displayToVirtualX_, displayToVirtualY_);
}

void NRE_ImplCommon::Screen_VirtualToDisplay(int& x, int& y)
{
    Scale(x, y, virtualToDisplayX_, virtualToDisplayY_);
}

void NRE_ImplCommon::Screen_ClientToVirtual(int& x, int& y)
{
    if (windowed_) {
        Screen_WindowToVirtual(x, y);
    } else {
        Screen_DisplayToVirtual(x, y);
    }
}

void NRE_ImplCommon::Screen_VirtualToClient(int& x, int& y)
{
    if (windowed_) {
        Screen_VirtualToWindow(x, y);
    } else {
        Screen_VirtualToDisplay(x, y);
    }
}

void NRE_ImplCommon::Screen_ClientToVirtualCorrected(int& x, int& y)
{
    if (windowed_ || !aspectRatioCorrection_) {
        Screen_ClientToVirtual(x, y);
        return;
    }
    const float vx = static_cast<float>(x) * letterboxScale_ + letterboxOffsetX_;
    const float vy = static_cast<float>(y) * letterboxScale_ + letterboxOffsetY_;
    x = ZAV::WholePartAsInt(ClampToAxis(vx, virtualWidth_));
    y = ZAV::WholePartAsInt(ClampToAxis(vy, virtualHeight_));
}

void NRE_ImplCommon::Screen_VirtualToClientCorrected(int& x, int& y)
{
    if (windowed_ || !aspectRatioCorrection_) {
        Screen_VirtualToClient(x, y);
        return;
    }
    const float cx = (static_cast<float>(x) - letterboxOffsetX_) / letterboxScale_;
    const float cy = (static_cast<float>(y) - letterboxOffsetY_) / letterboxScale_;
    x = ZAV::WholePartAsInt(ClampToAxis(cx, displayWidth_));
    y = ZAV::WholePartAsInt(ClampToAxis(cy, displayHeight_));
}
