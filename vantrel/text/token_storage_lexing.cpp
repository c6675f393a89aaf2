#include "vantrel/text/token_storage.h"

#include "core/critical_section.h"
#include "core/work_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace {

// Lexed items are put into the tree in batches of about this many, so that lexing a large
// text never holds the tokens of all of it at once.
constexpr size_t kItemBatch = 2048;

// Texts at least this long are inserted as bulk work (see TokenCache).
constexpr size_t kBulkInsert = size_t(1) << 20;

// Fewer held lines than this are lexed on the calling thread alone.
constexpr size_t kLinesLexedApart = 64;
std::atomic<int32_t> lexing_threads{TokenStorage::kMostLexingThreads};

}  // namespace

class TokenStorage::BulkTokens {
public:
    explicit BulkTokens(TokenStorage& storage) : storage_(storage) { ++storage_.bulk_depth_; }
    ~BulkTokens() {
        if (--storage_.bulk_depth_ == 0 && !storage_.appending_) storage_.endBulk();
    }
    BulkTokens(const BulkTokens&) = delete;
    BulkTokens& operator=(const BulkTokens&) = delete;

private:
    TokenStorage& storage_;
};

void TokenStorage::realiseLocked() {
    if (!syntax_->lexer) syntax_->realise();
}

LexerScratch& TokenStorage::lexerScratch(LexedTokenSink* sink) {
    if (!lexer_scratch_) lexer_scratch_ = std::make_unique<LexerScratch>();
    lexer_scratch_->sink = sink;
    lexer_scratch_->sink_batch = kItemBatch;
    return *lexer_scratch_;
}

LexerFrame* TokenStorage::initialState() {
    critical_section_lock hold(syntax_->lock);
    realiseLocked();
    return syntax_->lexer->initial_frame;
}

void TokenStorage::markPending(int64_t offset) {
    auto at = std::lower_bound(pending_offsets_.begin(), pending_offsets_.end(), offset);
    if (at == pending_offsets_.end() || *at != offset) pending_offsets_.insert(at, offset);
}

void TokenStorage::adjustPending(int64_t first, int64_t last) {
    size_t kept = 0;
    for (int64_t p : pending_offsets_) {
        if (p > first && p <= last) continue;
        pending_offsets_[kept++] = p > last ? p - (last - first) : p;
    }
    pending_offsets_.resize(kept);
}

// Puts lexed items into the tree as they come, each batch just after the one before, so that a
// long line never holds the items of all of it at once.
class TokenStorage::InsertSink final : public LexedTokenSink {
public:
    InsertSink(TokenStorage& storage, TokenPosition position, int64_t offset)
        : storage_(storage), position_(position), offset_(offset) {}

    void take(std::vector<LexedToken>& items) override {
        if (items.empty()) return;
        storage_.insertTokens(position(), items.data(), items.size());
        for (const LexedToken& item : items) offset_ += item.end - item.begin;
        moved_ = true;
        items.clear();
    }

    // The token after what has been put in so far.
    TokenPosition position() {
        if (moved_) {
            position_ = storage_.positionAt(offset_);
            moved_ = false;
        }
        return position_;
    }

private:
    TokenStorage& storage_;
    TokenPosition position_;
    int64_t offset_;
    bool moved_ = false;
};

LexerFrame* TokenStorage::insertAndLex(TokenPosition position, int64_t offset, LexerFrame* state, usubstring text,
                                       bool bulk) {
    const int64_t n = static_cast<int64_t>(text.size());
    std::optional<BulkTokens> bulk_tokens;
    if (bulk && text.size() >= kBulkInsert) bulk_tokens.emplace(*this);
    for (int64_t& p : pending_offsets_) {
        if (p > offset) p += n;
    }
    std::vector<LexedToken> items;
    items.reserve(kItemBatch);
    InsertSink sink(*this, position, offset);
    LexerScratch& scratch = lexerScratch(&sink);
    const char32_t* line = text.begin();
    while (true) {
        {
            critical_section_lock hold(syntax_->lock);
            realiseLocked();
            while (line < text.end() && items.size() < kItemBatch) {
                const char32_t* line_end = std::find(line, text.end(), U'\n');
                if (line_end != text.end()) ++line_end;
                state = lex_line(scratch, state, line, line_end, items);
                line = line_end;
            }
            // The text after the insertion keeps its tokens; when it would now start in
            // another state, it needs lexing again.
            if (line == text.end()) {
                const TokenPosition after = sink.position();
                if (!isEnd(after) && state != tokenAt(after)->line_state) markPending(offset + n);
            }
        }
        sink.take(items);
        if (line == text.end()) break;
    }
    return state;
}

