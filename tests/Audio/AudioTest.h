/*
 * Fixture shared by the audio tests: makes a temporary folder current, writes three generated
 * tones under sounds/, then creates the platform instance and the audio manager. Teardown frees
 * the manager before the platform and restores the previous folder.
 */
#pragma once

#include "Audio/AudioManager.h"
#include "core/NRE.h"
#include "core/NRE_Instance.h"
#include "support/AudioTesting.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace ZAV::Test {

// A program folder (also the current folder) with the generated tones under "sounds/", the
// platform instance over it, the engine link and the audio manager.
class AudioTest : public testing::Test {
protected:
    AudioTest() : previousFolder_(FS::GetCurrentPath())
    {
        FS::SetCurrentPath(folder_.Path());
        for (const char* name : {"tone440.ogg", "tone660.ogg", "tone880short.ogg"})
            folder_.Write(std::string("sounds/") + name, AudioFixture(name));
        // log_ is built before this body runs, so messages the manager logs while being created,
        // such as the no-device warning, are captured.
        nre_ = NRE_Create();
        manager_ = std::make_unique<CAudioManager>();
    }
    ~AudioTest() override
    {
        manager_.reset();
        nre_->System_Release();
        FS::SetCurrentPath(previousFolder_);
    }

    CAudioManager& Manager() { return *manager_; }
    bool HasDevice() const { return manager_->IsDevicePresent(); }

    CTempFolder folder_;
    boost::filesystem::path previousFolder_;
    CHeadlessPlatform platform_{folder_.Path()};
    NRE* nre_ = nullptr;
    CLogCapture log_;
    CTestAudioEngineLink link_;
    std::unique_ptr<CAudioManager> manager_;
};

} // namespace ZAV::Test

// The do-while makes the macro one statement, and GTEST_SKIP returns from the test body using it.
#define ZAV_REQUIRE_AUDIO_DEVICE() \
    do { \
        if (!HasDevice()) \
            GTEST_SKIP() << "no audio device"; \
    } while (false)
