// value: the dynamic value of settings, JSON and YAML (null, bool, numbers, strings, arrays, objects).
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/substring.h"

// Blocks taken from chunks are poisoned while unused, so that the address sanitizer sees a
// stray use as it would on the heap.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VALUE_BLOCKS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VALUE_BLOCKS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VALUE_BLOCKS_POISON(p, n) ((void)(p), (void)(n))
#define VALUE_BLOCKS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

class byte_reader;
class byte_writer;
struct positioned_string;

// The kind numbers are stored in the binary form; never renumber them.
enum value_kind : int32_t {
    kind_null = 0,
    kind_int = 1,
    kind_bool = 2,
    kind_double = 3,
    kind_string = 4,
    kind_array = 5,
    kind_object = 6,
};

// Where the blocks of values come from. While a value_block_scope lives on a thread (a reader
// building a whole document), the small blocks that thread's values take are cut in turn from
// large chunks, and a chunk goes once the last of its blocks has gone: reading allocates by moving
// a pointer and the tree frees without a heap call per block. Otherwise blocks come from the heap.
// Each block's owner remembers which kind it holds; blocks may be released on any thread.
namespace value_blocks {
constexpr size_t chunk_size = 64 * 1024;
constexpr size_t largest_pooled = 4096;

struct thread_pool {
    char* next = nullptr;
    char* end = nullptr;
    int64_t handed = 0;  // blocks cut from the current chunk
    int depth = 0;       // live scopes
};
extern constinit thread_local thread_pool pool;

// A chunk starts with its count of live blocks. While it is a thread's current chunk the count
// carries a bias far above any number of blocks, so that blocks released meanwhile (on any
// thread) never bring it to zero; retiring the chunk trades the bias for the blocks handed out.
struct chunk_header {
    std::atomic<int64_t> live;
};

// A new chunk, then the block from it (bytes a multiple of 8).
void* allocate_from_new_chunk(size_t bytes);
void free_chunk(chunk_header* c) noexcept;
// The current chunk's blocks are all handed out: it goes with its last block.
void retire_chunk() noexcept;
// The chunks alive in the process, for tests.
size_t live_chunks() noexcept;

inline void* allocate(size_t bytes, bool& pooled) {
    if (pool.depth && bytes <= largest_pooled) {
        pooled = true;
        size_t n = (bytes + 7) & ~size_t(7);
        if (size_t(pool.end - pool.next) < n) return allocate_from_new_chunk(n);
        void* block = pool.next;
        pool.next += n;
        ++pool.handed;
        VALUE_BLOCKS_UNPOISON(block, n);
        return block;
    }
    pooled = false;
    return ::operator new(bytes);
}

inline void release(void* block, size_t bytes, bool pooled) noexcept {
    if (!pooled) return ::operator delete(block);
    VALUE_BLOCKS_POISON(block, (bytes + 7) & ~size_t(7));
    auto* c = reinterpret_cast<chunk_header*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(chunk_size - 1));
    if (c->live.fetch_sub(1, std::memory_order_acq_rel) == 1) free_chunk(c);
}
}  // namespace value_blocks

// While it lives, the values this thread builds take their small blocks from chunks. Scopes nest.
class value_block_scope {
public:
    value_block_scope() noexcept { ++value_blocks::pool.depth; }
    ~value_block_scope() {
        if (--value_blocks::pool.depth == 0) value_blocks::retire_chunk();
    }
    value_block_scope(const value_block_scope&) = delete;
    value_block_scope& operator=(const value_block_scope&) = delete;
};

// The text of a string value or of a member's key in 16 bytes: up to 15 bytes inline, a longer
// text in one heap block of its exact size. It reads like a std::string and converts to one (and
// to std::string_view); the text is always followed by a NUL.
class value_string {
public:
    using value_type = char;
    using size_type = size_t;
    using const_iterator = const char*;
    using iterator = char*;
    static constexpr size_t npos = std::string::npos;
    static constexpr size_t max_inline = 15;

