// The text of one document as a sequence of shared, scoped tokens in a balanced tree of
// fixed-capacity nodes with per-subtree sums of characters, line breaks and misspelt words.
// Every read of the text and every edit goes through it; edits re-lex whole lines and leave
// the offsets from which later text still needs lexing in a pending list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/usubstring.h"
#include "vantrel/text/layout_tracker.h"
#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/lexer/selector_list.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/region.h"
#include "vantrel/text/spell_checker.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/token_node_pool.h"
#include "vantrel/text/token_records.h"

class BufferSource;
class TokenStorage;

enum token_flag_bits : uint8_t {
    token_blank = 1,       // every character is a blank or a tab
    token_code_known = 2,  // token_code has been computed
    token_code = 4,        // the scope matches "source - comment"
    token_has_tab = 8,     // a tab stands among the characters (its width depends on where it stands)
    token_chars2 = 16,     // the characters take 2 bytes each
    token_chars4 = 32,     // the characters take 4 bytes each
};

// One distinct token, shared by every place in the text where it occurs and immutable once
// made (only the spelling mask is recomputed when the spelling setup changes). The characters
// follow the record, then one 0, in 1, 2 or 4 bytes each by the widest of them (the flags tell
// which): source text and logs are nearly all characters below U+0100.
struct Token {
    InternedString scope;
    LexerFrame* line_state;  // the lexer state at the start of the token's line
    float width;
    uint8_t flags;
    uint8_t length;     // 1 to 255
    uint16_t misspelt;  // bit i: word i of the token is misspelt

    static constexpr uint8_t kWidthFlags = token_chars2 | token_chars4;

    uint32_t charBytes() const { return flags & token_chars4 ? 4 : flags & token_chars2 ? 2 : 1; }
    char32_t at(uint32_t i) const {
        if (!(flags & kWidthFlags)) return bytes1()[i];
        if (flags & token_chars2) return bytes2()[i];
        return bytes4()[i];
    }
    // Copies n characters from the i-th on to out; returns the end.
    char32_t* copyChars(uint32_t i, uint32_t n, char32_t* out) const {
        if (!(flags & kWidthFlags)) return std::copy_n(bytes1() + i, n, out);
        if (flags & token_chars2) return std::copy_n(bytes2() + i, n, out);
        return std::copy_n(bytes4() + i, n, out);
    }
    bool sameChars(const char32_t* chars, uint32_t n) const {
        if (n != length) return false;
        if (!(flags & kWidthFlags)) return std::equal(chars, chars + n, bytes1());
        if (flags & token_chars2) return std::equal(chars, chars + n, bytes2());
        return std::equal(chars, chars + n, bytes4());
    }
    bool isLineBreak() const { return !(flags & kWidthFlags) && bytes1()[0] == '\n'; }

    // The bytes each character of a record holding these characters takes.
    static uint32_t widthFor(const char32_t* chars, uint32_t n) {
        char32_t any = 0;
        for (uint32_t i = 0; i < n; ++i) any |= chars[i];
        return any < 0x100 ? 1 : any < 0x10000 ? 2 : 4;
    }
    static size_t recordBytes(uint32_t n, uint32_t width) { return sizeof(Token) + size_t(n + 1) * width; }
    // Writes the characters and their 0 after the record (which has recordBytes of room) and sets
    // the length and the width flags.
    void setChars(const char32_t* chars, uint32_t n, uint32_t width) {
        length = static_cast<uint8_t>(n);
        flags = static_cast<uint8_t>((flags & ~kWidthFlags) | (width == 4   ? token_chars4
                                                               : width == 2 ? token_chars2
                                                                            : 0));
        auto* out = reinterpret_cast<unsigned char*>(this + 1);
        if (width == 1) {
            for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(chars[i]);
            out[n] = 0;
        } else if (width == 2) {
            auto* o = reinterpret_cast<char16_t*>(out);
            for (uint32_t i = 0; i < n; ++i) o[i] = static_cast<char16_t>(chars[i]);
            o[n] = 0;
        } else {
            auto* o = reinterpret_cast<char32_t*>(out);
            std::copy_n(chars, n, o);
            o[n] = 0;
        }
    }

private:
    const unsigned char* bytes1() const { return reinterpret_cast<const unsigned char*>(this + 1); }
    const char16_t* bytes2() const { return reinterpret_cast<const char16_t*>(this + 1); }
    const char32_t* bytes4() const { return reinterpret_cast<const char32_t*>(this + 1); }
};