bool TokenStorage::lexFrom(int64_t pending, int64_t wanted, int64_t& reached) {
    critical_section_lock hold(syntax_->lock);
    realiseLocked();
    iterator it = iteratorAt(pending);
    invalidateOffsetCache();
    TokenPosition position = it.position();
    LexerFrame* state = syntax_->lexer->initial_frame;
    int64_t start = it.offset;
    // The line before the pending one is lexed again: its end state is what the pending line needs.
    TokenPosition before = position;
    if (start > 0 && prevPosition(before)) {
        start -= tokenAt(before)->length;
        position = lineStartBefore(before, start);
        state = tokenAt(position)->line_state;
    }

    arena lines(16384);
    lines.set_block_sizes(16384, 65536);
    std::vector<LexedToken> items;
    items.reserve(kItemBatch);
    LexerScratch& scratch = lexerScratch(nullptr);
    int64_t lexed = 0;
    TokenPosition batch_start = position;
    TokenPosition current = position;
    bool passed_wanted = false;
    while (!isEnd(current)) {
        int64_t length = 0;
        const TokenPosition next = lineEndAfter(current, length);
        auto* copy = static_cast<char32_t*>(lines.alloc_aligned(alignof(char32_t), (length + 1) * sizeof(char32_t)));
        char32_t* out = copy;
        for (TokenPosition p = current; !(p == next); p = nextPosition(p)) {
            const Token* t = tokenAt(p);
            out = t->copyChars(0, t->length, out);
        }
        *out = 0;
        lexed += length;
        state = lex_line(scratch, state, copy, copy + length, items);
        current = next;
        if (!isEnd(current) && state == tokenAt(current)->line_state) break;
        if (start + lexed > wanted) {
            passed_wanted = true;
            break;
        }
        if (items.size() >= kItemBatch) {
            insertTokens(eraseTokens(batch_start, current), items.data(), items.size());
            items.clear();
            lines.clear();
            current = batch_start = positionAt(start + lexed);
        }
    }
    if (!(batch_start == current)) insertTokens(eraseTokens(batch_start, current), items.data(), items.size());
    reached = start + lexed;
    return passed_wanted;
}

void TokenStorage::ensureLexed(int64_t offset) {
    lexHeldLines();
    if (pending_offsets_.empty() || pending_offsets_.front() > offset) return;
    int64_t reached = 0;
    bool resume = false;
    int64_t resume_at = 0;
    size_t walked = 0;
    for (; walked < pending_offsets_.size(); ++walked) {
        const int64_t p = pending_offsets_[walked];
        if (p > offset) break;
        if (p < reached) continue;
        if (lexFrom(p, offset, reached)) {
            resume = true;
            resume_at = reached;
        }
    }
    pending_offsets_.erase(pending_offsets_.begin(), pending_offsets_.begin() + static_cast<ptrdiff_t>(walked));
    // Lexing stopped after passing the offset: the text from there on still needs it.
    if (resume) markPending(resume_at);
}

// An edit's re-lex of whole lines set against the tokens those lines held. Outside the edited
// stretch the new text equals the old, so an item there that starts where an old token started,
// with its length, scope and line state, is that very record: it stays in the tree, neither
// looked up again nor moved, and only the runs between such items are replaced.
class TokenStorage::LineDiff final : public LexedTokenSink {
public:
    // Offsets are from the start of the lines; the edit put inserted characters of text at
    // edit_at in place of removed ones.
    LineDiff(TokenStorage& storage, TokenPosition line_start, int64_t old_length, const char32_t* text, int64_t edit_at,
             int64_t removed, int64_t inserted)
        : storage_(storage), node_(line_start.node), index_(line_start.index), old_length_(old_length), text_(text),
          edit_at_(edit_at), removed_(removed), inserted_(inserted), matched_at_(line_start) {}