    value_string() noexcept { set_inline_size(0); }
    value_string(const char* s) : value_string(std::string_view(s)) {}
    value_string(const char* s, size_t n) { init(s, n); }
    value_string(std::string_view s) { init(s.data(), s.size()); }
    value_string(const std::string& s) { init(s.data(), s.size()); }
    value_string(substring s) { init(s.data(), s.size()); }
    value_string(const value_string& other) { init(other.data(), other.size()); }
    value_string(value_string&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.set_inline_size(0);
    }
    value_string& operator=(const value_string& other) {
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }
    value_string& operator=(value_string&& other) noexcept {
        if (this == &other) return *this;
        release();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.set_inline_size(0);
        return *this;
    }
    value_string& operator=(std::string_view s) { return assign(s.data(), s.size()); }
    value_string& operator=(const std::string& s) { return assign(s.data(), s.size()); }
    value_string& operator=(const char* s) { return *this = std::string_view(s); }
    value_string& operator=(char c) { return assign(&c, 1); }
    ~value_string() { release(); }

    const char* data() const noexcept { return on_heap() ? heap_data() : reinterpret_cast<const char*>(bytes_); }
    char* data() noexcept { return on_heap() ? heap_data() : reinterpret_cast<char*>(bytes_); }
    const char* c_str() const noexcept { return data(); }
    size_t size() const noexcept { return on_heap() ? load32(8) : max_inline - bytes_[15]; }
    size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    size_t capacity() const noexcept { return on_heap() ? load32(12) & ~(heap_flag | pooled_flag) : max_inline; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    const char* cbegin() const noexcept { return begin(); }
    const char* cend() const noexcept { return end(); }
    char* begin() noexcept { return data(); }
    char* end() noexcept { return data() + size(); }
    std::reverse_iterator<const char*> rbegin() const noexcept { return std::reverse_iterator<const char*>(end()); }
    std::reverse_iterator<const char*> rend() const noexcept { return std::reverse_iterator<const char*>(begin()); }
    const char& operator[](size_t i) const noexcept { return data()[i]; }
    char& operator[](size_t i) noexcept { return data()[i]; }
    const char& front() const noexcept { return data()[0]; }
    const char& back() const noexcept { return data()[size() - 1]; }
    const char& at(size_t i) const {
        if (i >= size()) throw std::out_of_range("value_string::at");
        return data()[i];
    }

    std::string_view view() const noexcept { return {data(), size()}; }
    std::string str() const { return std::string(data(), size()); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return str(); }
    operator substring() const noexcept { return substring(data(), data() + size()); }

    value_string& assign(const char* s, size_t n);
    value_string& assign(std::string_view s) { return assign(s.data(), s.size()); }
    value_string& append(const char* s, size_t n);
    value_string& append(std::string_view s) { return append(s.data(), s.size()); }
    value_string& append(size_t n, char c);
    value_string& operator+=(std::string_view s) { return append(s.data(), s.size()); }
    value_string& operator+=(const std::string& s) { return append(s.data(), s.size()); }
    value_string& operator+=(const char* s) { return append(std::string_view(s)); }
    value_string& operator+=(char c) { return append(&c, 1); }
    void push_back(char c) { append(&c, 1); }
    void pop_back() noexcept { set_size(size() - 1); }
    void clear() noexcept { set_size(0); }
    void reserve(size_t n);
    void resize(size_t n, char c = '\0');
    void swap(value_string& other) noexcept {
        alignas(8) unsigned char t[16];
        std::memcpy(t, bytes_, 16);
        std::memcpy(bytes_, other.bytes_, 16);
        std::memcpy(other.bytes_, t, 16);
    }

    // The searches and pieces of std::string, over the same bytes.
    size_t find(std::string_view s, size_t pos = 0) const noexcept { return view().find(s, pos); }
    size_t find(char c, size_t pos = 0) const noexcept { return view().find(c, pos); }
    size_t find(const char* s, size_t pos = 0) const noexcept { return view().find(s, pos); }
    size_t rfind(std::string_view s, size_t pos = npos) const noexcept { return view().rfind(s, pos); }
    size_t rfind(char c, size_t pos = npos) const noexcept { return view().rfind(c, pos); }
    size_t rfind(const char* s, size_t pos = npos) const noexcept { return view().rfind(s, pos); }
    size_t find_first_of(std::string_view s, size_t pos = 0) const noexcept { return view().find_first_of(s, pos); }
    size_t find_first_of(char c, size_t pos = 0) const noexcept { return view().find_first_of(c, pos); }
    size_t find_first_not_of(std::string_view s, size_t pos = 0) const noexcept {
        return view().find_first_not_of(s, pos);
    }
    size_t find_last_of(std::string_view s, size_t pos = npos) const noexcept { return view().find_last_of(s, pos); }
    size_t find_last_of(char c, size_t pos = npos) const noexcept { return view().find_last_of(c, pos); }
    size_t find_last_not_of(std::string_view s, size_t pos = npos) const noexcept {
        return view().find_last_not_of(s, pos);
    }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    bool ends_with(char c) const noexcept { return view().ends_with(c); }
    int compare(std::string_view s) const noexcept { return view().compare(s); }
    std::string substr(size_t pos = 0, size_t n = npos) const { return std::string(view().substr(pos, n)); }

    friend bool operator==(const value_string& a, const value_string& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const value_string& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const value_string& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const value_string& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const value_string& a, const value_string& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const value_string& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const value_string& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    friend std::strong_ordering operator<=>(const value_string& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::string operator+(const value_string& a, std::string_view b) { return concat(a.view(), b); }
    friend std::string operator+(std::string_view a, const value_string& b) { return concat(a, b.view()); }
    friend std::string operator+(const value_string& a, const std::string& b) { return concat(a.view(), b); }
    friend std::string operator+(const std::string& a, const value_string& b) { return concat(a, b.view()); }
    friend std::string operator+(std::string&& a, const value_string& b) { return std::move(a.append(b.view())); }
    friend std::string operator+(const value_string& a, const char* b) { return concat(a.view(), b); }
    friend std::string operator+(const char* a, const value_string& b) { return concat(a, b.view()); }
    friend std::string operator+(const value_string& a, char b) { return concat(a.view(), std::string_view(&b, 1)); }
    friend std::string operator+(char a, const value_string& b) { return concat(std::string_view(&a, 1), b.view()); }
    friend std::string operator+(const value_string& a, const value_string& b) { return concat(a.view(), b.view()); }

private:
    // Bytes 8-11 hold a heap text's size and 12-15 its capacity with the top bit set (and the
    // next one for a block from a chunk); an inline text keeps 15 minus its size in byte 15, which
    // is then its NUL when the text fills all 15.
    static constexpr uint32_t heap_flag = 0x80000000u;
    static constexpr uint32_t pooled_flag = 0x40000000u;
    static_assert(std::endian::native == std::endian::little, "the heap flag is the top bit of byte 15");

    static std::string concat(std::string_view a, std::string_view b) {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a).append(b);
        return out;
    }
    bool on_heap() const noexcept { return (bytes_[15] & 0x80) != 0; }
    uint32_t load32(size_t at) const noexcept {
        uint32_t v;
        std::memcpy(&v, bytes_ + at, 4);
        return v;
    }
    void store32(size_t at, uint32_t v) noexcept { std::memcpy(bytes_ + at, &v, 4); }
    char* heap_data() const noexcept {
        char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    void set_inline_size(size_t n) noexcept {
        bytes_[n] = 0;
        bytes_[15] = static_cast<unsigned char>(max_inline - n);
    }
    // Within the capacity.
    void set_size(size_t n) noexcept {
        if (on_heap()) {
            store32(8, static_cast<uint32_t>(n));
            heap_data()[n] = 0;
        } else {
            set_inline_size(n);
        }
    }
    void init(const char* s, size_t n) {
        if (n <= max_inline) {
            if (n) std::memcpy(bytes_, s, n);
            set_inline_size(n);
            return;
        }
        bool pooled = false;
        char* p = allocate(n, pooled);
        std::memcpy(p, s, n);
        p[n] = 0;
        set_heap(p, n, n, pooled);
    }
    static char* allocate(size_t capacity, bool& pooled);
    void set_heap(char* p, size_t size, size_t capacity, bool pooled) noexcept {
        std::memcpy(bytes_, &p, sizeof p);
        store32(8, static_cast<uint32_t>(size));
        store32(12, static_cast<uint32_t>(capacity) | heap_flag | (pooled ? pooled_flag : 0));
    }
    void release() noexcept {
        if (on_heap()) value_blocks::release(heap_data(), capacity() + 1, (load32(12) & pooled_flag) != 0);
    }
    // Moves the text to a block of at least n bytes (a heap block grows by half at least).
    void grow(size_t n);

    alignas(8) unsigned char bytes_[16];
};

std::ostream& operator<<(std::ostream& out, const value_string& s);

template <>
struct std::hash<value_string> {
    size_t operator()(const value_string& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};

// The elements of an array (and the members of an object) in 16 bytes: one block with a 32-bit
// size and capacity. It offers the std::vector interface the program uses; iterators are
// pointers.
template <class T>
class value_array {
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<T*>;
    using const_reverse_iterator = std::reverse_iterator<const T*>;

    value_array() noexcept = default;
    value_array(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    value_array(It first, It last) {
        assign(first, last);
    }
    explicit value_array(size_t n) { resize(n); }
    value_array(size_t n, const T& item) { assign(n, item); }
    value_array(const std::vector<T>& items) { assign(items.begin(), items.end()); }
    value_array(std::vector<T>&& items) {
        assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    }
    value_array(const value_array& other) { assign(other.begin(), other.end()); }
    value_array(value_array&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    value_array& operator=(const value_array& other) {
        if (this != &other) {
            value_array copied(other);
            swap(copied);
        }
        return *this;
    }
    value_array& operator=(value_array&& other) noexcept {
        if (this != &other) {
            value_array taken(std::move(other));
            swap(taken);
        }
        return *this;
    }
    value_array& operator=(std::initializer_list<T> items) {
        assign(items.begin(), items.end());
        return *this;
    }
    ~value_array() {
        destroy_all();
        release_block();
    }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + size_; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size_; }
    const T* cbegin() const noexcept { return data_; }
    const T* cend() const noexcept { return data_ + size_; }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const noexcept { return rbegin(); }
    const_reverse_iterator crend() const noexcept { return rend(); }

    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_ & ~pooled_flag; }
    bool empty() const noexcept { return size_ == 0; }
    size_t max_size() const noexcept { return ~pooled_flag; }
    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    T& operator[](size_t i) noexcept { return data_[i]; }
    const T& operator[](size_t i) const noexcept { return data_[i]; }
    T& at(size_t i) {
        if (i >= size_) throw std::out_of_range("value_array::at");
        return data_[i];
    }
    const T& at(size_t i) const {
        if (i >= size_) throw std::out_of_range("value_array::at");
        return data_[i];
    }
    T& front() noexcept { return data_[0]; }
    const T& front() const noexcept { return data_[0]; }
    T& back() noexcept { return data_[size_ - 1]; }
    const T& back() const noexcept { return data_[size_ - 1]; }

    void clear() noexcept {
        destroy_all();
        size_ = 0;
    }
    void reserve(size_t n) {
        if (n > capacity()) reallocate(n);
    }
    void shrink_to_fit() {
        if (capacity() > size_) reallocate(size_);
    }
    void resize(size_t n) {
        if (n < size_) return truncate(n);
        reserve(n);
        for (; size_ < n; ++size_) new (data_ + size_) T();
    }
    void resize(size_t n, const T& item) {
        if (n < size_) return truncate(n);
        if (n > capacity()) {
            T copied(item);
            reserve(n);
            for (; size_ < n; ++size_) new (data_ + size_) T(copied);
            return;
        }
        for (; size_ < n; ++size_) new (data_ + size_) T(item);
    }
    // Into a block of the exact size: a reader's arrays keep no slack.
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last) {
        value_array built;
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>) {
            built.reallocate(size_t(std::distance(first, last)));
        }
        for (; first != last; ++first) built.emplace_back(*first);
        swap(built);
    }
    void assign(size_t n, const T& item) {
        value_array built;
        built.reallocate(n);
        for (size_t i = 0; i < n; ++i) built.emplace_back(item);
        swap(built);
    }
    void assign(std::initializer_list<T> items) { assign(items.begin(), items.end()); }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity()) return grow_emplace(std::forward<Args>(args)...);
        new (data_ + size_) T(std::forward<Args>(args)...);
        return data_[size_++];
    }
    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    void pop_back() noexcept { data_[--size_].~T(); }