// A token's characters as UTF-32 with a 0 after them, for reads that want them so.
class TokenChars {
public:
    explicit TokenChars(const Token* t) : length_(t->length) { *t->copyChars(0, length_, chars_) = 0; }
    const char32_t* data() const { return chars_; }
    uint32_t size() const { return length_; }
    usubstring text() const { return usubstring(chars_, chars_ + length_); }

private:
    uint32_t length_;
    char32_t chars_[256];
};

// Every distinct token record of a storage: open addressing over a power-of-two bucket array,
// probing h, h+1, h+3, h+6, ... Each bucket keeps its record's hash beside the pointer, so that a
// probe looks at a record only when the hashes agree and a rebuild never touches the records. The
// hashes and the records' 32-bit references lie in two arrays of one block (8 bytes a bucket), and
// a probe walks the dense hash array, touching a reference only on an equal hash.
class TokenSet {
public:
    // The bytes one bucket takes.
    static constexpr size_t kBucketBytes = 2 * sizeof(uint32_t);

    TokenSet() = default;
    ~TokenSet();
    TokenSet(const TokenSet&) = delete;
    TokenSet& operator=(const TokenSet&) = delete;

    static uint32_t hash(const char32_t* chars, uint32_t length, InternedString scope, const LexerFrame* state);
    Token* find(const char32_t* chars, uint32_t length, InternedString scope, const LexerFrame* state,
                uint32_t hash) const;
    void insert(Token* token, uint32_t hash);
    void clear();
    // Asks for the home bucket of a hash to be brought into the cache ahead of a find.
    void prefetch(uint32_t hash) const {
        if (!bucket_count_) return;
        const uint32_t i = hash & (bucket_count_ - 1);
        __builtin_prefetch(&hashes_[i]);
        __builtin_prefetch(&tokens_[i]);
    }
    // The record in the home bucket of a hash when its hash agrees, else null (a guess, for
    // prefetching the record ahead of a find).
    const Token* homeRecord(uint32_t hash) const {
        if (!bucket_count_) return nullptr;
        const uint32_t i = hash & (bucket_count_ - 1);
        return hashes_[i] == hash && tokens_[i] ? TokenRecords::at(tokens_[i]) : nullptr;
    }

    template <class F>
    void forEach(F f) const {
        for (uint32_t i = 0; i < bucket_count_; ++i)
            if (tokens_[i]) f(TokenRecords::at(tokens_[i]));
    }
    uint32_t bucketCount() const { return bucket_count_; }
    uint32_t used() const { return used_; }

private:
    uint32_t* tokens_ = nullptr;  // record references, 0: empty; the block starts here
    uint32_t* hashes_ = nullptr;  // right after the references
    uint32_t bucket_count_ = 0;
    uint32_t used_ = 0;
};

// Recently made tokens in front of the set, direct-mapped by their characters: a token that
// recurs often is found without hashing it or probing the set, whose buckets and records lie far
// beyond the processor's caches on a big text. Only tokens of at most kMaxLength characters below
// U+0100 have a key, which holds all of them and the length; an entry also keeps the record's
// scope and state, so that a hit reads nothing else. Every entry is a record of the set, so the
// cache is cleared with it. Its 65,536 entries (2.5 MiB, made only once the set holds as many
// records) keep most recurring tokens of a source text with a few hundred thousand distinct ones.
// It serves bulk work only (a load, a re-lex of the whole text, a long insert) and goes when that
// ends: afterwards it would hold 2.5 MiB for edits that make a handful of tokens.
class TokenCache {
public:
    static constexpr uint32_t kMaxLength = 15;
    static constexpr uint32_t kEntryBits = 16;
    static constexpr uint32_t kEntries = uint32_t(1) << kEntryBits;
    struct Key {
        uint64_t low, high;
    };