    void take(std::vector<LexedToken>& items) override {
        take(items.data(), items.size());
        items.clear();
    }
    void take(const LexedToken* items, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (!matchOld(items[i])) kept_.push_back(items[i]);
        }
    }

    void finish() { closeRun(old_length_); }

    // Replaces the runs, the last first, so that the offsets of the earlier ones still hold. The
    // last run's start is where the walk over the old tokens saw it, the tree being untouched
    // until then; the others are found again once the tree has changed after them.
    void apply(int64_t line_offset) {
        for (auto r = runs_.rbegin(); r != runs_.rend(); ++r) {
            TokenPosition at = r == runs_.rbegin() ? r->begin_at : storage_.positionAt(line_offset + r->old_begin);
            if (r->old_end > r->old_begin)
                at = storage_.eraseTokens(at, runEnd(at, line_offset + r->old_begin, line_offset + r->old_end));
            storage_.insertTokens(at, kept_.data() + r->first_item, r->last_item - r->first_item);
        }
    }

private:
    struct run {
        int64_t old_begin, old_end;  // the old tokens it replaces
        size_t first_item, last_item;
        TokenPosition begin_at;  // the old token at old_begin, before the tree changes
    };

    bool matchOld(const LexedToken& item) {
        const int64_t begin = item.begin - text_, end = item.end - text_;
        int64_t old_begin;
        if (end <= edit_at_) old_begin = begin;
        else if (begin >= edit_at_ + inserted_) old_begin = begin + removed_ - inserted_;
        else return false;
        while (old_at_ < old_begin) {
            old_at_ += node_->token(index_)->length;
            step();
        }
        if (old_at_ != old_begin || old_at_ >= old_length_) return false;
        const Token* t = node_->token(index_);
        if (t->length != end - begin || !(t->scope == item.scopes) || t->line_state != item.line_state) return false;
        closeRun(old_begin);
        old_at_ += t->length;
        step();
        matched_end_ = old_at_;
        matched_at_ = TokenPosition{node_, index_};
        first_item_ = kept_.size();
        return true;
    }

    // The token boundary at offset end, from the one at p, offset begin: a run of a few tokens is
    // stepped over, a long one found from the root.
    TokenPosition runEnd(TokenPosition p, int64_t begin, int64_t end) {
        constexpr int kSteps = 64;
        int64_t length = end - begin;
        for (int i = 0; i < kSteps && length > 0 && !storage_.isEnd(p); ++i) {
            length -= storage_.tokenAt(p)->length;
            p = storage_.nextPosition(p);
        }
        return length == 0 ? p : storage_.positionAt(end);
    }

    void step() {
        if (++index_ == node_->count && node_->next) {
            node_ = node_->next;
            index_ = 0;
        }
    }

    void closeRun(int64_t old_end) {
        if (old_end > matched_end_ || kept_.size() > first_item_)
            runs_.push_back(run{matched_end_, old_end, first_item_, kept_.size(), matched_at_});
    }

    TokenStorage& storage_;
    TokenNode* node_;  // the old token at old_at_
    uint32_t index_;
    int64_t old_at_ = 0;
    const int64_t old_length_;
    const char32_t* const text_;
    const int64_t edit_at_, removed_, inserted_;
    int64_t matched_end_ = 0;   // the end of the last old token kept
    TokenPosition matched_at_;  // the old token there
    size_t first_item_ = 0;     // the first item after it
    std::vector<LexedToken> kept_;
    std::vector<run> runs_;
};

char32_t* TokenStorage::copyText(TokenPosition p, uint32_t char_index, int64_t count, char32_t* out) const {
    TokenNode* node = p.node;
    uint32_t index = p.index;
    while (count > 0) {
        const Token* t = node->token(index);
        const int64_t take = std::min<int64_t>(count, t->length - char_index);
        out = t->copyChars(char_index, static_cast<uint32_t>(take), out);
        count -= take;
        char_index = 0;
        if (++index == node->count && node->next) {
            node = node->next;
            index = 0;
        }
    }
    return out;
}

