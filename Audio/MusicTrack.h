#pragma once

#include "Audio/Track.h"

namespace ZAV {

// A music track: fades on by default, loops while played on its own, and can tell the audio
// manager once when it comes to its end.
class CMusicTrack : public CTrack {
public:
    CMusicTrack(std::string name, std::unique_ptr<CMusicStream> music, std::unique_ptr<sf::InputStream> dataSource,
                const SAudioChannel& channel);

    void Play() override;
    void Stop() override;
    void Update(float dt) override;

    bool GetNotifyOnEnd() const { return notifyOnEnd_; }
    void SetNotifyOnEnd(bool notify) { notifyOnEnd_ = notify; }
    // True once after an update found the track ended while its end was awaited. The manager
    // asks after its pass over the tracks and only then calls the scripts.
    bool TakeEndNotice();

private:
    bool notifyOnEnd_ = false;
    bool ended_ = false;
};

} // namespace ZAV
