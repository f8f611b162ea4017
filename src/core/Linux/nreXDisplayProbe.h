#pragma once

#include <functional>
#include <string>
#include <string_view>

// Runs `connect`, which opens the X display through Xlib (SDL's video start), and answers why the
// server turned it away, in the server's own words ("Authorization required, but no
// authorization protocol specified"); empty when `connect` answers true, when no server answered,
// or when the server is only full for the moment. Those may pass with another try; a refusal
// stands until the player changes something. Xlib writes the server's reason to standard error
// and nowhere else: standard error is read during the call, and whatever else was written there
// is written on afterwards.
std::string nreXServerRefusalDuring(const std::function<bool()>& connect);

// Whether a server's reason for turning a connection away passes by itself: too many clients
// for the moment, which a busy test server meets now and then.
bool nreIsPassingXRefusal(std::string_view reason);
