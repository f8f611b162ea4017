#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace ZAV::Test {

// The abstract local socket an X server of display `number` listens on, which xcb tries first:
// taken, the X library goes no further.
sockaddr_un XServerAddress(int number, socklen_t& length);

// Listens where the X server of the first free display of `count` from `first` would: the
// listening socket, with the display's name (":N") in `name`; -1 when none could be taken.
int ListenAsXServer(int first, int count, std::string& name);

} // namespace ZAV::Test