    template <class... Args>
    T* emplace(const T* at, Args&&... args) {
        size_t i = size_t(at - data_);
        emplace_back(std::forward<Args>(args)...);
        std::rotate(data_ + i, data_ + size_ - 1, data_ + size_);
        return data_ + i;
    }
    T* insert(const T* at, const T& item) { return emplace(at, item); }
    T* insert(const T* at, T&& item) { return emplace(at, std::move(item)); }
    T* insert(const T* at, size_t n, const T& item) {
        size_t i = size_t(at - data_), old = size_;
        T copied(item);
        reserve(size_ + n);
        for (size_t k = 0; k < n; ++k) emplace_back(copied);
        std::rotate(data_ + i, data_ + old, data_ + size_);
        return data_ + i;
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    T* insert(const T* at, It first, It last) {
        size_t i = size_t(at - data_);
        value_array added(first, last);
        size_t old = size_;
        reserve(size_ + added.size());
        for (T& item : added) emplace_back(std::move(item));
        std::rotate(data_ + i, data_ + old, data_ + size_);
        return data_ + i;
    }
    T* insert(const T* at, std::initializer_list<T> items) { return insert(at, items.begin(), items.end()); }
    T* erase(const T* at) { return erase(at, at + 1); }
    T* erase(const T* first, const T* last) {
        T* f = data_ + (first - data_);
        T* l = data_ + (last - data_);
        if (f != l) truncate(size_t(std::move(l, end(), f) - data_));
        return f;
    }
    void swap(value_array& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    friend void swap(value_array& a, value_array& b) noexcept { a.swap(b); }

    friend bool operator==(const value_array& a, const value_array& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator!=(const value_array& a, const value_array& b) { return !(a == b); }
    friend bool operator<(const value_array& a, const value_array& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // The top bit of the capacity marks a block cut from a chunk.
    static constexpr uint32_t pooled_flag = 0x80000000u;

    static size_t checked(size_t n) {
        if (n >= pooled_flag) throw std::length_error("value_array: too many elements");
        return n;
    }
    T* allocate_block(size_t n, uint32_t& capacity_bits) {
        bool pooled = false;
        T* block = static_cast<T*>(value_blocks::allocate(checked(n) * sizeof(T), pooled));
        capacity_bits = static_cast<uint32_t>(n) | (pooled ? pooled_flag : 0);
        return block;
    }
    void release_block() noexcept {
        if (data_) value_blocks::release(data_, capacity() * sizeof(T), (capacity_ & pooled_flag) != 0);
    }
    void destroy_all() noexcept {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (size_t i = 0; i < size_; ++i) data_[i].~T();
        }
    }
    void truncate(size_t n) noexcept {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (size_t i = n; i < size_; ++i) data_[i].~T();
        }
        size_ = static_cast<uint32_t>(n);
    }
    // The elements move to a block of capacity n (n >= size).
    void reallocate(size_t n) {
        uint32_t bits = 0;
        T* block = n ? allocate_block(n, bits) : nullptr;
        relocate_into(block);
        data_ = block;
        capacity_ = bits;
    }
    void relocate_into(T* block) noexcept {
        static_assert(std::is_nothrow_move_constructible_v<T>);
        for (size_t i = 0; i < size_; ++i) {
            new (block + i) T(std::move(data_[i]));
            data_[i].~T();
        }
        release_block();
    }
    // The new element is built first: the arguments may refer to an element of this array.
    template <class... Args>
    T& grow_emplace(Args&&... args) {
        size_t n = capacity() ? capacity() * 2 : 4;
        uint32_t bits = 0;
        T* block = allocate_block(n, bits);
        try {
            new (block + size_) T(std::forward<Args>(args)...);
        } catch (...) {
            value_blocks::release(block, n * sizeof(T), (bits & pooled_flag) != 0);
            throw;
        }
        relocate_into(block);
        data_ = block;
        capacity_ = bits;
        return data_[size_++];
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;  // with pooled_flag
};

// The members of an object, sorted by key in one block of their exact number: an object costs
// no node per member and a tree frees in a few large blocks. It offers the sorted map interface
// the program uses. Unlike a map's, an insert or an erase moves the members that follow it, so
// no reference or iterator into the object outlives one.
template <class V>
class sorted_members {
public:
    using key_type = value_string;
    using mapped_type = V;
    using value_type = std::pair<value_string, V>;
    using container = value_array<value_type>;
    using size_type = size_t;
    using iterator = typename container::iterator;
    using const_iterator = typename container::const_iterator;
    using reverse_iterator = typename container::reverse_iterator;
    using const_reverse_iterator = typename container::const_reverse_iterator;

    sorted_members() noexcept = default;
    // Of a repeated key the first one stays, as a map's insert keeps it.
    sorted_members(std::initializer_list<value_type> members) { insert(members.begin(), members.end()); }
    template <class It>
    sorted_members(It first, It last) {
        insert(first, last);
    }

    iterator begin() noexcept { return members_.begin(); }
    iterator end() noexcept { return members_.end(); }
    const_iterator begin() const noexcept { return members_.begin(); }
    const_iterator end() const noexcept { return members_.end(); }
    const_iterator cbegin() const noexcept { return members_.begin(); }
    const_iterator cend() const noexcept { return members_.end(); }
    reverse_iterator rbegin() noexcept { return members_.rbegin(); }
    reverse_iterator rend() noexcept { return members_.rend(); }
    const_reverse_iterator rbegin() const noexcept { return members_.rbegin(); }
    const_reverse_iterator rend() const noexcept { return members_.rend(); }

    size_t size() const noexcept { return members_.size(); }
    bool empty() const noexcept { return members_.empty(); }
    void clear() noexcept { members_.clear(); }
    void reserve(size_t n) { members_.reserve(n); }
    void swap(sorted_members& other) noexcept { members_.swap(other.members_); }

    iterator lower_bound(std::string_view key) { return begin() + lower_index(key); }
    const_iterator lower_bound(std::string_view key) const { return begin() + lower_index(key); }
    iterator upper_bound(std::string_view key) {
        auto it = lower_bound(key);
        return it != end() && it->first == key ? it + 1 : it;
    }
    const_iterator upper_bound(std::string_view key) const {
        auto it = lower_bound(key);
        return it != end() && it->first == key ? it + 1 : it;
    }
    iterator find(std::string_view key) {
        auto it = lower_bound(key);
        return it != end() && it->first == key ? it : end();
    }
    const_iterator find(std::string_view key) const {
        auto it = lower_bound(key);
        return it != end() && it->first == key ? it : end();
    }
    size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    bool contains(std::string_view key) const { return find(key) != end(); }

    V& at(std::string_view key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("sorted_members::at");
        return it->second;
    }
    const V& at(std::string_view key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("sorted_members::at");
        return it->second;
    }
    V& operator[](std::string_view key) { return try_emplace(key).first->second; }
    V& operator[](std::string&& key) { return try_emplace(std::move(key)).first->second; }
    V& operator[](const std::string& key) { return try_emplace(key).first->second; }
    V& operator[](const char* key) { return try_emplace(std::string_view(key)).first->second; }
    V& operator[](const value_string& key) { return try_emplace(key).first->second; }

    // Nothing is inserted where the key is present (args are then left alone).
    template <class K, class... Args>
    std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
        size_t i = lower_index(key);
        if (i < members_.size() && members_[i].first == std::string_view(key)) return {begin() + i, false};
        auto it = members_.emplace(begin() + i, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                   std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    template <class K, class... Args>
    iterator try_emplace(const_iterator, K&& key, Args&&... args) {
        return try_emplace(std::forward<K>(key), std::forward<Args>(args)...).first;
    }
    template <class K, class M>
    std::pair<iterator, bool> insert_or_assign(K&& key, M&& member) {
        auto [it, inserted] = try_emplace(std::forward<K>(key), std::forward<M>(member));
        if (!inserted) it->second = std::forward<M>(member);
        return {it, inserted};
    }
    template <class K, class M>
    std::pair<iterator, bool> emplace(K&& key, M&& member) {
        return try_emplace(std::forward<K>(key), std::forward<M>(member));
    }
    std::pair<iterator, bool> emplace(value_type&& member) {
        return try_emplace(std::move(member.first), std::move(member.second));
    }
    std::pair<iterator, bool> insert(value_type&& member) { return emplace(std::move(member)); }
    std::pair<iterator, bool> insert(const value_type& member) { return try_emplace(member.first, member.second); }
    template <class P, std::enable_if_t<std::is_constructible_v<value_type, P&&>, int> = 0>
    std::pair<iterator, bool> insert(P&& member) {
        return emplace(value_type(std::forward<P>(member)));
    }
    iterator insert(const_iterator, value_type&& member) { return insert(std::move(member)).first; }
    iterator insert(const_iterator, const value_type& member) { return insert(member).first; }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    iterator erase(const_iterator it) { return members_.erase(it); }
    iterator erase(iterator it) { return members_.erase(it); }
    iterator erase(const_iterator first, const_iterator last) { return members_.erase(first, last); }
    size_t erase(std::string_view key) {
        auto it = find(key);
        if (it == end()) return 0;
        members_.erase(it);
        return 1;
    }

    // Moves in the members of [first, last), in any order, sorted by key; of a repeated key the
    // last one stays, or the first one. Each member moves once, straight to its place.
    enum class repeated { keep_last, keep_first };
    template <class It>
    void assign_unsorted(It first, It last, repeated keep = repeated::keep_last) {
        size_t n = size_t(last - first);
        members_.clear();
        auto key = [&](size_t i) { return std::string_view(first[std::ptrdiff_t(i)].first); };
        size_t ordered = 1;
        while (ordered < n && short_compare(key(ordered - 1), key(ordered)) < 0) ++ordered;
        if (ordered >= n) {
            members_.assign(std::make_move_iterator(first), std::make_move_iterator(last));
            return;
        }
        // By key, and by place among equal keys; small objects sort on the stack, their keys'
        // texts looked up once.
        constexpr size_t small = 24;
        size_t on_stack[small];
        std::string_view keys_on_stack[small];
        std::vector<size_t> on_heap(n > small ? n : 0);
        size_t* order = n > small ? on_heap.data() : on_stack;
        for (size_t i = 0; i < n; ++i) order[i] = i;
        auto before = [&](size_t a, size_t b) {
            int c = key(a).compare(key(b));
            return c < 0 || (c == 0 && a < b);
        };
        if (n <= small) {
            for (size_t i = 0; i < n; ++i) keys_on_stack[i] = key(i);
            auto before_small = [&](size_t a, size_t b) {
                int c = short_compare(keys_on_stack[a], keys_on_stack[b]);
                return c < 0 || (c == 0 && a < b);
            };
            for (size_t i = 1; i < n; ++i) {
                size_t v = order[i];
                size_t j = i;
                for (; j > 0 && before_small(v, order[j - 1]); --j) order[j] = order[j - 1];
                order[j] = v;
            }
        } else {
            std::sort(order, order + n, before);
        }
        // The member taken from a run of equal keys: its last or its first.
        auto taken = [&](size_t i) {
            if (keep == repeated::keep_last) return i + 1 == n || key(order[i]) != key(order[i + 1]);
            return i == 0 || key(order[i]) != key(order[i - 1]);
        };
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) kept += taken(i);
        members_.reserve(kept);
        // A member moved out has lost its key: the first of a run is known by the last one kept.
        for (size_t i = 0; i < n; ++i) {
            bool take =
                keep == repeated::keep_last ? taken(i) : members_.empty() || members_.back().first != key(order[i]);
            if (take) members_.push_back(std::move(first[std::ptrdiff_t(order[i])]));
        }
    }

    friend bool operator==(const sorted_members& a, const sorted_members& b) { return a.members_ == b.members_; }
    friend bool operator!=(const sorted_members& a, const sorted_members& b) { return !(a == b); }

private:
    // Keys are mostly a few bytes long: compared in place, without a library call.
    static int short_compare(std::string_view a, std::string_view b) noexcept {
        size_t n = std::min(a.size(), b.size());
        if (n > 16) return a.compare(b);
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }

    size_t lower_index(std::string_view key) const {
        // Members mostly come in key order: a key past the last one goes at the end.
        size_t n = members_.size();
        if (n == 0 || std::string_view(members_[n - 1].first) < key) return n;
        size_t lo = 0, hi = n;
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (std::string_view(members_[mid].first) < key) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }

    container members_;
};

// The tagged value behind settings, bindings, menus, sessions and plugin arguments. It owns its
// payload (copies are deep) and remembers the 0-based source line and column it was read from,
// -1 when unknown.
class value {
public:
    using array_t = value_array<value>;
    using object_t = sorted_members<value>;

    value() noexcept : int_(0) {}
    value(std::nullptr_t) noexcept : int_(0) {}
    value(bool b) noexcept : kind_(kind_bool), bool_(b) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    value(T i) noexcept : kind_(kind_int), int_(static_cast<int64_t>(i)) {}
    value(double d) noexcept : kind_(kind_double), double_(d) {}
    value(float d) noexcept : kind_(kind_double), double_(d) {}
    value(const char* s) : kind_(kind_string), string_(s) {}
    value(const std::string& s) : kind_(kind_string), string_(s) {}
    value(std::string_view s) : kind_(kind_string), string_(s) {}
    value(value_string s) noexcept : kind_(kind_string), string_(std::move(s)) {}
    value(substring s) : kind_(kind_string), string_(s) {}
    value(array_t a) noexcept : kind_(kind_array), array_(std::move(a)) {}
    value(object_t o) noexcept : kind_(kind_object), object_(std::move(o)) {}

    value(const value& other);
    value(value&& other) noexcept : kind_(kind_null), line_(other.line_), column_(other.column_), int_(0) {
        take(std::move(other));
    }
    value& operator=(const value& other);
    value& operator=(value&& other) noexcept {
        if (this == &other) return *this;
        // The source may live inside this value's payload: take it out before destroying.
        value taken(std::move(other));
        if (kind_ >= kind_string) destroy();
        line_ = taken.line_;
        column_ = taken.column_;
        take(std::move(taken));
        return *this;
    }
    ~value() {
        // Strings, the most common payload, go without a call.
        if (kind_ == kind_string) string_.~value_string();
        else if (kind_ > kind_string) destroy();
    }

    value_kind kind() const { return kind_; }
    int16_t line() const { return line_; }
    int16_t column() const { return column_; }
    void set_position(int16_t line, int16_t column) {
        line_ = line;
        column_ = column;
    }

    bool is_null() const { return kind_ == kind_null; }
    bool is_int() const { return kind_ == kind_int; }
    bool is_bool() const { return kind_ == kind_bool; }
    bool is_double() const { return kind_ == kind_double; }
    bool is_number() const { return kind_ == kind_int || kind_ == kind_double; }
    bool is_string() const { return kind_ == kind_string; }
    bool is_array() const { return kind_ == kind_array; }
    bool is_object() const { return kind_ == kind_object; }

    // The payload of the value's own kind; another kind reads as 0, false or empty.
    int64_t as_int() const { return kind_ == kind_int ? int_ : 0; }
    bool as_bool() const { return kind_ == kind_bool && bool_; }
    double as_double() const { return kind_ == kind_double ? double_ : 0.0; }
    const value_string& as_string() const;
    const array_t& as_array() const;
    const object_t& as_object() const;

    // Mutable payloads: a value of another kind first becomes an empty one of the asked kind
    // (its position stays).
    value_string& string_ref();
    array_t& array_ref();
    object_t& object_ref();

    // An array of strings as views of their texts (cleared first). False, keeping what was
    // converted, at the first element that is not a string; false and untouched for a non-array.
    bool as_substrings(std::vector<substring>& out) const;

    // Lookups of one member of an object. False, leaving out untouched, when this is not an
    // object, the key is missing or the member is of another kind.
    bool get_member(const std::string& key, const value*& out) const;
    bool get_object(const std::string& key, const object_t*& out) const;
    bool get_array(const std::string& key, const array_t*& out) const;
    bool get_bool(const std::string& key, bool& out) const;
    bool get_substrings(const std::string& key, std::vector<substring>& out) const;
    bool get_positioned_string(const std::string& key, positioned_string& out) const;
    bool get_positioned_strings(const std::string& key, std::vector<positioned_string>& out) const;

    // Positions play no part; a NaN equals nothing; the integer 1 and the double 1.0 differ.
    friend bool operator==(const value& a, const value& b);
    friend bool operator<(const value& a, const value& b);

private:
    void destroy() noexcept;
    // Moves and destruction sit in the header: readers build and move millions of values.
    // Every payload moves as its bytes; a source string, array or object is left empty.
    void take(value&& other) noexcept {
        kind_ = other.kind_;
        std::memcpy(raw_, other.raw_, sizeof raw_);
        if (kind_ == kind_string) new (&other.string_) value_string();
        else if (kind_ > kind_string) std::memset(other.raw_, 0, sizeof other.raw_);
    }
    void copy(const value& other);

    value_kind kind_ = kind_null;
    int16_t line_ = -1;
    int16_t column_ = -1;
    union {
        int64_t int_;
        bool bool_;
        double double_;
        value_string string_;
        array_t array_;
        object_t object_;
        unsigned char raw_[16];
    };
};

static_assert(sizeof(value) == 24, "a value is an 8-byte header and a 16-byte payload");

// The plain text form for log lines and messages; strings and keys are written raw.
std::ostream& operator<<(std::ostream& out, const value& v);

// The binary form of the plugin channel. Reading never trusts the data: lengths and counts are
// bounded by the bytes that remain (an array or object ends at the end of the data) and nesting
// by 512 levels. An unknown kind tag leaves that value as it was; the result is false when the
// data was damaged (unknown tag, too deep).
bool read_value(byte_reader& in, value& target);
void write_value(byte_writer& out, const value& v);

// Numeric helpers of theme rules and animations.
bool values_nearly_equal(const value& a, const value& b);
double value_distance(const value& a, const value& b);
value interpolate_values(const value& a, const value& b, double t);
