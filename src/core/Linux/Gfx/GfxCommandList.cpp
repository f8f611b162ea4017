#include "core/Linux/Gfx/GfxCommandList.h"

#include <algorithm>

void* GfxCommandList::Reserve(std::size_t size, void (*run)(void*), void (*drop)(void*))
{
    if (blocks_.empty())
        blocks_.emplace_back();
    // An entry never spans two blocks: one that does not fit starts the next (a block of its
    // own size when it is larger than a block).
    while (blocks_[current_].used + size > blocks_[current_].size) {
        Block& block = blocks_[current_];
        if (block.used == 0 && block.size < size) {
            block.size = std::max(BlockSize, size);
            block.bytes.reset(new std::byte[block.size]);
            break;
        }
        if (++current_ == blocks_.size())
            blocks_.emplace_back();
    }
    Block& block = blocks_[current_];
    std::byte* at = block.bytes.get() + block.used;
    block.used += size;
    ++count_;
    new (at) Header{run, drop, size};
    return at;
}

void GfxCommandList::Reset()
{
    for (Block& block : blocks_)
        block.used = 0;
    current_ = 0;
    count_ = 0;
}
