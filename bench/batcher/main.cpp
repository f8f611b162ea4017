// The least a renderer can do for rotated sprites, as the yardstick of bench_sprites and
// bench_objects: in the benchmarks' window at 1366 x 768 without vsync, N sprites of one texture,
// each turned to a new angle every frame, written as 16-byte vertices (float position,
// normalised unsigned-short texture coordinates, a 4-byte colour) into one streamed vertex
// buffer orphaned each frame, and drawn by one glDrawElements over a static index buffer. The
// engine's context and swap are used; its drawing is not. Five seconds with 64 x 64 sprites,
// then five with 4 x 4 ones. Prints one line per scene: "N=<n> S=<side> frames=<f> fps=<fps>".
// Run under Xvfb with Mesa's software OpenGL.
//
//     bench_batcher [N]       N defaults to 10000
#include "BenchWindow.h"
#include "core/InreListener.h"
#include "core/Linux/Gfx/GfxGlsl.h"
#include "core/NRE.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr double kSceneSeconds = 5.0;
constexpr int kStepX = 37;
constexpr int kStepY = 91;
constexpr float kDegreesPerSecond = 90.0f;
constexpr float kDegreesPerSprite = 0.5f;
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kDisc = 0xFFF0C040u; // A, B, G, R from the top byte: read as RGBA bytes
constexpr uint16_t kTexelOne = 0xFFFF;
constexpr int kShortIndexLimit = 65536;

using Clock = std::chrono::steady_clock;

struct Vertex {
    float x;
    float y;
    uint16_t u;
    uint16_t v;
    uint32_t colour;
};
static_assert(sizeof(Vertex) == 16);

constexpr const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 colour;
uniform vec2 scale;
out vec2 uv;
out vec4 tint;
void main()
{
    gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);
    uv = texCoord;
    tint = colour;
}
)";

constexpr const char* kFragmentSource = R"(#version 330 core
in vec2 uv;
in vec4 tint;
uniform sampler2D image;
out vec4 colour;
void main()
{
    colour = texture(image, uv) * tint;
}
)";

// The GL objects of one scene, made in the engine's context and deleted before it goes.
class CBatcher {
public:
    CBatcher(int count, int side) : count_(count), side_(side), vertices_(static_cast<size_t>(count) * 4) {}

    ~CBatcher()
    {
        glDeleteTextures(1, &texture_);
        glDeleteBuffers(1, &indices_);
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &array_);
        glDeleteProgram(program_);
    }

    bool Create()
    {
        std::string error;
        program_ = GfxLinkGlsl(kVertexSource, kFragmentSource, error);
        if (program_ == 0) {
            std::fprintf(stderr, "bench_batcher: %s\n", error.c_str());
            return false;
        }
        glUseProgram(program_);
        glUniform2f(glGetUniformLocation(program_, "scale"), 2.0f / kScreenWidth, -2.0f / kScreenHeight);
        glUniform1i(glGetUniformLocation(program_, "image"), 0);

        glGenVertexArrays(1, &array_);
        glBindVertexArray(array_);
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_UNSIGNED_SHORT, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, colour)));

        glGenBuffers(1, &indices_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
        // Short indices while they reach every vertex (10,000 sprites need 40,000).
        if (count_ * 4 <= kShortIndexLimit)
            UploadIndices<uint16_t>(GL_UNSIGNED_SHORT);
        else
            UploadIndices<uint32_t>(GL_UNSIGNED_INT);

        // An opaque disc on a transparent square, so blending has work to do.
        std::vector<uint32_t> pixels(static_cast<size_t>(side_) * side_);
        const float centre = static_cast<float>(side_) / 2.0f;
        for (int y = 0; y < side_; ++y) {
            for (int x = 0; x < side_; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - centre;
                const float dy = static_cast<float>(y) + 0.5f - centre;
                pixels[static_cast<size_t>(y) * side_ + x] = dx * dx + dy * dy <= centre * centre ? kDisc : 0u;
            }
        }
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side_, side_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return glGetError() == GL_NO_ERROR;
    }

    // The engine's own state may be bound in between: everything this draw uses is bound anew.
    void Draw(float angle)
    {
        const float half = static_cast<float>(side_) / 2.0f;
        for (int i = 0; i < count_; ++i) {
            const float x = static_cast<float>((i * kStepX) % kScreenWidth);
            const float y = static_cast<float>((i * kStepY) % kScreenHeight);
            const float turn = (angle + static_cast<float>(i) * kDegreesPerSprite) * kRadiansPerDegree;
            const float c = std::cos(turn) * half;
            const float s = std::sin(turn) * half;
            Vertex* v = &vertices_[static_cast<size_t>(i) * 4];
            v[0] = {x - c + s, y - s - c, 0, 0, kOpaqueWhite};
            v[1] = {x + c + s, y + s - c, kTexelOne, 0, kOpaqueWhite};
            v[2] = {x + c - s, y + s + c, kTexelOne, kTexelOne, kOpaqueWhite};
            v[3] = {x - c - s, y - s + c, 0, kTexelOne, kOpaqueWhite};
        }
        glUseProgram(program_);
        glBindVertexArray(array_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glBindSampler(0, 0);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, count_ * 6, indexType_, nullptr);
    }

