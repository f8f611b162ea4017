#pragma once

#include <cstdint>
#include <string>

namespace clipplayer {

// Where a clip reads its file from. A clip owns its source and reads it from the worker thread
// that serves the clip at the moment (one thread at a time), so a source needs no locks.
class DataSource {
public:
    virtual ~DataSource() = default;
    // The container of the data, named from its first bytes: "Theora" for an Ogg stream; clips are
    // made only from sources whose format has a decoder.
    virtual std::string getFormatName() = 0;
    virtual std::int64_t getSize() = 0;
    virtual std::int64_t getPosition() = 0;
    // Up to `count` bytes; the number read, 0 at the end.
    virtual int read(void* buffer, int count) = 0;
    virtual void seek(std::int64_t position) = 0;
    // What the source is, for the host's own messages.
    virtual std::string toString() = 0;
    // The clip's name in its log lines and getName: the file's path where the source reads one.
    virtual std::string getName() { return toString(); }
};

} // namespace clipplayer