void TokenStorage::relexLines(TokenPosition line_start, int64_t start, TokenPosition line_end, int64_t end,
                              const iterator& edit_end_at, int64_t edit_begin, int64_t edit_end, usubstring text) {
    invalidateOffsetCache();
    // The one copy of the lines, as they read after the edit, followed by a 0.
    const int64_t length = (edit_begin - start) + static_cast<int64_t>(text.size()) + (end - edit_end);
    const std::unique_ptr<char32_t[]> copy(new char32_t[static_cast<size_t>(length) + 1]);
    char32_t* out = copyText(line_start, 0, edit_begin - start, copy.get());
    out = std::copy(text.begin(), text.end(), out);
    if (edit_end < end) out = copyText(edit_end_at.position(), edit_end_at.char_index, end - edit_end, out);
    *out = 0;
    const usubstring lines(copy.get(), out);

    LexerFrame* state = tokenAt(line_start)->line_state;
    adjustPending(start, end);
    for (int64_t& p : pending_offsets_) {
        if (p > start) p += length;
    }
    LineDiff diff(*this, line_start, end - start, lines.begin(), edit_begin - start, edit_end - edit_begin,
                  static_cast<int64_t>(text.size()));
    std::vector<LexedToken> items;
    items.reserve(kItemBatch);
    LexerScratch& scratch = lexerScratch(&diff);
    {
        critical_section_lock hold(syntax_->lock);
        realiseLocked();
        const char32_t* const text_end = lines.end();
        for (const char32_t* line = lines.begin(); line < text_end;) {
            const char32_t* next = std::find(line, text_end, U'\n');
            if (next != text_end) ++next;
            state = lex_line(scratch, state, line, next, items);
            diff.take(items);
            line = next;
        }
        diff.finish();
        // The text after the lines keeps its tokens; when it would now start in another state,
        // it needs lexing again.
        if (!isEnd(line_end) && state != tokenAt(line_end)->line_state) markPending(start + length);
    }
    diff.apply(start);
}

bool TokenStorage::editLongLine(int64_t edit_begin, int64_t edit_end, usubstring text) {
    const int64_t total = size();
    if (total == 0 || edit_begin < 0 || edit_end < edit_begin || edit_end > total) return false;
    if ((edit_begin == edit_end && text.empty()) || std::find(text.begin(), text.end(), U'\n') != text.end())
        return false;
    // The line that holds the edit, [start, end) with its line feed.
    int64_t start = 0, end = total;
    TokenPosition line;
    if (edit_begin == total) {
        if (*iteratorAt(total - 1) == U'\n') return false;  // the insert starts a line of its own
        line = lastLineStart(total, start);
    } else {
        const iterator it = iteratorAt(edit_begin);
        start = end = edit_begin - it.char_index;
        line = lineStartBefore(it.position(), start);
        lineEndAfter(it.position(), end);
    }
    const int64_t removed = edit_end - edit_begin, inserted = static_cast<int64_t>(text.size());
    const int64_t new_end = end - removed + inserted;
    // Most lines are short: that is told before looking for the line feed.
    if (end - start <= kMaxLexedLineLength || new_end - start <= kMaxLexedLineLength) return false;
    const bool feed = *iteratorAt(end - 1) == U'\n';
    if (edit_end > (feed ? end - 1 : end)) return false;  // the edit reaches into the next line
    if (!pending_offsets_.empty() && pending_offsets_.front() <= end) return false;
    LexerFrame* const state = tokenAt(line)->line_state;
    if (!state || !(tokenAt(line)->scope == state->scopes)) return false;

    // A run reads at most one character past its end, so the runs before the one holding
    // edit_begin - 2 stay; cutting starts at that run's start.
    const iterator from = iteratorAt(std::max(start, edit_begin - 2));
    const int64_t cut = from.offset - from.char_index;
    std::u32string cuts = substr(Region(cut, edit_begin));
    cuts.append(text.begin(), text.end());
    int64_t copied = edit_end;  // the old text is appended in windows as the cutting needs it
    constexpr int64_t kWindow = 4096;
    constexpr int64_t kRunReach = 257;              // a run holds at most 255 characters and reads one past its end
    std::vector<std::pair<int64_t, int64_t>> runs;  // in cuts
    // The old runs from the first cut one on, to find where a new run starts as an old one did.
    TokenPosition old = from.position();
    int64_t old_at = cut;
    const int64_t edited_end = edit_begin - cut + inserted;  // the end of the new text in cuts
    const int64_t length = new_end - cut;
    int64_t at = 0, old_meets = end;
    while (at < length) {
        if (at >= edited_end) {
            // Past the edit, a run that starts where an old run started goes on as the old ones.
            const int64_t old_offset = cut + at - inserted + removed;
            while (old_at < old_offset) {
                old_at += tokenAt(old)->length;
                old = nextPosition(old);
            }
            if (old_at == old_offset) {
                old_meets = old_offset;
                break;
            }
        }
        while (static_cast<int64_t>(cuts.size()) < std::min(length, at + kRunReach)) {
            const int64_t take = std::min(end, copied + kWindow) - copied;
            cuts += substr(Region(copied, copied + take));
            copied += take;
        }
        // Short of the line's end, the copy reaches past what the run can read.
        const int64_t n = static_cast<int64_t>(split_token(cuts.data() + at, cuts.data() + cuts.size()));
        runs.emplace_back(at, at + n);
        at += n;
    }
    std::vector<LexedToken> items;
    items.reserve(runs.size());
    for (const auto& [b, e] : runs) items.push_back(LexedToken{cuts.data() + b, cuts.data() + e, state->scopes, state});
    invalidateOffsetCache();
    for (int64_t& p : pending_offsets_) p += inserted - removed;
    TokenPosition first = positionAt(cut);
    const TokenPosition last = old_meets >= total ? endPosition() : positionAt(old_meets);
    first = eraseTokens(first, last);
    insertTokens(first, items.data(), items.size());
    invalidateOffsetCache();
    return true;
}