private:
    template <typename Index>
    void UploadIndices(GLenum type)
    {
        std::vector<Index> quadIndices(static_cast<size_t>(count_) * 6);
        for (int q = 0; q < count_; ++q) {
            const Index base = static_cast<Index>(q * 4);
            const Index pattern[6] = {0, 1, 2, 2, 3, 0};
            for (int i = 0; i < 6; ++i)
                quadIndices[static_cast<size_t>(q) * 6 + i] = static_cast<Index>(base + pattern[i]);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * sizeof(Index)),
                     quadIndices.data(), GL_STATIC_DRAW);
        indexType_ = type;
    }

    int count_;
    int side_;
    std::vector<Vertex> vertices_;
    GLuint program_ = 0;
    GLuint array_ = 0;
    GLuint buffer_ = 0;
    GLuint indices_ = 0;
    GLuint texture_ = 0;
    GLenum indexType_ = GL_UNSIGNED_SHORT;
};

// The platform's frame loop around the batcher; the frame is the engine's (scene begin and
// present), its batch left empty. The engine's clear is not called: it would set the engine's
// matrices into whatever program is bound, here the batcher's.
class CBatcherScene : public InreListener {
public:
    CBatcherScene(NRE& nre, CBatcher& batcher, int count, int side)
        : nre_(nre), batcher_(batcher), count_(count), side_(side)
    {
    }

    bool FrameFunc() override
    {
        const Clock::time_point now = Clock::now();
        // The window's paint may draw before the first frame: counting starts here.
        if (!started_) {
            started_ = true;
            start_ = now;
            frames_ = 0;
        }
        angle_ += nre_.Timer_GetDelta() * kDegreesPerSecond;
        return std::chrono::duration<double>(now - start_).count() >= kSceneSeconds;
    }

    bool RenderFunc() override
    {
        if (!nre_.Gfx_BeginScene())
            return false;
        batcher_.Draw(angle_);
        nre_.Gfx_EndScene();
        ++frames_;
        return false;
    }

    void Report() const
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        std::printf("N=%d S=%d frames=%d fps=%.1f\n", count_, side_, frames_, frames_ / seconds);
        std::fflush(stdout);
    }

private:
    NRE& nre_;
    CBatcher& batcher_;
    int count_;
    int side_;
    float angle_ = 0.0f;
    bool started_ = false;
    int frames_ = 0;
    Clock::time_point start_;
};

bool RunScene(NRE& nre, int side, int count)
{
    CBatcher batcher(count, side);
    if (!batcher.Create())
        return false;
    CBatcherScene scene(nre, batcher, count, side);
    nre.System_SetStateListener(nreListenerState::Listener, &scene);
    nre.System_Start();
    nre.System_SetStateListener(nreListenerState::Listener, nullptr);
    scene.Report();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Its GL calls are made between the scene's begin and end, on the thread that holds the context.
    return RunSpriteSizes("bench_batcher", argc, argv, RunScene, true);
}
