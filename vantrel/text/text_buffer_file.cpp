// Loading, reverting and saving a buffer, its display name, its part of a session and the
// settings it takes from its views.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/clock.h"
#include "core/log.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/utf.h"
#include "core/value.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_state.h"

namespace {

const char* const kRevertCommand = "revert";
const char* const kDefaultDictionary = "Packages/Language - English/en_US.dic";
// The result code of a write that fails for a reason other than the stream's.
constexpr int32_t kLoadFailedCode = 4;

// An integer, or a number truncated toward zero.
bool integer_of(const value* v, int64_t& out) {
    if (!v) return false;
    if (v->is_int()) {
        out = v->as_int();
        return true;
    }
    if (v->is_double() && std::isfinite(v->as_double()) && std::fabs(v->as_double()) < 9.2e18) {
        out = static_cast<int64_t>(v->as_double());
        return true;
    }
    return false;
}

bool is_true(const value* v) { return v && v->is_bool() && v->as_bool(); }

}  // namespace

std::unique_ptr<TokenStorage> TextBuffer::makeLoadStorage() const {
    auto storage = std::make_unique<TokenStorage>(storage_->syntax());
    if (storage->lineEndingFollowsDefault()) storage->setLineEnding(storage_->lineEnding());
    storage->setDefaultEncoding(storage_->defaultEncoding());
    return storage;
}

void TextBuffer::startLoad() {
    loading_ = true;
    load_start_ = now_seconds();
    // A source that loads at once finishes inside this call; it must not be deleted under it.
    in_source_load_ = true;
    buffer_source_->load(this, makeLoadStorage());
    in_source_load_ = false;
    if (drop_source_) {
        drop_source_ = false;
        buffer_source_.reset();
    }
}

void TextBuffer::load(std::unique_ptr<BufferSource> source) {
    clear(false);
    if (!source) return;
    buffer_source_ = std::move(source);
    // Until the file's text is in, the empty buffer must not be written over it.
    load_failed_ = true;
    startLoad();
    notifySource();
}

void TextBuffer::loadFinished(std::unique_ptr<TokenStorage> storage) {
    loading_ = false;
    load_start_ = 0.0;
    bool reverted = false;
    load_failed_ = !storage;
    if (storage) {
        storage->setSpelling(storage_->spellChecker(), storage_->spellingSelectorText());
        storage->setStyler(storage_->styler());
        // Layouts belong to the storage they were made in: renderers let go of the old one's
        // before it goes and make theirs in the new one on their next question.
        for (TextBufferView* view : views_)
            if (view->renderer()) view->renderer()->releaseLayout();
        storage_ = std::move(storage);
        for (TextBufferView* view : views_)
            if (view->renderer()) view->renderer()->attach(storage_.get());
        if (revert_group_ && undo_.contains(revert_group_)) {
            // Undoing the revert first takes the reloaded text away, then puts the old one back.
            revert_group_->modifications.push_back(Modification{Region(0, size()), compact_text()});
            reverted = true;
        } else if (reverting_ && size() > 0) {
            // An empty buffer had nothing to erase, so its revert made no group; the reloaded
            // text needs one, or undo would replay older edits over it.
            auto group = std::make_unique<UndoGroup>();
            group->begin_state = snapshot();
            group->command = internCommand(kRevertCommand);
            group->modifications.push_back(Modification{Region(0, size()), compact_text()});
            movePendingToUndo();
            redo_.clear();
            undo_.push(std::move(group));
            save_point_ = undo_.modifyingCount();
            reverted = true;
        }
        revert_group_ = nullptr;
        reverting_ = false;
    } else {
        abandonRevert();
    }
    if (buffer_source_ && buffer_source_->path().empty()) {
        if (in_source_load_) {
            drop_source_ = true;
        } else {
            buffer_source_.reset();
        }
    }
    notifyLoaded();
    if (reverted) notifyModified();
    notifyStatus();
}