bool TokenStorage::holdEdit(int64_t edit_begin, int64_t edit_end, usubstring text) {
    if (std::find(text.begin(), text.end(), U'\n') != text.end()) return false;
    const int64_t total = size();
    if (edit_begin < 0 || edit_end < edit_begin || edit_begin >= total || edit_end > total) return false;
    const iterator it = iteratorAt(edit_begin);
    if (it.atEnd()) return false;
    const TokenPosition first = it.position();
    int64_t start = edit_begin - it.char_index, end = start;
    lineStartBefore(first, start);
    TokenPosition last = lineEndAfter(first, end);
    const bool feed = prevPosition(last) && tokenAt(last)->isLineBreak();
    if (edit_end > (feed ? end - 1 : end)) return false;  // the edit reaches into the next line
    const int64_t removed = edit_end - edit_begin, inserted = static_cast<int64_t>(text.size());
    // A line too long to be matched is cut again only around its edit (editLongLine).
    if (end - start > kMaxLexedLineLength || end - start - removed + inserted > kMaxLexedLineLength) return false;
    if (end - start - removed + inserted == 0) return false;  // the last line erased whole: no line to hold
    if (!held_lines_.empty() && start > held_lines_.front() + held_shift_ && start < held_lines_.back() + held_shift_) {
        // Neither before nor after the held lines: those are lexed first.
        lexHeldLines();
        return holdEdit(edit_begin, edit_end, text);
    }

    // The tokens the edit touches become the runs of their new characters (the first one's
    // before the edit, the text, the last one's after it), in the first one's scopes until the
    // line is lexed.
    const Token* head = tokenAt(first);
    std::u32string chars(it.char_index, U'\0');
    head->copyChars(0, it.char_index, chars.data());
    chars.append(text.begin(), text.end());
    TokenPosition after = first;
    uint32_t at = it.char_index;
    for (int64_t skip = removed;;) {
        const Token* t = tokenAt(after);
        const int64_t left = t->length - at;
        after = nextPosition(after);
        if (skip < left) {
            const size_t kept = chars.size();
            chars.resize(kept + static_cast<size_t>(left - skip));
            t->copyChars(at + static_cast<uint32_t>(skip), static_cast<uint32_t>(left - skip), chars.data() + kept);
            break;
        }
        skip -= left;
        at = 0;
        if (skip == 0) break;
    }
    std::vector<LexedToken> items;
    for (const char32_t *p = chars.data(), *e = p + chars.size(); p < e;) {
        const char32_t* run_end = p + split_token(p, e);
        items.push_back(LexedToken{p, run_end, head->scope, head->line_state});
        p = run_end;
    }
    invalidateOffsetCache();
    insertTokens(eraseTokens(first, after), items.data(), items.size());
    invalidateOffsetCache();

    const int64_t delta = inserted - removed;
    for (int64_t& p : pending_offsets_) {
        if (p > edit_begin) p += delta;
    }
    if (held_lines_.empty()) {
        held_shift_ = 0;
        held_lines_.push_back(start);
    } else if (start > held_lines_.back() + held_shift_) {
        held_lines_.push_back(start - held_shift_);
    } else if (start < held_lines_.front() + held_shift_) {
        held_shift_ += delta;
        held_lines_.push_front(start - held_shift_);
    } else if (start == held_lines_.front() + held_shift_ && held_lines_.size() > 1) {
        // The first held line itself: the later ones move.
        held_shift_ += delta;
        held_lines_.front() -= delta;
    }
    return true;
}

