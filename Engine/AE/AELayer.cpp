/*
 * Gives a composition layer its picture and motion. A layer shows an animation or a movie, placed
 * by the CAEEffector that Init creates and the layer drives itself. Update and Rewind move the
 * effector, then bring the animation frame or the movie frame to the effector's time. Parent links
 * form a tree that is checked for cycles, with each parent listing its linked children so either
 * side can unlink on destruction. UpdateTransform chains matrices up the parent links, and Render
 * draws the transformed quad with the layer's alpha and colour.
 */
#include "Engine/AE/AELayer.h"

#include "Engine/AE/AEComposition.h"
#include "Engine/AE/AELayerMovie.h"
#include "Engine/AE/AEModule.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Effectors/AEEffector.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <algorithm>
#include <cmath>

namespace ZAV {

namespace {

// Below this opacity a layer is not drawn at all.
constexpr float kInvisibleAlpha = 0.01f;
// Keeps a time that lies exactly on a frame boundary on the frame before it.
constexpr float kFrameTimeBias = 0.0001f;

} // namespace

CAELayer::CAELayer(std::unique_ptr<CAnimation> animation, std::unique_ptr<IAELayerMovie> movie)
    : animation_(std::move(animation)), movie_(std::move(movie))
{
    // When both are given, every branch below prefers the animation.
    if (animation_ && movie_)
        ReportError(kAELayerModule, "Animation or Video should be provided but not both.");
    if (movie_)
        movie_->SetOwnedByLayer();
}

CAELayer::~CAELayer()
{
    // Children lose their link and the layer leaves its parent's child list before the effectors
    // go, so no linked layer keeps a pointer to it.
    DetachLinkedChildren();
    SetParentLayer(nullptr);
    DestroyEffectors();
    animation_.reset();
    movie_.reset();
    blendColor_.reset();
}

void CAELayer::Init()
{
    // A second Init finds effector_ set and adds nothing. effector_ is a plain pointer into the
    // list that AddEffector owns, and the effector is kept when it ends.
    if (effector_)
        return;
    auto effector = std::make_unique<CAEEffector>(this);
    effector->InitPropertyTracks();
    effector->SetDestroysOnEnd(false);
    effector_ = effector.get();
    AddEffector(std::move(effector));
}

bool CAELayer::DrivesEffectorItself(const CEffector& effector) const
{
    return &effector == effector_;
}

void CAELayer::OnEffectorRetired(const CEffector& effector)
{
    // Clearing effector_ here is how Rewind detects that a script retired the effector during a
    // setter call.
    if (&effector == effector_)
        effector_ = nullptr;
}

void CAELayer::SetClippingRect(float, float, float, float)
{
}

void CAELayer::ResetPendingState()
{
    CObject::ResetPendingState();
    if (movie_)
        movie_->ResetPendingState();
}

void CAELayer::Destroy()
{
    // The owner is told first, so the composition queues the layer instead of deleting it under
    // this call.
    if (ownerComposition_)
        ownerComposition_->LetGoOfDestroyedLayer(this);
    CObject::Destroy();
}

void CAELayer::DetachLinkedChildren()
{
    std::vector<CAELayer*> children;
    // The list is swapped out before the links are cleared, so the loop never walks the vector it
    // empties.
    children.swap(linkedChildren_);
    for (CAELayer* child : children)
        child->parentLayer_ = nullptr;
}

void CAELayer::SetParentLayer(CAELayer* parent)
{
    if (parent == parentLayer_)
        return;
    // Refuses any parent whose parent chain reaches this layer. Example: with A the parent of B
    // and B the parent of C, A.SetParentLayer(C) walks C, B, A, meets A, and is refused. Passing
    // null just unlinks.
    for (const CAELayer* ancestor = parent; ancestor; ancestor = ancestor->parentLayer_) {
        if (ancestor == this) {
            ReportError(kAELayerModule, GetName() + " - parent layer " + parent->GetName() +
                                            " would make the layer its own parent; link refused.");
            return;
        }
    }
    if (parentLayer_)
        std::erase(parentLayer_->linkedChildren_, this);
    parentLayer_ = parent;
    if (parentLayer_)
        parentLayer_->linkedChildren_.push_back(this);
}

void CAELayer::Update(float dt, InputContext& input)
{
    // The effector always advances; the sources only move while the layer is visible.
    if (effector_)
        effector_->Update(dt);
    if (!layerVisible_)
        return;
    if (animation_) {
        // A non-looping animation with frame sync takes its frame from the effector's time instead
        // of running on dt.
        if (frameSynchronizationActive_ && effector_ && !(animation_->GetMode() & nreAnimation::ModeLoop))
            SyncAnimationFrame();
        else
            animation_->Update(dt);
    } else if (movie_) {
        // A movie that is not yet playing is started without waiting for frames.
        if (!movie_->IsPlaying())
            PlayVideo(false);
        movie_->Advance(dt, input);
    }
}

void CAELayer::SyncAnimationFrame()
{
    if (!animation_ || !frameSynchronizationActive_ || !effector_ ||
        (animation_->GetMode() & nreAnimation::ModeLoop))
        return;
    // Maps the effector time linearly across the life span to a frame. Example: 10 frames, life 2
    // to 4, time 3.5 gives progress 0.75 and frame 7, or 2 when reversed. Times at or before the
    // start, or at or after the end, pin the first or last frame.
    const int frames = animation_->GetFrames();
    const bool reversed = animation_->GetMode() & nreAnimation::ModeReverse;
    const float time = effector_->GetCurrentTime();
    const float start = effector_->GetLifeTimeStart();
    const float end = effector_->GetLifeTimeEnd();
    int frame = 0;
    if (time <= start) {
        frame = reversed ? frames - 1 : 0;
    } else if (time >= end) {
        frame = reversed ? 0 : frames - 1;
    } else {
        float animationProgress = (time - start) / (end - start);
        if (reversed)
            animationProgress = 1.0f - animationProgress;
        ZAV_CHECK(kAELayerModule, animationProgress >= 0 && animationProgress <= 1);
        frame = std::clamp(WholePartAsInt(static_cast<double>(frames) * animationProgress), 0, frames - 1);
    }
    animation_->SetFrame(frame);
}

void CAELayer::PlayVideo(bool waitForFrames)
{
    if (!movie_ || movie_->IsPlaying())
        return;
    if (parentLayer_)
        movie_->SetClipSpeed(parentLayer_->GetSpeed());
    // The wait-for-frames setting is changed only for this start and restored afterwards.
    const bool waited = movie_->IsWaitingForFrames();
    movie_->SetWaitForFrames(waitForFrames);
    movie_->PlayMovie();
    movie_->SetWaitForFrames(waited);
    SyncTextureCoords();
}

int CAELayer::MovieFrameAt(float time)
{
    // The bias keeps a time on a frame boundary on the earlier frame: at 25 fps, 0.4 s gives
    // 9.9975, which is frame 9.
    return WholePartAsInt((static_cast<double>(time) - kFrameTimeBias) * movie_->GetFPS());
}

// A layer whose effector a script destroyed (DestroyEffectors) stays where the effector left
// it and plays its source on the composition's time alone.
void CAELayer::Rewind(float time)
{
    if (effector_) {
        effector_->SetCurrentTime(time);
        // The effector's setters run scripts, which may have destroyed the layer meanwhile.
        if (!effector_)
            return;
    }
    // Each source follows the new time: the animation through the effector, the movie by seeking
    // to the frame at that time. The effector is run only if it still exists.
    if (animation_) {
        SyncAnimationFrame();
    } else if (movie_) {
        movie_->SeekToFrame(MovieFrameAt(time));
        SyncTextureCoords();
    }
    if (effector_)
        effector_->Run();
}

void CAELayer::Rewind(bool toEnd)
{
    // Without an effector, time stays 0, except for a movie rewound to its end, which uses the
    // movie's duration.
    float time = 0.0f;
    if (effector_) {
        if (toEnd)
            effector_->SetToFinish();
        else
            effector_->SetToStart();
        if (!effector_)
            return;
        effector_->ApplyVisibleSegment();
        time = effector_->GetCurrentTime();
    } else if (toEnd && movie_) {
        time = movie_->GetDuration();
    }
    if (animation_) {
        animation_->SetFrame(toEnd ? animation_->GetFrames() - 1 : 0);
    } else if (movie_) {
        // The time is clamped to the movie's duration before the end frame is picked.
        time = std::clamp(time, 0.0f, movie_->GetDuration());
        movie_->SeekToFrame(toEnd ? MovieFrameAt(time) : 0);
        SyncTextureCoords();
    }
    if (effector_)
        effector_->Run();
}

void CAELayer::SetShader(const std::string& name)
{
    if (animation_)
        animation_->SetShader(GetAnimationServices().shaders, name);
    else if (movie_)
        movie_->SetShader(name);
}

void CAELayer::SetHotSpot(float x, float y)
{
    if (animation_)
        animation_->SetHotSpot(x, y);
    else if (movie_)
        movie_->SetHotSpot(x, y);
    // The hot spot is stored on the layer too, because UpdateTransform translates by it.
    hotSpotX_ = x;
    hotSpotY_ = y;
}

void CAELayer::SetBlendMode(int blend)
{
    if (animation_)
        animation_->SetBlendMode(blend);
    else if (movie_)
        movie_->SetBlendMode(blend);
}

bool CAELayer::SourceQuad(nreQuad& quad)
{
    if (animation_) {
        animation_->GetLocalQuad(quad);
        return true;
    }
    // True only when a source supplies a quad: the animation always does, a movie only when it has
    // a frame quad.
    return movie_ && movie_->GetFrameQuad(quad);
}

void CAELayer::UpdateTransform()
{
    // The parent is updated first, so its worldMatrix_ is current when it is multiplied in below.
    if (parentLayer_)
        parentLayer_->UpdateTransform();
    const float scaleX = GetScreenScaleX();
    const float scaleY = GetScreenScaleY();
    const float angle = GetScreenAngle();
    // Order: move the hot spot to the origin, scale, rotate (degrees converted to radians), then
    // move to the screen position. The parent's world matrix is applied last.
    localMatrix_ = SAEMatrix::Translation(-hotSpotX_, -hotSpotY_);
    if (scaleX != 1.0f || scaleY != 1.0f)
        localMatrix_ = localMatrix_ * SAEMatrix::Scaling(scaleX, scaleY);
    if (angle != 0.0f)
        localMatrix_ = localMatrix_ * SAEMatrix::Rotation(angle * kDegreesToRadians);
    localMatrix_ = localMatrix_ * SAEMatrix::Translation(GetUnrotatedScreenX(), GetUnrotatedScreenY());
    worldMatrix_ = parentLayer_ ? localMatrix_ * parentLayer_->worldMatrix_ : localMatrix_;

    // quad_ is rebuilt from the source on each call and its vertices are transformed in place.
    hasQuad_ = SourceQuad(quad_);
    if (hasQuad_)
        for (nreVertex& vertex : quad_.v)
            worldMatrix_.Apply(vertex.x, vertex.y);
}

void CAELayer::SyncTextureCoords()
{
    const bool playingAnimation = animation_ && animation_->IsPlaying();
    if (!playingAnimation && !movie_)
        return;
    nreQuad source;
    if (!SourceQuad(source))
        return;
    // Only texture coordinates are copied from a fresh source quad, so the transformed positions
    // stay.
    for (int i = 0; i < 4; ++i) {
        quad_.v[i].tx = source.v[i].tx;
        quad_.v[i].ty = source.v[i].ty;
    }
}

void CAELayer::Render()
{
    UpdateTransform();
    if (!HasSource() || !hasQuad_)
        return;
    const float alpha = layerAlpha_ * GetOpacity();
    if (alpha < kInvisibleAlpha)
        return;
    // The colour is the animation's first vertex colour or else the quad's, replaced by the blend
    // colour when one is set, with its alpha then scaled by layer alpha times opacity.
    uint32_t colour = animation_ ? animation_->GetColor(0) : quad_.v[0].col;
    if (blendColor_)
        colour = *blendColor_;
    SyncTextureCoords();
    colour = ScaleAlpha(colour, alpha);
    for (nreVertex& vertex : quad_.v)
        vertex.col = colour;
    WithPlatform([this](NRE& platform) { platform.Gfx_RenderQuad(&quad_); });
}

void CAELayer::RefreshVideoOnShow(bool shown)
{
    if (!movie_ || !shown)
        return;
    // Example: a clip at 25 fps that is 3.96 s in gives 99.0001, so frame 99. In a 100-frame clip
    // that is the last frame, so the video is restarted without waiting for frames and paused
    // again.
    const int frame =
        WholePartAsInt(static_cast<double>(movie_->GetClipTime()) * movie_->GetFPS() + kFrameTimeBias);
    PlayVideo(frame != movie_->GetNumFrames() - 1);
    if (movie_->IsPlaying())
        movie_->PauseMovie();
}

void CAELayer::StopVideo()
{
    if (movie_ && movie_->IsPlaying())
        movie_->StopMovie();
}

void CAELayer::PauseVideo()
{
    if (movie_ && movie_->IsPlaying())
        movie_->PauseMovie();
}

} // namespace ZAV