void TextBuffer::abandonRevert() {
    if (!reverting_) return;
    reverting_ = false;
    UndoGroup* group = revert_group_;
    revert_group_ = nullptr;
    std::unique_ptr<UndoGroup> taken = group ? undo_.remove(group) : nullptr;
    if (!taken) {
        save_point_ = revert_save_point_;
        return;
    }
    // The old text comes back without a trace in the history, with the save point it had.
    const bool read_only = read_only_, replayed = replayed_;
    read_only_ = false;
    ++depth_;
    open_ = std::make_unique<UndoGroup>();
    applyBackwards(*taken);
    open_.reset();
    depth_ = 0;
    releaseHeldLexing();
    read_only_ = read_only;
    replayed_ = replayed;
    save_point_ = revert_save_point_;
    notifyModified();
    notifyUndo();
}

void TextBuffer::stopLoading() {
    if (!loading_) return;
    if (buffer_source_) buffer_source_->cancelLoad();
    loading_ = false;
    load_start_ = 0.0;
    abandonRevert();
}

void TextBuffer::revert() {
    if (!buffer_source_ || loading_ || open_) return;
    LOG << "reloading " << buffer_source_->path();
    revert_save_point_ = save_point_;
    // Each view comes back with its selection and scroll position once the text is reloaded,
    // whatever its length then.
    std::vector<SP<settings>> states;
    for (TextBufferView* view : views_) {
        SP<settings> state(new settings());
        saveState(*view, *state, true);
        state->set("force_read_selection", value(true));
        states.push_back(state);
    }
    // A read-only buffer reverts too; without its group the history would point into text
    // that is no longer there.
    const bool read_only = read_only_;
    read_only_ = false;
    beginEdit(kRevertCommand);
    eraseCharacters(Region(0, size()));
    endEdit(false, false);
    read_only_ = read_only;
    for (size_t i = 0; i < states.size() && i < views_.size(); ++i) restoreState(*views_[i], *states[i]);
    UndoGroup* top = undo_.top();
    revert_group_ = top && top->modifies() && top->command.text() == substring(kRevertCommand) ? top : nullptr;
    save_point_ = undo_.modifyingCount();
    reverting_ = true;
    startLoad();
}

void TextBuffer::reloadWithEncoding(int32_t encoding) {
    if (!buffer_source_ || loading_) return;
    buffer_source_->setEncoding(encoding);
    revert();
}

float TextBuffer::loadProgress() const { return loading_ && buffer_source_ ? buffer_source_->progress() : 1.0f; }

double TextBuffer::loadElapsed() const { return load_start_ > 0.0 ? now_seconds() - load_start_ : 0.0; }

void TextBuffer::setSource(std::unique_ptr<BufferSource> source) {
    // The old source's load could never finish once it is gone.
    stopLoading();
    buffer_source_ = std::move(source);
    load_failed_ = false;
    notifySource();
}

bool TextBuffer::write(uint32_t encoding, int32_t atomic, int32_t clear_read_only, std::string& message,
                       int32_t& code) {
    message.clear();
    code = 0;
    if (loading_) return false;
    notifyPreSave();
    const uint32_t encoding_before = storage_->encoding();
    bool saved = false;
    if (buffer_source_ && load_failed_) {
        message = "The file " + buffer_source_->path() + " could not be loaded, so it is not saved over";
        code = kLoadFailedCode;
    } else if (buffer_source_) {
        saved = storage_->write(buffer_source_.get(), encoding, atomic, clear_read_only, message, code);
        if (saved) setSavePoint();
    }
    breakCoalescing();
    notifyPostSave();
    if (storage_->encoding() != encoding_before) notifyStatus();
    if (buffer_source_)
        run_named_callbacks("did_write_file", value(value::object_t{{"file", value(buffer_source_->path())}}));
    return saved;
}

std::string TextBuffer::displayName(uint32_t flags) const {
    std::string out;
    if (buffer_source_ && !buffer_source_->path().empty()) {
        if (flags & display_native_path) {
            out = to_native_path(buffer_source_->path());
        } else if (flags & display_path) {
            out = buffer_source_->path();
        } else {
            out = buffer_source_->name();
        }
    } else {
        out = (flags & display_buffer_name) && !name_.empty() ? name_ : "untitled";
    }
    if ((flags & display_dirty_mark) && save_point_ != undo_.modifyingCount() && !scratch_) out += " \u2022";
    if ((flags & display_encoding) && storage_->encoding() != 0) {
        out += " (";
        out += encoding_name(static_cast<int32_t>(storage_->encoding()));
        out += ")";
    }
    return out;
}