void TokenStorage::releaseLexing() {
    if (hold_depth_ > 0 && --hold_depth_ == 0) lexHeldLines();
}

void TokenStorage::setLexingThreads(int32_t threads) {
    lexing_threads.store(std::clamp<int32_t>(threads, 1, kMostLexingThreads));
}

int32_t TokenStorage::lexingThreads() { return std::min(lexing_threads.load(), work_pool::shared().slots()); }

// Each held line is lexed from the state its tokens start in. Many lines are lexed on the work
// pool's threads first, each line on its own and only reading the lexer; then, in text order on
// this thread, a line whose start state came out otherwise than it was (the line before is held
// too and ends elsewhere now) or whose lexing needed something the lexer did not hold yet is
// lexed again here, so that every line gets the tokens of lexing it from the state it is
// reached in.
void TokenStorage::lexHeldLines() {
    if (held_lines_.empty()) return;
    struct held_line {
        int64_t start = 0, length = 0;
        size_t text = 0;                   // in texts
        LexerFrame* state = nullptr;       // the state its tokens start in
        LexerFrame* next_state = nullptr;  // that of the line after it; null at the end
        int32_t part = -1;                 // lexed beside the others: in part_items[part]
        size_t first = 0, count = 0;
        LexerFrame* end = nullptr;
    };
    std::vector<held_line> lines(held_lines_.size());
    for (size_t i = 0; i < lines.size(); ++i) lines[i].start = held_lines_[i] + held_shift_;
    held_lines_.clear();
    held_shift_ = 0;
    invalidateOffsetCache();
    // Every line's text, each followed by a 0. A line right after the one before is found
    // from there, not from the root.
    std::vector<TokenPosition> at(lines.size());
    size_t length = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        held_line& line = lines[i];
        at[i] = i > 0 && lines[i - 1].start + lines[i - 1].length == line.start ? at[i] : positionAt(line.start);
        int64_t end = line.start;
        const TokenPosition next = lineEndAfter(at[i], end);
        if (i + 1 < lines.size()) at[i + 1] = next;
        line.length = end - line.start;
        line.text = length;
        length += static_cast<size_t>(line.length) + 1;
        line.state = tokenAt(at[i])->line_state;
        line.next_state = isEnd(next) ? nullptr : tokenAt(next)->line_state;
    }
    const std::unique_ptr<char32_t[]> texts(new char32_t[length]);
    for (size_t i = 0; i < lines.size(); ++i) *copyText(at[i], 0, lines[i].length, texts.get() + lines[i].text) = 0;

    critical_section_lock hold(syntax_->lock);
    realiseLocked();
    // The items of each part of the lines.
    std::vector<std::vector<LexedToken>> part_items;
    const int32_t threads = lexingThreads();
    if (threads > 1 && lines.size() >= kLinesLexedApart) {
        work_pool& pool = work_pool::shared();
        const size_t slots = static_cast<size_t>(pool.slots());
        while (slot_scratch_.size() < slots) {
            slot_scratch_.push_back(std::make_unique<LexerScratch>());
            slot_scratch_.back()->read_only = true;
        }
        const size_t per_part = std::max<size_t>(16, lines.size() / (slots * 8));
        const auto parts = static_cast<int32_t>((lines.size() + per_part - 1) / per_part);
        part_items.resize(static_cast<size_t>(parts));
        const char32_t* const base = texts.get();
        pool.run(parts, threads, [&](int32_t part, int32_t slot) {
            LexerScratch& scratch = *slot_scratch_[static_cast<size_t>(slot)];
            // Gathered apart from the other parts' vectors, which share its cache lines.
            std::vector<LexedToken> items;
            const size_t from = static_cast<size_t>(part) * per_part, to = std::min(lines.size(), from + per_part);
            // Tokens of code are a few characters long.
            items.reserve(static_cast<size_t>(lines[to - 1].text + lines[to - 1].length - lines[from].text) / 4);
            for (size_t i = from; i < to; ++i) {
                held_line& line = lines[i];
                const size_t first = items.size();
                const char32_t* b = base + line.text;
                LexerFrame* end = lex_line(scratch, line.state, b, b + line.length, items);
                if (scratch.gave_up) {
                    items.resize(first);
                    continue;
                }
                line.part = part;
                line.first = first;
                line.count = items.size() - first;
                line.end = end;
            }
            part_items[static_cast<size_t>(part)] = std::move(items);
        });
    }

    LexerScratch& scratch = lexerScratch(nullptr);
    std::vector<LexedToken> own;
    LexerFrame* reached = nullptr;
    int64_t reached_at = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const held_line& line = lines[i];
        LexerFrame* const state = reached_at == line.start ? reached : line.state;
        const char32_t* b = texts.get() + line.text;
        const LexedToken* items;
        size_t count;
        LexerFrame* end;
        if (line.part >= 0 && state == line.state) {
            items = part_items[static_cast<size_t>(line.part)].data() + line.first;
            count = line.count;
            end = line.end;
        } else {
            own.clear();
            end = lex_line(scratch, state, b, b + line.length, own);
            items = own.data();
            count = own.size();
        }
        invalidateOffsetCache();
        LineDiff diff(*this, positionAt(line.start), line.length, b, 0, 0, 0);
        diff.take(items, count);
        diff.finish();
        diff.apply(line.start);
        reached = end;
        reached_at = line.start + line.length;
        // The next line, unless held too and lexed next, keeps its tokens; from another state
        // than they start in it needs lexing again.
        if (!line.next_state) continue;
        const bool next_held = i + 1 < lines.size() && lines[i + 1].start == reached_at;
        if (!next_held && end != line.next_state) {
            markPending(reached_at);
        } else {
            auto at = std::lower_bound(pending_offsets_.begin(), pending_offsets_.end(), reached_at);
            if (at != pending_offsets_.end() && *at == reached_at) pending_offsets_.erase(at);
        }
    }
    invalidateOffsetCache();
}