    // False when the characters have no key.
    static bool key(const char32_t* chars, uint32_t length, Key& out) {
        if (length == 0 || length > kMaxLength) return false;
        uint64_t low = 0, high = uint64_t(length) << 56;
        char32_t any = 0;
        const uint32_t in_low = length < 8 ? length : 8;
        for (uint32_t i = 0; i < in_low; ++i) {
            any |= chars[i];
            low |= uint64_t(chars[i] & 0xFF) << (8 * i);
        }
        for (uint32_t i = 8; i < length; ++i) {
            any |= chars[i];
            high |= uint64_t(chars[i] & 0xFF) << (8 * (i - 8));
        }
        out = Key{low, high};
        return any < 0x100;
    }
    // The entry a key would take under a scope and state.
    static uint32_t slot(const Key& k, InternedString scope, const LexerFrame* state) {
        const uint64_t context =
            reinterpret_cast<uintptr_t>(scope.record()) ^ (reinterpret_cast<uintptr_t>(state) << 1);
        const uint64_t mixed = (k.low ^ context) * 0x9E3779B97F4A7C15ull + k.high * 0xC2B2AE3D27D4EB4Full;
        return static_cast<uint32_t>(mixed >> (64 - kEntryBits));
    }
    Token* find(uint32_t slot, const Key& k, InternedString scope, const LexerFrame* state) const {
        if (!entries_) return nullptr;
        const Entry& e = entries_[slot];
        return e.low == k.low && e.high == k.high && e.scope == scope && e.state == state ? e.token : nullptr;
    }
    void prefetch(uint32_t slot) const {
        if (entries_) __builtin_prefetch(&entries_[slot]);
    }
    void put(uint32_t slot, const Key& k, Token* token) {
        if (!entries_) entries_ = std::make_unique<Entry[]>(kEntries);
        entries_[slot] = Entry{k.low, k.high, token->scope, token->line_state, token};
    }
    void clear() { entries_.reset(); }

private:
    struct Entry {
        uint64_t low = 0, high = 0;  // high is 0 in an empty entry, never in a key
        InternedString scope;
        const LexerFrame* state = nullptr;
        Token* token = nullptr;
    };
    std::unique_ptr<Entry[]> entries_;
};

constexpr uint32_t kTokensPerNode = 494;

// One node of the token tree, in one block of the node pool. Its tokens are named by their records'
// references.
struct TokenNode {
    TokenNode* prev;
    TokenNode* next;
    TokenNode* parent;
    TokenNode* left;
    TokenNode* right;
    int32_t colour;  // 1 black, 0 red
    uint32_t tokens[kTokensPerNode];
    uint32_t count;
    std::vector<NodeLayout> layouts;  // one per registered layout, in layout index order
    TokenStorage* owner;
    int64_t chars;
    int32_t newlines;
    int32_t misspelt;
    int64_t child_chars;
    int32_t child_newlines;
    int32_t child_misspelt;
    uint8_t layout_dirty;
    uint8_t sums_dirty;  // the child_* sums are stale
    uint8_t layout_below_dirty;
    uint8_t layout_sums_dirty;
    uint8_t pooled;  // the node lies in one of the tree's node blocks
    Styler* styler_at_start;
    Styler* styler_at_end;

    // Valid once the sums are brought up to date.
    int64_t subtreeChars() const { return chars + child_chars; }
    int32_t subtreeNewlines() const { return newlines + child_newlines; }
    int32_t subtreeMisspelt() const { return misspelt + child_misspelt; }
    Token* token(uint32_t i) const { return TokenRecords::at(tokens[i]); }
};

// A token position; index == count only for the last node, meaning the end of the text.
struct TokenPosition {
    TokenNode* node;
    uint32_t index;
    bool operator==(const TokenPosition&) const = default;
};

// The nodes as a red-black tree whose in-order sequence is the prev/next list. The hint node
// most recently received tokens or ended an erase; it is merged with its neighbours lazily.
class TokenTree {
public:
    explicit TokenTree(TokenStorage* owner);
    ~TokenTree();
    TokenTree(const TokenTree&) = delete;
    TokenTree& operator=(const TokenTree&) = delete;