void TextBuffer::saveSessionState(settings& out) const {
    out.set("buffer_size", value(storage_->size()));
    if (!name_.empty()) out.set("name", value(name_));
    if (read_only_) out.set("read_only", value(true));
    if (scratch_) out.set("scratch", value(true));
    out.set("line_ending", value(std::string(line_ending_name(static_cast<int32_t>(storage_->lineEnding())))));
}

void TextBuffer::restoreSessionState(const settings& in) {
    const value* name = in.get("name");
    if (name && name->is_string()) name_ = name->as_string();
    setScratch(is_true(in.get("scratch")));
    int64_t saved_size = 0;
    const bool has_size = integer_of(in.get("buffer_size"), saved_size);
    const bool read_only = is_true(in.get("read_only"));
    int32_t line_ending = 0;
    const value* ending = in.get("line_ending");
    const bool has_ending = ending && ending->is_string() && parse_line_ending(ending->as_string(), line_ending);
    addLoadedListener(nullptr, [this, has_size, saved_size, read_only, has_ending, line_ending] {
        // A file that changed length since the session is not the text the state was for.
        if (!has_size || saved_size != size()) return;
        read_only_ = read_only;
        if (has_ending) {
            storage_->setLineEnding(static_cast<uint32_t>(line_ending));
            storage_->setLineEndingFollowsDefault(false);
            notifyStatus();
        }
    });
}

void TextBuffer::applySettings(const settings& in) {
    const value* v = in.get("fallback_encoding");
    if (v && v->is_string()) fallback_encoding_ = encoding_index(v->as_string());
    v = in.get("word_separators");
    if (v && v->is_string()) word_separators_ = utf8_to_utf32(v->as_string());

    v = in.get("spelling_selector");
    const std::string selector = v && v->is_string() ? v->as_string().str() : std::string();
    SP<SpellChecker> checker;
    if (is_true(in.get("spell_check")) && spell_checker_) {
        v = in.get("dictionary");
        checker = spell_checker_->dictionaryChecker(v && v->is_string() ? v->as_string() : kDefaultDictionary);
    }
    storage_->setSpelling(checker, selector);

    const char* const bracket_keys[4] = {"match_brackets_parens", "match_brackets_square", "match_brackets_braces",
                                         "match_brackets_angle"};
    uint32_t kinds = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        v = in.get(bracket_keys[i]);
        const bool on = v && v->is_bool() ? v->as_bool() : i == 0;
        if (on) kinds |= 1u << i;
    }
    setBracketKinds(kinds);

    struct flag {
        const char* key;
        bool TextBuffer::*field;
    };
    const flag flags[] = {
        {"auto_indent", &TextBuffer::auto_indent_},
        {"smart_indent", &TextBuffer::smart_indent_},
        {"indent_to_bracket", &TextBuffer::indent_to_bracket_},
        {"trim_automatic_white_space", &TextBuffer::trim_automatic_white_space_},
        {"translate_tabs_to_spaces", &TextBuffer::translate_tabs_to_spaces_},
        {"use_tab_stops", &TextBuffer::use_tab_stops_},
    };
    for (const flag& f : flags) {
        v = in.get(f.key);
        if (v && v->is_bool()) this->*f.field = v->as_bool();
    }

    int64_t tab_size = 0;
    if (integer_of(in.get("tab_size"), tab_size))
        setTabSize(static_cast<int32_t>(std::clamp<int64_t>(tab_size, 1, 1024)));

    if (storage_->lineEndingFollowsDefault()) {
        v = in.get("default_line_ending");
        int32_t ending = line_ending_native;
        if (!(v && v->is_string() && parse_line_ending(v->as_string(), ending))) ending = line_ending_native;
        const bool changed = storage_->lineEnding() != static_cast<uint32_t>(ending);
        storage_->setLineEnding(static_cast<uint32_t>(ending));
        // The status bar shows the line ends.
        if (changed) notifyStatus();
    }
    v = in.get("default_encoding");
    storage_->setDefaultEncoding(v && v->is_string() ? static_cast<uint32_t>(encoding_index(v->as_string())) : 0);
}