// Text put after a final line feed changes no line before it: neither the old lines nor the new
// text need copying or setting against the old tokens, as relexLines does for any other edit.
bool TokenStorage::insertAfterLastLine(TokenPosition line, int64_t start, int64_t total, usubstring text) {
    TokenPosition final_token = endPosition();
    if (!pending_offsets_.empty() || start >= total || !prevPosition(final_token) ||
        !tokenAt(final_token)->isLineBreak())
        return false;
    std::u32string last(static_cast<size_t>(total - start), U'\0');
    copyText(line, 0, total - start, last.data());
    LexerFrame* state;
    {
        critical_section_lock hold(syntax_->lock);
        realiseLocked();
        std::vector<LexedToken> items;
        state =
            lex_line(lexerScratch(nullptr), tokenAt(line)->line_state, last.data(), last.data() + last.size(), items);
    }
    // Not as bulk work: text that keeps coming at the end (results, a log) would otherwise have
    // the node pool give back the pages of its last block after every insert, only to fault
    // them in again with the next. A long text still finds its tokens through the cache, which
    // holds nothing freed: only tokens are added.
    struct cache_use {
        TokenStorage& storage;
        const bool on;
        ~cache_use() {
            if (!on) return;
            storage.long_insert_ = false;
            storage.token_cache_.clear();
        }
    } use{*this, text.size() >= kBulkInsert && !cachingTokens()};
    if (use.on) long_insert_ = true;
    insertAndLex(endPosition(), total, state, text, false);
    return true;
}

TokenPosition TokenStorage::lastLineStart(int64_t total, int64_t& start) const {
    start = total;
    TokenPosition line = lineStartBefore(endPosition(), start);
    if (start == total) {  // the text ends with a line feed: take the line it ends
        TokenPosition line_feed = endPosition();
        prevPosition(line_feed);
        start = total - 1;
        line = lineStartBefore(line_feed, start);
    }
    return line;
}

void TokenStorage::append(usubstring text) {
    if (text.empty()) return;
    lexHeldLines();
    if (!appending_) {
        appending_ = true;
        append_tail_.clear();
        const int64_t total = size();
        if (total == 0) {
            append_state_ = initialState();
        } else {
            // As an insert at the end: the last line is lexed again with what follows it.
            int64_t start = 0;
            TokenPosition line = lastLineStart(total, start);
            append_tail_ = substr(Region(start, total));
            append_state_ = tokenAt(line)->line_state;
            invalidateOffsetCache();
            adjustPending(start, total);
            eraseTokens(line, endPosition());
        }
    }
    const char32_t* last_line_feed = text.end();
    while (last_line_feed != text.begin() && last_line_feed[-1] != U'\n') --last_line_feed;
    if (last_line_feed == text.begin()) {
        append_tail_.append(text.begin(), text.end());
        return;
    }
    invalidateOffsetCache();
    const char32_t* rest = text.begin();
    if (!append_tail_.empty()) {
        // Only the held line is completed in the tail; the block's other lines are lexed where
        // they are, not copied after it.
        rest = std::find(text.begin(), last_line_feed, U'\n') + 1;
        append_tail_.append(text.begin(), rest);
        append_state_ = insertAndLex(endPosition(), size(), append_state_, usubstring(append_tail_));
        append_tail_.clear();
    }
    if (rest != last_line_feed)
        append_state_ = insertAndLex(endPosition(), size(), append_state_, usubstring(rest, last_line_feed));
    append_tail_.append(last_line_feed, text.end());
}

