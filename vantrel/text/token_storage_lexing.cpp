#include "vantrel/text/token_storage.h"

#include "core/critical_section.h"

#include <algorithm>

namespace {

// Lexed items are put into the tree in batches of about this many, so that lexing a large
// text never holds the tokens of all of it at once.
constexpr size_t kItemBatch = 2048;

}  // namespace

void TokenStorage::realiseLocked() {
    if (!syntax_->lexer) syntax_->realise();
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

LexerFrame* TokenStorage::insertAndLex(TokenPosition position, int64_t offset, LexerFrame* state, usubstring text) {
    const int64_t n = static_cast<int64_t>(text.size());
    for (int64_t& p : pending_offsets_) {
        if (p > offset) p += n;
    }
    std::vector<LexedToken> items;
    items.reserve(kItemBatch);
    LexerScratch scratch;
    const char32_t* line = text.begin();
    int64_t inserted = 0;
    while (true) {
        int64_t batch_chars = 0;
        {
            critical_section_lock hold(syntax_->lock);
            realiseLocked();
            while (line < text.end() && items.size() < kItemBatch) {
                const char32_t* line_end = std::find(line, text.end(), U'\n');
                if (line_end != text.end()) ++line_end;
                state = lex_line(scratch, state, line, line_end, items);
                batch_chars += line_end - line;
                line = line_end;
            }
            // The text after the insertion keeps its tokens; when it would now start in
            // another state, it needs lexing again.
            if (line == text.end() && !isEnd(position) && state != tokenAt(position)->line_state)
                markPending(offset + n);
        }
        insertTokens(position, items.data(), items.size());
        inserted += batch_chars;
        items.clear();
        if (line == text.end()) break;
        position = positionAt(offset + inserted);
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
    LexerScratch scratch;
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
            out = std::copy(t->chars(), t->chars() + t->length, out);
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

void TokenStorage::replaceLines(TokenPosition line_start, int64_t start_offset, TokenPosition line_end,
                                int64_t end_offset, std::u32string text) {
    invalidateOffsetCache();
    LexerFrame* state = tokenAt(line_start)->line_state;
    adjustPending(start_offset, end_offset);
    TokenPosition at = eraseTokens(line_start, line_end);
    insertAndLex(at, start_offset, state, usubstring(text));
}

void TokenStorage::append(usubstring text) {
    if (text.empty()) return;
    if (!appending_) {
        appending_ = true;
        append_tail_.clear();
        const int64_t total = size();
        if (total == 0) {
            append_state_ = initialState();
        } else {
            // As an insert at the end: the last line is lexed again with what follows it.
            int64_t start = total;
            TokenPosition line = lineStartBefore(endPosition(), start);
            if (start == total) {
                TokenPosition line_feed = endPosition();
                prevPosition(line_feed);
                start = total - 1;
                line = lineStartBefore(line_feed, start);
            }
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
    if (append_tail_.empty()) {
        append_state_ = insertAndLex(endPosition(), size(), append_state_, usubstring(text.begin(), last_line_feed));
    } else {
        append_tail_.append(text.begin(), last_line_feed);
        append_state_ = insertAndLex(endPosition(), size(), append_state_, usubstring(append_tail_));
        append_tail_.clear();
    }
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
}

void TokenStorage::insert(int64_t offset, usubstring text) {
    endAppend();
    if (text.empty()) return;
    const int64_t total = size();
    if (offset < 0 || offset > total) return;
    const iterator it = iteratorAt(offset);
    invalidateOffsetCache();
    if (it.atEnd()) {
        if (total == 0) {
            insertAndLex(endPosition(), 0, initialState(), text);
            return;
        }
        int64_t start = total;
        TokenPosition line = lineStartBefore(endPosition(), start);
        if (start == total) {  // the text ends with a line feed: take the line it ends
            TokenPosition line_feed = endPosition();
            prevPosition(line_feed);
            start = total - 1;
            line = lineStartBefore(line_feed, start);
        }
        std::u32string gathered = substr(Region(start, total));
        gathered.append(text.begin(), text.end());
        replaceLines(line, start, endPosition(), total, std::move(gathered));
        return;
    }
    int64_t start = offset - it.char_index;
    int64_t end = start;
    const TokenPosition line = lineStartBefore(it.position(), start);
    const TokenPosition line_end = lineEndAfter(it.position(), end);
    std::u32string gathered = substr(Region(start, offset));
    gathered.append(text.begin(), text.end());
    gathered += substr(Region(offset, end));
    replaceLines(line, start, line_end, end, std::move(gathered));
}

void TokenStorage::replace(const Region& region, usubstring text) {
    endAppend();
    const int64_t total = size();
    const int64_t b = std::clamp<int64_t>(region.begin(), 0, total);
    const int64_t e = std::clamp<int64_t>(region.end(), 0, total);
    const iterator ib = iteratorAt(b);
    TokenPosition line;
    int64_t start;
    if (ib.atEnd()) {
        if (total == 0) {
            insertAndLex(endPosition(), 0, initialState(), text);
            return;
        }
        start = total;
        line = lineStartBefore(endPosition(), start);
        if (start == total) {
            TokenPosition line_feed = endPosition();
            prevPosition(line_feed);
            start = total - 1;
            line = lineStartBefore(line_feed, start);
        }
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
    std::u32string gathered = substr(Region(start, b));
    gathered.append(text.begin(), text.end());
    gathered += substr(Region(e, end));
    replaceLines(line, start, line_end, end, std::move(gathered));
}

void TokenStorage::erase(const Region& region) {
    if (region.empty()) return;
    replace(region, usubstring());
}

void TokenStorage::relexAll() {
    endAppend();
    if (size() == 0) return;
    std::u32string text = allText();
    reset();
    insert(0, usubstring(text));
}

void TokenStorage::setSyntax(SP<Syntax> syntax) {
    if (syntax.get() == syntax_.get()) return;
    spelling_cache_.clear();
    // The old lexer stays alive until no token refers to its scopes and states.
    SP<Syntax> old = std::move(syntax_);
    syntax_ = std::move(syntax);
    if (size() > 0) relexAll();
    else reset();
}
