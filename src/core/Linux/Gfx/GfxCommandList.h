#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Calls recorded on one thread to be run later, in order, on another: each call is a callable
// object stored with its captured values (and, for some, a copy of a block of bytes) in blocks
// that are kept from one use to the next, so recording a frame allocates nothing once the
// blocks have grown to a frame's size. Entries never move once written, so callables of any type
// (strings included) are stored as they are.
class GfxCommandList {
public:
    GfxCommandList() = default;
    GfxCommandList(const GfxCommandList&) = delete;
    GfxCommandList& operator=(const GfxCommandList&) = delete;
    ~GfxCommandList() { Clear(); }

    // Records call(), to be run by RunAll.
    template <class F>
    void Add(F&& call)
    {
        using Call = std::decay_t<F>;
        static_assert(alignof(Call) <= Alignment,
                      "a recorded call needs a stricter alignment than the list gives");
        void* at = Reserve(RoundUp(sizeof(Header)) + RoundUp(sizeof(Call)), &RunCall<Call>, &DropCall<Call>);
        new (Payload(at)) Call(std::forward<F>(call));
    }

    // Records call(bytes), where bytes is a copy of the size bytes at data made now.
    template <class F>
    void AddWithBytes(F&& call, const void* data, std::size_t size)
    {
        using Call = std::decay_t<F>;
        static_assert(alignof(Call) <= Alignment,
                      "a recorded call needs a stricter alignment than the list gives");
        void* at = Reserve(RoundUp(sizeof(Header)) + RoundUp(sizeof(Call)) + RoundUp(size),
                           &RunCallWithBytes<Call>, &DropCall<Call>);
        auto* stored = new (Payload(at)) Call(std::forward<F>(call));
        if (size > 0)
            std::memcpy(BytesAfter(stored), data, size);
    }

    bool Empty() const { return count_ == 0; }
    std::size_t Count() const { return count_; }

    // Runs every call in the order recorded and empties the list. A call that throws is passed
    // to onError with the exception; the rest still run.
    template <class OnError>
    void RunAll(OnError&& onError)
    {
        ForEach([&](Header& header, void* payload) {
            try {
                header.run(payload);
            } catch (...) {
                onError(std::current_exception());
            }
            header.drop(payload);
        });
        Reset();
    }

    // Forgets every call without running it.
    void Clear()
    {
        ForEach([](Header& header, void* payload) { header.drop(payload); });
        Reset();
    }

private:
    static constexpr std::size_t Alignment = alignof(std::max_align_t);
    static constexpr std::size_t BlockSize = 256 * 1024;

    struct Header {
        void (*run)(void* payload);
        void (*drop)(void* payload);
        std::size_t size; // of the whole entry
    };

    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0; // allocated
        std::size_t used = 0;
    };

    static constexpr std::size_t RoundUp(std::size_t n) { return (n + Alignment - 1) / Alignment * Alignment; }
    static void* Payload(void* entry) { return static_cast<std::byte*>(entry) + RoundUp(sizeof(Header)); }
    template <class Call>
    static std::byte* BytesAfter(Call* call)
    {
        return reinterpret_cast<std::byte*>(call) + RoundUp(sizeof(Call));
    }

    template <class Call>
    static void RunCall(void* payload)
    {
        (*static_cast<Call*>(payload))();
    }
    template <class Call>
    static void RunCallWithBytes(void* payload)
    {
        auto* call = static_cast<Call*>(payload);
        (*call)(static_cast<const std::byte*>(BytesAfter(call)));
    }
    template <class Call>
    static void DropCall(void* payload)
    {
        static_cast<Call*>(payload)->~Call();
    }

    void* Reserve(std::size_t size, void (*run)(void*), void (*drop)(void*));

    template <class Visit>
    void ForEach(Visit&& visit)
    {
        for (std::size_t b = 0; b <= current_ && b < blocks_.size(); ++b) {
            Block& block = blocks_[b];
            for (std::size_t offset = 0; offset < block.used;) {
                auto* header = reinterpret_cast<Header*>(block.bytes.get() + offset);
                offset += header->size;
                visit(*header, Payload(header));
            }
        }
    }

    void Reset();

    std::vector<Block> blocks_;
    std::size_t current_ = 0; // the block being filled
    std::size_t count_ = 0;
};