    TokenNode* root = nullptr;
    TokenNode* first = nullptr;
    TokenNode* last = nullptr;
    TokenNode* hint = nullptr;
    TokenStorage* owner;

    size_t nodeCount() const { return node_count_; }
    const TokenNodePool& nodePool() const { return pool_; }
    // A new node linked immediately after the given one.
    TokenNode* insertAfter(TokenNode* position);
    void remove(TokenNode* node);
    // Frees every node and leaves one empty node.
    void clear();
    // Gives back the memory of node slots never used (after bulk work).
    void trim() { pool_.trim(); }
    void updateSums() { updateSums(root); }

    // Puts n tokens into the node at index, or takes them out, keeping the node's sums.
    void putTokens(TokenNode* node, uint32_t index, const uint32_t* tokens, uint32_t n);
    // The same with the tokens' sums known beforehand.
    struct RunSums {
        int64_t chars = 0;
        int32_t newlines = 0;
        int32_t misspelt = 0;
    };
    void putTokens(TokenNode* node, uint32_t index, const uint32_t* tokens, uint32_t n, const RunSums& sums);
    void takeTokens(TokenNode* node, uint32_t index, uint32_t n);
    // After a node's own sums changed.
    void markSums(TokenNode* node);
    // The node's layouts must be computed again.
    void markLayout(TokenNode* node);

private:
    TokenNode* makeNode();
    void freeNode(TokenNode* node);
    void markStructure(TokenNode* node);
    void rotateLeft(TokenNode* x);
    void rotateRight(TokenNode* x);
    void insertFixup(TokenNode* z);
    void transplant(TokenNode* u, TokenNode* v);
    void eraseFixup(TokenNode* x, TokenNode* parent);
    void updateSums(TokenNode* node);

    TokenNodePool pool_;
    size_t node_count_ = 0;
};

// A rectangle in layout coordinates.
struct LayoutRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class TokenStorage : public LayoutTracker {
public:
    // A bidirectional character iterator; equal and ordered by offset.
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = char32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = char32_t;

        iterator() = default;
        iterator(int64_t offset_, TokenNode* node_, uint32_t index_, uint32_t char_index_)
            : offset(offset_), node(node_), index(index_), char_index(char_index_) {}

        char32_t operator*() const { return node->token(index)->at(char_index); }
        iterator& operator++();
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        iterator& operator--();
        iterator operator--(int) {
            iterator old = *this;
            --*this;
            return old;
        }
        bool operator==(const iterator& other) const { return offset == other.offset; }
        auto operator<=>(const iterator& other) const { return offset <=> other.offset; }
        difference_type operator-(const iterator& other) const { return offset - other.offset; }

        TokenPosition position() const { return TokenPosition{node, index}; }
        const Token* token() const { return node->token(index); }
        bool atEnd() const { return index == node->count; }