void TokenStorage::endAppend() {
    if (!appending_) return;
    appending_ = false;
    if (!append_tail_.empty()) {
        invalidateOffsetCache();
        insertAndLex(endPosition(), size(), append_state_, usubstring(append_tail_));
    }
    std::u32string().swap(append_tail_);
    append_state_ = nullptr;
    if (bulk_depth_ == 0) endBulk();
}

void TokenStorage::endBulk() {
    token_cache_.clear();
    tree_.trim();
}

void TokenStorage::insert(int64_t offset, usubstring text) {
    endAppend();
    if (text.empty()) return;
    if (hold_depth_ > 0 && holdEdit(offset, offset, text)) return;
    lexHeldLines();
    const int64_t total = size();
    if (offset < 0 || offset > total) return;
    if (editLongLine(offset, offset, text)) return;
    const iterator it = iteratorAt(offset);
    invalidateOffsetCache();
    if (it.atEnd()) {
        if (total == 0) {
            insertAndLex(endPosition(), 0, initialState(), text);
            return;
        }
        int64_t start = 0;
        TokenPosition line = lastLineStart(total, start);
        if (insertAfterLastLine(line, start, total, text)) return;
        relexLines(line, start, endPosition(), total, it, total, total, text);
        return;
    }
    int64_t start = offset - it.char_index;
    int64_t end = start;
    const TokenPosition line = lineStartBefore(it.position(), start);
    const TokenPosition line_end = lineEndAfter(it.position(), end);
    relexLines(line, start, line_end, end, it, offset, offset, text);
}

void TokenStorage::replace(const Region& region, usubstring text) {
    endAppend();
    const int64_t total = size();
    const int64_t b = std::clamp<int64_t>(region.begin(), 0, total);
    const int64_t e = std::clamp<int64_t>(region.end(), 0, total);
    if (hold_depth_ > 0 && holdEdit(b, e, text)) return;
    lexHeldLines();
    if (editLongLine(b, e, text)) return;
    const iterator ib = iteratorAt(b);
    TokenPosition line;
    int64_t start;
    if (ib.atEnd()) {
        if (total == 0) {
            insertAndLex(endPosition(), 0, initialState(), text);
            return;
        }
        line = lastLineStart(total, start);
    } else {
        start = b - ib.char_index;
        line = lineStartBefore(ib.position(), start);
    }
    const iterator ie = iteratorAt(e);
    TokenPosition line_end = endPosition();
    int64_t end = total;
    if (!ie.atEnd()) {
        end = e - ie.char_index;
        line_end = lineEndAfter(ie.position(), end);
    }
    relexLines(line, start, line_end, end, ie, b, e, text);
}

void TokenStorage::erase(const Region& region) {
    if (region.empty()) return;
    replace(region, usubstring());
}

void TokenStorage::relexAll() {
    endAppend();
    // Every line is lexed again.
    held_lines_.clear();
    if (size() == 0) return;
    BulkTokens bulk(*this);
    std::u32string text = allText();
    reset();
    insert(0, usubstring(text));
}

void TokenStorage::setSyntax(SP<Syntax> syntax) {
    if (syntax.get() == syntax_.get()) return;
    spelling_cache_.clear();
    // Style answers are cached by scope id, and ids belong to one lexer's pool.
    if (styler_) styler_->clearCache();
    // The old lexer stays alive until no token refers to its scopes and states; the scratch
    // caches stacks of its pool.
    lexer_scratch_.reset();
    slot_scratch_.clear();
    SP<Syntax> old = std::move(syntax_);
    syntax_ = std::move(syntax);
    if (size() > 0) relexAll();
    else reset();
}
