/*
 * Relays X connections so a test can cut them at one chosen moment. The constructor takes a
 * listening display and starts a thread running Pass, which polls a stop pipe, the listener and
 * both ends of every accepted connection. Each client gets its own connection to the real server,
 * and bytes are copied from whichever end is ready to the other. Peers that are children of this
 * process are marked as the game's; once the first of them sends after the second was answered,
 * every connection closes and cut_ is set.
 */
#include "XConnectionCutter.h"

#include "support/XServerSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ZAV::Test {

namespace {

// Upper bound of one read; a larger message simply takes several turns of the loop.
constexpr std::size_t kPassChunk = 64 * 1024;

// Returns a descriptor connected to that display's socket, or -1; a socket whose connect fails is
// closed so nothing leaks.
int ConnectToXServer(int number)
{
    socklen_t length = 0;
    const sockaddr_un address = XServerAddress(number, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The parent of the process at the other end of a local socket; -1 when unknown.
pid_t PeerParent(int fd)
{
    ucred peer = {};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return -1;
    // SO_PEERCRED gives the peer's pid, and its stat line in /proc holds the parent pid as the
    // fourth field.
    std::ifstream stat("/proc/" + std::to_string(peer.pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid ...": the name may hold spaces and parentheses of its own.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    char state = 0;
    long parent = -1;
    std::istringstream rest(line.substr(close + 1));
    // After the last ')' come the one-letter state and then the parent pid, so ") S 4711 ..."
    // gives 4711.
    rest >> state >> parent;
    return static_cast<pid_t>(parent);
}

bool WriteAllTo(int fd, const char* bytes, std::size_t size)
{
    // Loops because write may take only part of the buffer; EINTR retries, while an error or a
    // zero-byte write reports failure.
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The number after the last colon: ":1" gives 1 and "host:12.0" gives 12, since stoi stops at the
// dot; no colon, or nothing numeric after it, gives -1.
int DisplayNumber(const std::string& display)
{
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return -1;
    try {
        return std::stoi(display.substr(colon + 1));
    } catch (const std::exception&) {
        return -1;
    }
}

// One relayed pair: client is the accepted end, server the end connected to the real X server.
struct SPassedConnection {
    int client = -1;
    int server = -1;
    bool game = false;
    bool answered = false; // the server has sent something on it
};

} // namespace

CXConnectionCutter::CXConnectionCutter(const std::string& serverDisplay)
    : serverNumber_(DisplayNumber(serverDisplay))
{
    // On a bad display or a failed pipe, listening_ stays -1 and no thread starts.
    if (serverNumber_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
        return;
    listening_ = ListenAsXServer(name_);
    if (listening_ >= 0)
        passing_ = std::thread([this] { Pass(); });
}

CXConnectionCutter::~CXConnectionCutter()
{
    // One byte on the pipe wakes the poll in Pass, which closes its connections and returns; the
    // join comes before closing descriptors the thread still polls.
    if (passing_.joinable()) {
        const char stop = 0;
        WriteAllTo(stop_[1], &stop, 1);
        passing_.join();
    }
    for (const int fd : {listening_, stop_[0], stop_[1]})
        if (fd >= 0)
            ::close(fd);
}

void CXConnectionCutter::Pass()
{
    std::vector<SPassedConnection> connections;
    std::vector<char> chunk(kPassChunk);
    const pid_t self = ::getpid();
    const auto closeAll = [&connections] {
        for (SPassedConnection& connection : connections) {
            ::close(connection.client);
            ::close(connection.server);
        }
        connections.clear();
    };
    for (;;) {
        // Rebuilt each turn: slot 0 is the stop pipe, slot 1 the listener, then connection i's
        // client at 2+2i and its server at 3+2i.
        std::vector<pollfd> watched{{stop_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
        for (const SPassedConnection& connection : connections) {
            watched.push_back({connection.client, POLLIN, 0});
            watched.push_back({connection.server, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // A stop wins over any pending traffic or accept.
        if (watched[0].revents != 0)
            break;
        if (watched[1].revents != 0) {
            const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            // After the cut no server connection is made, so the accepted client is closed at
            // once.
            const int server = client >= 0 && !cut_ ? ConnectToXServer(serverNumber_) : -1;
            if (server >= 0)
                connections.push_back({client, server, PeerParent(client) == self, false});
            else if (client >= 0)
                ::close(client);
            // Back to poll so the new pair is watched; descriptors still ready show up again next
            // turn.
            continue;
        }
        // The game's connections in the order they came: SDL's first and second.
        std::vector<const SPassedConnection*> game;
        for (const SPassedConnection& connection : connections)
            if (connection.game)
                game.push_back(&connection);
        bool broken = false;
        for (std::size_t index = 0; index < connections.size() && !broken; ++index) {
            SPassedConnection& connection = connections[index];
            for (const bool fromClient : {true, false}) {
                const pollfd& state = watched[2 + 2 * index + (fromClient ? 0 : 1)];
                if (state.revents == 0)
                    continue;
                const int from = fromClient ? connection.client : connection.server;
                const int to = fromClient ? connection.server : connection.client;
                // Checked before reading, so the request that meets the condition is never
                // forwarded; closeAll closes every pair, not only the game's.
                if (fromClient && game.size() >= 2 && &connection == game[0] && game[1]->answered) {
                    cut_ = true;
                    closeAll();
                    broken = true;
                    break;
                }
                const ssize_t length = ::read(from, chunk.data(), chunk.size());
                // A read of 0 means that end closed; either failure drops the pair, and since
                // erase shifts the indices the walk stops and watched is rebuilt.
                if (length <= 0 || !WriteAllTo(to, chunk.data(), static_cast<std::size_t>(length))) {
                    ::close(connection.client);
                    ::close(connection.server);
                    connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(index));
                    broken = true;
                    break;
                }
                // Set only once the server's bytes have reached the client.
                if (!fromClient)
                    connection.answered = true;
            }
        }
    }
    // Reached on a stop or on a poll error other than EINTR.
    closeAll();
}

} // namespace ZAV::Test