        int64_t offset = 0;
        TokenNode* node = nullptr;
        uint32_t index = 0;
        uint32_t char_index = 0;
    };

    explicit TokenStorage(SP<Syntax> syntax, SP<Styler> styler = SP<Styler>());
    ~TokenStorage() override;
    TokenStorage(const TokenStorage&) = delete;
    TokenStorage& operator=(const TokenStorage&) = delete;

    // Settings.
    void setSyntax(SP<Syntax> syntax);
    // Takes the styler when it resolves from another colour scheme than the current one.
    void setStyler(SP<Styler> styler);
    // The style of a scope text, interned in the lexer's scope pool; null without a styler.
    const TokenStyle* styleForScope(substring scope);
    void setSpelling(SP<SpellChecker> checker, const std::string& selector);
    const SP<SpellChecker>& spellChecker() const { return spell_checker_; }
    void recheckSpelling();
    const std::string& spellingSelectorText() const { return spelling_selector_text_; }
    uint32_t lineEnding() const { return line_ending_ <= 3 ? line_ending_ : 0; }
    void setLineEnding(uint32_t kind) { line_ending_ = kind; }
    bool lineEndingFollowsDefault() const { return line_ending_follows_default_ != 0; }
    void setLineEndingFollowsDefault(bool follows) { line_ending_follows_default_ = follows ? 1 : 0; }
    uint32_t encoding() const { return encoding_; }
    void setEncoding(uint32_t index) { encoding_ = index; }
    uint32_t defaultEncoding() const { return default_encoding_; }
    void setDefaultEncoding(uint32_t index) { default_encoding_ = index; }
    // The encoding in which loading the text lost characters, 0 when none was lost; saving in
    // it is refused until this is cleared.
    int32_t decodeLoss() const { return decode_loss_; }
    void setDecodeLoss(int32_t encoding) { decode_loss_ = encoding; }

    // Encodes the whole text into an output stream of the source (opened with atomic and
    // clear_read_only) and returns the stream's result, its message and code. encoding 0 means
    // the storage's own, then its default, then UTF-8. A code page that lacks a character gives
    // way to UTF-8 with a reported message. Text that "Hexadecimal" cannot turn back into the
    // same bytes, and a save that would write over characters lost when loading, are refused
    // with a message. The storage takes the encoding only when the save succeeds.
    bool write(BufferSource* source, uint32_t encoding, int32_t atomic, int32_t clear_read_only, std::string& message,
               int32_t& code);

    // Reads; they clamp their arguments and never fail.
    int64_t size();
    uint32_t charAt(int64_t offset);
    iterator iteratorAt(int64_t offset);
    iterator begin() { return iteratorAt(0); }
    iterator end() { return iteratorAt(size()); }
    void rowcol(int64_t offset, int32_t& row, int32_t& column);
    // How many row and column lookups were made so far: what a paint costs in them shows in
    // tests, whatever the machine's speed.
    uint64_t rowcolLookups() const { return rowcol_lookups_; }
    // The column of an offset in its line with each tab taken to the next multiple of tab_size
    // (at least 1): tokens without a tab count their length, so a long line is never copied.
    int64_t tabbedColumn(int64_t offset, int64_t tab_size);
    int64_t textPoint(int32_t row, int32_t column);
    std::u32string substr(const Region& region);
    std::u32string allText();
    TokenPosition lineStartBefore(TokenPosition position, int64_t& offset) const;
    // The start of the text's last line (of total characters) and its offset; a text that ends
    // with a line feed gives the line that feed ends.
    TokenPosition lastLineStart(int64_t total, int64_t& start) const;
    TokenPosition lineEndAfter(TokenPosition position, int64_t& offset) const;

    // Token-level primitives of the edits.
    void insertTokens(TokenPosition position, const LexedToken* items, size_t n);
    TokenPosition eraseTokens(TokenPosition first, TokenPosition last);
    void reset();

    // Edits and lexing.
    void markPending(int64_t offset);
    void adjustPending(int64_t first, int64_t last);
    const std::vector<int64_t>& pendingOffsets() const { return pending_offsets_; }
    // Returns the lexer state at the end of the text. A long text goes in as bulk work unless
    // bulk is off.
    LexerFrame* insertAndLex(TokenPosition position, int64_t offset, LexerFrame* state, usubstring text,
                             bool bulk = true);
    bool lexFrom(int64_t pending, int64_t wanted, int64_t& reached);
    void ensureLexed(int64_t offset);
    void insert(int64_t offset, usubstring text);
    void replace(const Region& region, usubstring text);
    void erase(const Region& region);
    void relexAll();
    // Loading: text appended in blocks is lexed once per line, the same tokens as one insert of
    // the whole text at the end. The part of a block after its last line feed is held (not yet
    // in size or the tokens) until its line is complete or endAppend is called; every other
    // edit ends the append first.
    void append(usubstring text);
    void endAppend();
    bool appending() const { return appending_; }
    // While lexing is held (holds nest), an edit inside one line puts its text into the tokens
    // without lexing the line: the line keeps its old scopes until the outermost hold ends, or
    // until anything needs lexed tokens or edits otherwise. Then the held lines are lexed
    // together, many of them on several threads, into the tokens and pending offsets that
    // lexing each line at its edit leaves once lexed to the end.
    void holdLexing() { ++hold_depth_; }
    void releaseLexing();
    void lexHeldLines();
    size_t heldLines() const { return held_lines_.size(); }
    // The threads that lex held lines, the calling one included; 1 lexes them all on the calling
    // thread. For tests and measuring; the default is the shared work pool's slots, at most 8.
    static void setLexingThreads(int32_t threads);
    // The threads held lines are lexed on: that choice, at most the shared work pool's slots.
    static int32_t lexingThreads();
    static constexpr int32_t kMostLexingThreads = 8;

    // Searches; flags: bit 0 literal pattern, bit 1 ignore case. Throw RegexError.
    void findAll(usubstring pattern, uint32_t flags, RegionSet& out, const std::u32string* format = nullptr,
                 std::vector<std::string>* replacements = nullptr);
    void findAllInRegions(usubstring pattern, uint32_t flags, const std::vector<Region>& regions, RegionSet& out,
                          const std::u32string* format = nullptr, std::vector<std::string>* replacements = nullptr);
    Region find(usubstring pattern, uint32_t flags, int64_t start, const std::u32string* format = nullptr,
                std::string* replacement = nullptr);
    void completionWords(int64_t point, usubstring prefix, substring separators, std::vector<std::string>& out);
    void bufferWords(substring separators, int32_t minimum_length, int64_t point, std::vector<usubstring>& out,
                     arena& words);

    // Scope, selector and spelling queries.
    InternedString scopeAt(int64_t offset);
    substring scopeNameAt(int64_t offset) { return scopeAt(offset).text(); }
    InternedString scopeAtIterator(const iterator& position);
    uint64_t matchSelector(int64_t offset, const std::string& selector);
    void selectorRegions(const selector_list& selectors, const selector_list& exclusions,
                         std::vector<std::pair<Region, int32_t>>& out);
    void selectorScopeRegions(const selector_list& selectors, const selector_list& exclusions,
                              std::vector<std::pair<Region, InternedString>>& out);
    int64_t findBySelector(int64_t start, const selector_node& selector, bool forward, int64_t distance);
    Region scopeExtent(int64_t offset, bool at_offset);
    // The token at the offset (at the end of the text, the last one) grown over the neighbours
    // whose scope text begins with its scope text: the stretch of its scope and everything
    // nested in it.
    Region extractScope(int64_t offset);
    void misspeltRegions(RegionSet& out);
    bool hasMisspellings();
    // False, with nothing set, when the offset lies in no misspelt word.
    bool misspeltWordAt(int64_t offset, std::vector<std::u32string>& suggestions, Region& region);

    // Layouts. Registering one measures every token in its font when that font is not the
    // measuring font yet, and lays out the whole text for it.
    LayoutHandle addLayout(const LayoutSettings& settings) override;
    void removeLayout(int32_t index) override;
    UnicodeFont* measuringFont() const { return measuring_font_; }
    // "source - comment": the rows a wrapped token of code continues on are indented.
    const selector_node& codeSelector() const { return *code_selector_; }
    // How many times a node was laid out for a layout, for checks that edits stay local.
    uint64_t nodeLayoutCount() const { return node_layout_count_; }
    // Lays out the nodes whose tokens or start state changed, then recomputes the subtree sums
    // along the changed paths.
    void bringUpToDate();
    // Width and height of the whole text in a layout (the height includes the last row).
    vec2 layoutExtent(int32_t layout);
    // The point of an offset: x in its row, y the row's top plus the top padding.
    vec2 layoutPosition(int32_t layout, int64_t offset);
    // As layoutPosition; at a wrap the offset may also stand at the end of the row above, and of
    // the two the one nearer preferred_x is taken (-1: no preference).
    vec2 layoutPositionNear(int32_t layout, int64_t offset, double preferred_x);
    // The offset whose point is nearest to the point.
    int64_t hitTest(int32_t layout, vec2 point);
    // From the first character of the first node that meets the rectangle to the end of the
    // last one.
    Region rectangleToRegion(int32_t layout, const LayoutRect& rect);

    // One visited node of a layout walk: what lies before it.
    struct LayoutVisit {
        TokenNode* node;
        double y;
        int64_t chars;
        int64_t newlines;
    };
    // Calls visit, in text order, for every node that meets the rectangle vertically (one row of
    // slack above it) and, when region is given, overlaps the region; everything else is passed
    // over by its sums. Text is lexed up to lex_to first.
    template <class Visit>
    void walkLayout(int32_t layout, const LayoutRect& rect, const Region* region, int64_t lex_to, Visit&& visit);

    // The tree and the token set, for the layout tracker and for checks.
    TokenTree& tree() { return tree_; }
    const TokenSet& tokenSet() const { return token_set_; }

