#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ranges>
#include <string_view>
#include <utility>

namespace korvane {

// The texts of one view, oldest first, packed into blocks of bytes with 8
// bytes of index a text. Held as a std::string each, a text would cost its
// bytes and about 60 more (the string, the allocator's header and rounding,
// the slot of the container), which a view of thousands of spot lines of 75
// bytes pays for each of them.
//
// Texts are added at the end and removed from the front; a block is let go
// once all its texts are gone, and one such block is kept to be written
// again, so a full view that takes one text for each it loses allocates
// nothing (with lines of varying length, a block now and then). Blocks are
// of one size, kBlock, in every view (those of a view holding less than
// kSmallBlock are that small): blocks one view lets go of serve the next
// that grows, and the allocator's memory does not break up into pieces of
// many sizes, which blocks growing with the view did measurably. A text
// longer than kBlock gets a block of its own.
//
// The texts are handed out as string_views into the blocks. One stays valid
// while its text is held and not extended: adding texts never moves one,
// removing texts frees only the blocks of texts gone.
class LineStore {
public:
    // The longest text the store holds.
    static constexpr std::size_t kMaxTextBytes = (std::size_t{1} << 17) - 1;
    static constexpr std::size_t kBlock = 4096;
    static constexpr std::size_t kSmallBlock = 512;

    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::string_view;
        using pointer = void;

        const_iterator() = default;
        std::string_view operator*() const { return (*store_)[i_]; }
        std::string_view operator[](difference_type n) const { return (*store_)[static_cast<std::size_t>(at(n))]; }
        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --*this;
            return before;
        }
        const_iterator& operator+=(difference_type n)
        {
            i_ = static_cast<std::size_t>(at(n));
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        friend class LineStore;
        const_iterator(const LineStore* store, std::size_t i) : store_(store), i_(i) {}
        difference_type at(difference_type n) const { return static_cast<difference_type>(i_) + n; }
        const LineStore* store_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using value_type = std::string_view;
    using size_type = std::size_t;

    LineStore() = default;
    // A copy of a view's texts is a container of strings; a store is never
    // copied by accident.
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;
    // What a store held moves with it; the store moved from is empty.
    LineStore(LineStore&& other) noexcept;
    LineStore& operator=(LineStore&& other) noexcept;

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.size() == 0; }
    std::string_view operator[](std::size_t i) const { return textOf(index_[i]); }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    // Adds a text of at most kMaxTextBytes at the end.
    void pushBack(std::string_view text);
    // Removes the first text; the store must not be empty.
    void popFront();
    // Extends the last text by more (the result at most kMaxTextBytes), in
    // place while its block has room, else in a block it moves to. The store
    // must not be empty.
    void extendBack(std::string_view more);

    // The bytes of the texts held.
    std::size_t textBytes() const { return textBytes_; }
    // The bytes of the blocks and of the index held, the kept block included.
    std::size_t heldBytes() const;
    // How many blocks the store holds now, the kept one not counted.
    std::size_t blockCount() const { return blocks_.size(); }
    // How many times the store ever allocated (a block or a larger index).
    std::uint64_t allocations() const { return allocations_; }

    // Texts are compared with any container of text.
    template <typename Texts>
    requires std::ranges::input_range<const Texts&> &&
        std::convertible_to<std::ranges::range_reference_t<const Texts&>, std::string_view>
    friend bool operator==(const LineStore& store, const Texts& texts)
    {
        auto it = std::ranges::begin(texts);
        const auto end = std::ranges::end(texts);
        for (std::string_view held : store) {
            if (it == end || held != std::string_view(*it))
                return false;
            ++it;
        }
        return it == end;
    }

private:
    // Where a text is: its block by sequence number (the first block held is
    // firstBlock_), and its place in that block. Blocks of more than kBlock
    // bytes hold one text at 0, so an offset is at most kBlock.
    struct Entry {
        std::uint32_t block;
        std::uint32_t offset : 15;
        std::uint32_t size : 17;
    };
    static_assert(kBlock < (1 << 15) && kMaxTextBytes < (1 << 17));
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };

    // A queue in one allocation, used round: no allocation while it holds
    // no more than it ever held.
    template <typename T> class Ring {
    public:
        Ring() = default;
        Ring(Ring&& other) noexcept { *this = std::move(other); }
        Ring& operator=(Ring&& other) noexcept
        {
            slots_ = std::move(other.slots_);
            capacity_ = std::exchange(other.capacity_, 0);
            head_ = std::exchange(other.head_, 0);
            size_ = std::exchange(other.size_, 0);
            return *this;
        }
        std::size_t size() const { return size_; }
        std::size_t capacity() const { return capacity_; }
        T& operator[](std::size_t i) { return slots_[slot(i)]; }
        const T& operator[](std::size_t i) const { return slots_[slot(i)]; }
        T& front() { return slots_[head_]; }
        T& back() { return (*this)[size_ - 1]; }
        // Gives whether it allocated.
        bool pushBack(T value);
        bool popFront();

    private:
        std::size_t slot(std::size_t i) const
        {
            const std::size_t s = head_ + i;
            return s >= capacity_ ? s - capacity_ : s;
        }
        void resize(std::size_t capacity);
        std::unique_ptr<T[]> slots_;
        std::size_t capacity_ = 0;
        std::size_t head_ = 0;
        std::size_t size_ = 0;
    };

    std::string_view textOf(const Entry& e) const
    {
        const Block& b = blocks_[static_cast<std::uint32_t>(e.block - firstBlock_)];
        return {b.bytes.get() + e.offset, e.size};
    }
    // The capacity of a new block for texts up to its size.
    std::size_t blockCapacity() const { return textBytes_ < kSmallBlock ? kSmallBlock : kBlock; }
    // A block with room for `bytes`: the kept one when it is large enough,
    // else a new one of `capacity`.
    Block takeBlock(std::size_t bytes, std::size_t capacity);
    // A block no longer needed: kept for the next takeBlock, or freed.
    void release(Block block);
    void count(bool allocated) { allocations_ += allocated ? 1 : 0; }

    Ring<Entry> index_;
    Ring<Block> blocks_;
    Block kept_;
    std::uint32_t firstBlock_ = 0;
    std::size_t textBytes_ = 0;
    std::uint64_t allocations_ = 0;
};

}  // namespace korvane
