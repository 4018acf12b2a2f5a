#include "window/linestore.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

namespace korvane {

namespace {

// The first index and the first list of blocks hold this many.
constexpr std::size_t kFirstRing = 8;

}  // namespace

template <typename T> bool LineStore::Ring<T>::pushBack(T value)
{
    bool allocated = false;
    if (size_ == capacity_) {
        resize(std::max(kFirstRing, capacity_ + capacity_ / 2));
        allocated = true;
    }
    ++size_;
    back() = std::move(value);
    return allocated;
}

template <typename T> bool LineStore::Ring<T>::popFront()
{
    slots_[head_] = T{};
    head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
    --size_;
    // One that held many and now holds few (a view whose cap went down, the
    // reference lines over a cap trimmed) gives the room back.
    if (capacity_ > 4 * kFirstRing && size_ < capacity_ / 4) {
        resize(std::max(kFirstRing, 2 * size_));
        return true;
    }
    return false;
}

template <typename T> void LineStore::Ring<T>::resize(std::size_t capacity)
{
    auto slots = std::make_unique<T[]>(capacity);
    for (std::size_t i = 0; i < size_; ++i)
        slots[i] = std::move((*this)[i]);
    slots_ = std::move(slots);
    capacity_ = capacity;
    head_ = 0;
}

LineStore::LineStore(LineStore&& other) noexcept { *this = std::move(other); }

LineStore& LineStore::operator=(LineStore&& other) noexcept
{
    if (this == &other)
        return *this;
    index_ = std::move(other.index_);
    blocks_ = std::move(other.blocks_);
    kept_ = std::exchange(other.kept_, Block{});
    firstBlock_ = std::exchange(other.firstBlock_, 0);
    textBytes_ = std::exchange(other.textBytes_, 0);
    allocations_ = std::exchange(other.allocations_, 0);
    return *this;
}

std::size_t LineStore::heldBytes() const
{
    std::size_t bytes = kept_.capacity + index_.capacity() * sizeof(Entry) + blocks_.capacity() * sizeof(Block);
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        bytes += blocks_[i].capacity;
    return bytes;
}

LineStore::Block LineStore::takeBlock(std::size_t bytes, std::size_t capacity)
{
    // A kept block smaller than a new one would be is left from when the
    // store held less: it goes, so that a full store settles on blocks of one
    // size, which it then lets go of and takes again in turn.
    if (kept_.bytes && kept_.capacity < blockCapacity())
        kept_ = Block{};
    if (kept_.bytes && kept_.capacity >= bytes) {
        Block b = std::move(kept_);
        kept_ = Block{};
        b.used = 0;
        return b;
    }
    Block b;
    b.bytes = std::make_unique_for_overwrite<char[]>(capacity);
    b.capacity = static_cast<std::uint32_t>(capacity);
    count(true);
    return b;
}

void LineStore::release(Block block)
{
    // A block of a text of its own is not kept: its size is that text's.
    if (block.capacity > kBlock)
        return;
    if (!kept_.bytes || kept_.capacity < block.capacity)
        kept_ = std::move(block);
}

void LineStore::pushBack(std::string_view text)
{
    assert(text.size() <= kMaxTextBytes);
    const std::size_t n = text.size();
    // A block of one long text takes no other, so offsets stay within kBlock.
    const bool fits =
        blocks_.size() > 0 && blocks_.back().capacity <= kBlock && blocks_.back().used + n <= blocks_.back().capacity;
    if (!fits)
        count(blocks_.pushBack(takeBlock(n, std::max(blockCapacity(), n))));
    Block& b = blocks_.back();
    if (n > 0)
        std::memcpy(b.bytes.get() + b.used, text.data(), n);
    const auto last = static_cast<std::uint32_t>(firstBlock_ + blocks_.size() - 1);
    count(index_.pushBack(Entry{last, b.used, static_cast<std::uint32_t>(n)}));
    b.used += static_cast<std::uint32_t>(n);
    textBytes_ += n;
}

void LineStore::popFront()
{
    assert(!empty());
    textBytes_ -= index_.front().size;
    count(index_.popFront());
    if (empty()) {
        // Nothing held: the last block is written again from its start,
        // unless it was one long text's.
        const bool keepLast = blocks_.back().capacity <= kBlock;
        while (blocks_.size() > (keepLast ? 1 : 0)) {
            release(std::move(blocks_.front()));
            count(blocks_.popFront());
            ++firstBlock_;
        }
        if (keepLast)
            blocks_.front().used = 0;
        return;
    }
    // The blocks before the one of the first text hold only gone texts.
    while (firstBlock_ != index_.front().block) {
        release(std::move(blocks_.front()));
        count(blocks_.popFront());
        ++firstBlock_;
    }
}

void LineStore::extendBack(std::string_view more)
{
    assert(!empty());
    Entry& e = index_.back();
    Block& b = blocks_.back();
    const std::size_t size = e.size + more.size();
    assert(size <= kMaxTextBytes);
    textBytes_ += more.size();
    // The last text is the last one written to the last block.
    assert(e.block == static_cast<std::uint32_t>(firstBlock_ + blocks_.size() - 1) &&
           std::uint32_t{e.offset} + e.size == b.used);
    // A block of one long text has room only for that text to grow.
    if (b.used + more.size() <= b.capacity) {
        if (!more.empty())
            std::memcpy(b.bytes.get() + b.used, more.data(), more.size());
        b.used += static_cast<std::uint32_t>(more.size());
        e.size = static_cast<std::uint32_t>(size);
        return;
    }
    // Room to grow again: a text completed in many small pieces is not
    // copied for each of them.
    const std::size_t doubled = std::max(blockCapacity(), std::bit_ceil(size));
    Block fresh = takeBlock(size, size <= kBlock ? std::min(doubled, kBlock) : std::min(doubled, kMaxTextBytes));
    std::memcpy(fresh.bytes.get(), b.bytes.get() + e.offset, e.size);
    std::memcpy(fresh.bytes.get() + e.size, more.data(), more.size());
    fresh.used = static_cast<std::uint32_t>(size);
    if (e.offset == 0) {
        // The text is the only one of its block with bytes (texts before it
        // there are empty): the block itself is replaced.
        std::swap(b, fresh);
        release(std::move(fresh));
    } else {
        count(blocks_.pushBack(std::move(fresh)));
        e.block = static_cast<std::uint32_t>(firstBlock_ + blocks_.size() - 1);
    }
    e.offset = 0;
    e.size = static_cast<std::uint32_t>(size);
}

}  // namespace korvane