private:
    Token* makeToken(const LexedToken& item, uint32_t hash);
    // Makes the tokens of n items (at most one node's worth) into out.
    void makeTokens(const LexedToken* items, uint32_t n, uint32_t* out);
    void insertShortRun(TokenNode* node, uint32_t index, const uint32_t* batch, uint32_t n);
    uint16_t spellingMask(InternedString scope, usubstring text);
    void recountSpelling();
    LexerFrame* initialState();
    void realiseLocked();
    // The working memory of a lexing run, kept from run to run (the regex machine's lists are
    // sized by the grammar's programs, and an edit lexes a line or two); its items go to sink.
    LexerScratch& lexerScratch(LexedTokenSink* sink);
    void invalidateOffsetCache() { offset_cache_valid_ = false; }
    TokenPosition endPosition() const { return TokenPosition{tree_.last, tree_.last->count}; }
    bool isEnd(TokenPosition p) const { return p.node == tree_.last && p.index == p.node->count; }
    TokenPosition nextPosition(TokenPosition p) const;
    bool prevPosition(TokenPosition& p) const;
    const Token* tokenAt(TokenPosition p) const { return p.node->token(p.index); }
    TokenPosition positionAt(int64_t offset);
    // The offset just after the row-th line break (row > 0), by the tree's sums, which must be up
    // to date; false when the text has fewer line breaks.
    bool rowStart(int32_t row, int64_t& start) const;
    // Copies count characters from character char_index of the token at p on; returns the end.
    char32_t* copyText(TokenPosition p, uint32_t char_index, int64_t count, char32_t* out) const;
    // The edit of [edit_begin, edit_end) to text inside the whole lines [start, end), which it
    // lexes again; tokens that come out as they were stay in the tree.
    void relexLines(TokenPosition line_start, int64_t start, TokenPosition line_end, int64_t end,
                    const iterator& edit_end_at, int64_t edit_begin, int64_t edit_end, usubstring text);
    // The same edit inside one line too long to be matched, whose runs depend only on the text
    // from where they start: cuts runs again only from just before the edit until they meet the
    // old runs. False, having changed nothing, when the edit is not such a case.
    bool editLongLine(int64_t edit_begin, int64_t edit_end, usubstring text);
    // The edit of [edit_begin, edit_end) to text, put in without lexing while lexing is held;
    // false, having changed nothing, when it is not an edit inside one line.
    bool holdEdit(int64_t edit_begin, int64_t edit_end, usubstring text);
    // An insert after the text's final line feed (its last line [start, total) starting at
    // line): the new lines are lexed into the tree as they come, from the state the last line
    // ends in. False, having changed nothing, when the text does not end so or lines are pending.
    bool insertAfterLastLine(TokenPosition line, int64_t start, int64_t total, usubstring text);
    class InsertSink;
    class LineDiff;
    template <class Emit>
    void walkSelectorRuns(const selector_list& selectors, const selector_list& exclusions, Emit emit);

    // Layout upkeep.
    void layoutNode(TokenNode* node, size_t layout, int64_t start);
    void relayoutFrom(TokenNode* node);
    void relayoutDirty(TokenNode* node);
    void updateExtents(TokenNode* node);
    void computeExtents(TokenNode* node, size_t layout);
    int64_t nodeStart(const TokenNode* node) const;
    bool anyFolds() const;
    // The node whose rows reach y (the last node when none does), with the y and the characters
    // before it.
    TokenNode* nodeAtY(int32_t layout, double y, double& before, int64_t& chars);
    struct PositionHit;
    PositionHit positionWalk(int32_t layout, int64_t offset);

    TokenSet token_set_;
    TokenCache token_cache_;
    std::unique_ptr<LexerScratch> lexer_scratch_;              // of the current syntax's lexer
    std::vector<std::unique_ptr<LexerScratch>> slot_scratch_;  // one per work pool slot, the same
    // The starts of the lines edited while lexing is held, ascending, each less held_shift_:
    // carets are edited from the last to the first (the shift moves all the later ones at once)
    // or, undoing, from the first to the last.
    std::deque<int64_t> held_lines_;
    int64_t held_shift_ = 0;
    int32_t hold_depth_ = 0;
    TokenRecords records_;
    TokenTree tree_{this};
    uint64_t rowcol_lookups_ = 0;
    SP<SpellChecker> spell_checker_;
    std::unique_ptr<selector_node> spelling_selector_;
    std::vector<uint8_t> spelling_cache_;  // by scope id: 0 unknown, 1 matches, 2 does not
    std::string spelling_selector_text_;
    uint32_t line_ending_ = line_ending_native;
    uint8_t line_ending_follows_default_ = 1;
    uint32_t encoding_ = 0;
    uint32_t default_encoding_ = 34;
    int32_t decode_loss_ = 0;
    std::map<std::string, std::unique_ptr<selector_node>> selector_cache_;
    iterator offset_cache_;
    bool offset_cache_valid_ = false;
    std::vector<int64_t> pending_offsets_;
    UnicodeFont* measuring_font_ = nullptr;
    uint64_t node_layout_count_ = 0;
    std::unique_ptr<selector_node> code_selector_;  // "source - comment": wrapped rows of code indent
    // Bulk work in progress besides an append (see TokenCache); the outermost step releases the
    // cache.
    class BulkTokens;
    void endBulk();
    int bulk_depth_ = 0;
    // A long insert after the last line, which uses the cache without being bulk work.
    bool long_insert_ = false;
    bool cachingTokens() const { return bulk_depth_ > 0 || appending_ || long_insert_; }
    // The append in progress: the held start of the last line and the state it starts in.
    bool appending_ = false;
    std::u32string append_tail_;
    LexerFrame* append_state_ = nullptr;
};

