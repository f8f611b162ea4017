#pragma once

#include <string>
#include <string_view>

// Why the X server of the display turns this program's connections away, in the server's own
// words ("Authorization required, but no authorization protocol specified"); empty when a
// connection opens, when no server answers, or when the server is only full for the moment.
// Those may pass with another try; a refusal stands until the player changes something.
std::string nreXServerRefusal(const char* display);

// Whether a server's reason for turning a connection away passes by itself: too many clients
// for the moment, which a busy test server meets now and then.
bool nreIsPassingXRefusal(std::string_view reason);
