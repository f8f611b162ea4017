#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace ZAV::Test {

// The abstract local socket an X server of display `number` listens on, which xcb tries first:
// taken, the X library goes no further.
sockaddr_un XServerAddress(int number, socklen_t& length);

// Every stand-in X server of the tests listens here, as the server of the first display of the
// tests' own numbers that no process holds yet: the listening socket, with the display's name
// (":N") in `name`; -1 when none could be taken. The socket is the process's while it lives, so
// stand-ins of one run, and test programs run at the same time, never share a display.
int ListenAsXServer(std::string& name);

} // namespace ZAV::Test
