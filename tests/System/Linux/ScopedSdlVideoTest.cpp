#include "System/Linux/ScopedSdlVideo.h"
#include "support/TestDisplay.h"
#include <gtest/gtest.h>
#include <SDL.h>
#include <memory>

namespace {

using ZAV::System::CScopedSdlVideo;

bool GraphicsLibraryLoaded()
{
    return SDL_GL_GetProcAddress("glClear") != nullptr;
}

// The start-up's hold on SDL's video loads the window's graphics library ahead of the window: the
// window finds it loaded, the hold's end leaves the window its own use of it, and the library
// goes with its last user.
TEST(ScopedSdlVideo, TheGraphicsLibraryLoadedAheadStaysWithTheWindowUntilItsLastUserGoes)
{
    ZAV_REQUIRE_VIDEO();
    ASSERT_FALSE(GraphicsLibraryLoaded());
    auto video = std::make_unique<CScopedSdlVideo>();
    ASSERT_TRUE(video->IsReady());
    video->LoadGraphicsLibrary();
    video->LoadGraphicsLibrary(); // once is enough
    EXPECT_TRUE(GraphicsLibraryLoaded());

    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    video.reset();
    EXPECT_TRUE(GraphicsLibraryLoaded()) << "the hold's end took the library from under the window";
    SDL_DestroyWindow(window);
    EXPECT_FALSE(GraphicsLibraryLoaded()) << "the library outlived its last user";
}

// A hold that loaded the library and ends before any window was made leaves nothing behind.
TEST(ScopedSdlVideo, AHoldThatEndsBeforeTheWindowUnloadsTheLibrary)
{
    ZAV_REQUIRE_VIDEO();
    {
        CScopedSdlVideo video;
        video.LoadGraphicsLibrary();
        EXPECT_TRUE(GraphicsLibraryLoaded());
    }
    EXPECT_FALSE(GraphicsLibraryLoaded());
}

} // namespace