template <class Visit>
void TokenStorage::walkLayout(int32_t layout, const LayoutRect& rect, const Region* region, int64_t lex_to,
                              Visit&& visit) {
    ensureLexed(lex_to);
    bringUpToDate();
    TokenNode* root = tree_.root;
    if (!root || (root->subtreeChars() == 0 && root->count == 0 && !root->left && !root->right)) return;
    const size_t li = size_t(layout);
    const double slack = layoutSettings(layout).lineHeight();
    const int64_t lo = region ? region->begin() : 0, hi = region ? region->end() : 0;
    double y = 0.0;
    int64_t chars = 0, newlines = 0;
    auto meets = [&](double height, int64_t count) {
        if (!(y < rect.bottom && y + height >= rect.top - slack)) return false;
        return !region || (chars < hi && chars + count >= lo);
    };
    auto skip = [&](const TokenNode* n) {
        y += n->layouts[li].height + n->layouts[li].subtree_height;
        chars += n->subtreeChars();
        newlines += n->subtreeNewlines();
    };
    auto walk = [&](auto& self, TokenNode* n) -> void {
        for (; n; n = n->right) {
            if (TokenNode* l = n->left) {
                if (meets(l->layouts[li].height + l->layouts[li].subtree_height, l->subtreeChars())) self(self, l);
                else skip(l);
            }
            if (meets(n->layouts[li].height, n->chars)) visit(LayoutVisit{n, y, chars, newlines});
            y += n->layouts[li].height;
            chars += n->chars;
            newlines += n->newlines;
            TokenNode* r = n->right;
            if (r && !meets(r->layouts[li].height + r->layouts[li].subtree_height, r->subtreeChars())) {
                skip(r);
                return;
            }
        }
    };
    walk(walk, root);
}

// The spelling selector a storage starts with.
extern const char* const kDefaultSpellingSelector;
