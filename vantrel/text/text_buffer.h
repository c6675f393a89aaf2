// One open document: its text in a token storage, the selections that edit it, the per-buffer
// settings, the undo history and the listeners that hear about changes. Every change of text
// goes through insertCharacters, eraseCharacters and replaceCharacters inside an edit group.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/clock.h"
#include "core/ref_counted.h"
#include "core/safe_ptr_list.h"
#include "core/substring.h"
#include "core/usubstring.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/cached_selector.h"
#include "vantrel/text/indentation_rules.h"
#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/region.h"
#include "vantrel/text/snippet_fields.h"
#include "vantrel/text/spell_checker.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/text/undo_group.h"

class MetaInfoManager;
class StylerManager;
class SyntaxLoader;
class Canvas;
class TextBufferSelection;
class TextBufferView;
class compact_text;
class ViewServices;
class settings;

// Bits of TextBuffer::displayName.
enum display_name_bits : uint32_t {
    display_path = 0x1,          // the whole path rather than the file name
    display_dirty_mark = 0x2,    // " •" while there are unsaved changes
    display_buffer_name = 0x4,   // the buffer's name for a buffer without a file
    display_encoding = 0x8,      // " (encoding)" unless it is undefined
    display_native_path = 0x10,  // the path in the platform's own form
};

// Bits of the bracket kinds that the bracket queries match.
enum bracket_kind_bits : uint32_t {
    brackets_round = 1,
    brackets_square = 2,
    brackets_curly = 4,
    brackets_angle = 8,
};

class TextBuffer : public SpellingListener, public ref_counted {
public:
    using callback = std::function<void()>;

    TextBuffer(SyntaxLoader* syntax_loader, StylerManager* styler_manager, MetaInfoManager* meta_info,
               SpellChecker* spell_checker);
    ~TextBuffer() override;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    int32_t id() const { return id_; }
    TokenStorage& storage() { return *storage_; }
    SyntaxLoader* syntaxLoader() const { return syntax_loader_; }
    StylerManager* stylerManager() const { return styler_manager_; }
    MetaInfoManager* metaInfoManager() const { return meta_info_; }
    // The spell-check service the buffer was made with (it holds the word lists); may be null.
    SpellChecker* spellChecker() const { return spell_checker_; }
    CachedSelector& sourceSelector() { return source_selector_; }
    IndentationRules& indentationRules() { return indentation_rules_; }

    // Views: the buffer keeps plain pointers, which the views' destructors remove. The canvas
    // makes the view's fonts; the services compute its style and load its icons.
    SP<TextBufferView> createView(Canvas* canvas, ViewServices* services = nullptr);
    void removeView(TextBufferView* view);
    const std::vector<TextBufferView*>& views() const { return views_; }
    // A selection's fold set was replaced: every view on it lays the text out again.
    void foldsChanged(TextBufferSelection* selection);

    // Selections.
    SP<TextBufferSelection> createSelection();
    void removeSelection(TextBufferSelection* selection);
    const std::vector<TextBufferSelection*>& selections() const { return selections_; }
    InternedString regionName(substring name) { return names_.intern(name); }

    // Listeners; an owner may be null. removeListener takes the owner's entries off every list.
    void addEarlyLoadedListener(const void* owner, callback f) { add(early_loaded_, owner, std::move(f)); }
    void addLoadedListener(const void* owner, callback f) { add(loaded_, owner, std::move(f)); }
    void addPreSaveListener(const void* owner, callback f) { add(pre_save_, owner, std::move(f)); }
    void addPostSaveListener(const void* owner, callback f) { add(post_save_, owner, std::move(f)); }
    void addModifiedListener(const void* owner, callback f) { add(modified_, owner, std::move(f)); }
    void addUndoListener(const void* owner, callback f) { add(undo_listeners_, owner, std::move(f)); }
    void addSourceListener(const void* owner, callback f) { add(source_, owner, std::move(f)); }
    void addStatusListener(const void* owner, callback f) { add(status_, owner, std::move(f)); }
    void removeListener(const void* owner);
    // The loaded lists are told once and emptied: the early list first.
    void notifyLoaded();
    void notifyPreSave() { notify(pre_save_); }
    void notifyPostSave() { notify(post_save_); }
    void notifyModified() { notify(modified_); }
    void notifyUndo() { notify(undo_listeners_); }
    void notifySource() { notify(source_); }
    void notifyStatus() { notify(status_); }

    // Edits; on a read-only or loading buffer they do nothing and report 0. Regions are
    // clamped to the text. Unless raw, tabs in the text are expanded by the tab settings.
    int64_t insertCharacters(int64_t point, const std::u32string& text, bool raw = false);
    void eraseCharacters(const Region& region);
    int64_t replaceCharacters(const Region& region, const std::u32string& text, bool raw = false);
    // Empties the buffer and its history; stops a running load and drops the source.
    void clear(bool notify);
    // Every insert, erase and replace that reached the storage.
    int32_t editCount() const { return edit_count_; }

    // Field transformations.
    void addFieldTransformation(const Region& source, const Region& target, shared_pattern pattern,
                                std::u32string format, int32_t options, bool target_before_source);
    void clearFieldTransformations() { transformations_.clear(); }
    const std::vector<FieldTransformation>& fieldTransformations() const { return transformations_; }
    bool applyingTransformations() const { return applying_transformations_; }

    // Undo history.
    void beginEdit(substring command);
    void endEdit(bool allow_coalescing = false, bool record_unchanged = false);
    bool editOpen() const { return open_ != nullptr; }
    void undo();
    void redo();
    void softUndo();
    void softRedo();
    bool canUndo() const { return undo_.modifyingCount() > 0 && !open_; }
    bool canSoftUndo() const { return (!undo_.empty() || !pending_.empty()) && !open_; }
    bool canRedo() const { return redo_.modifyingCount() > 0 && !open_; }
    bool canSoftRedo() const { return !redo_.empty() && !open_; }
    bool isDirty() const { return save_point_ != undo_.modifyingCount() && !scratch_; }
    void markDirty();
    // Saving makes the current text the clean one.
    void setSavePoint() { save_point_ = undo_.modifyingCount(); }
    int32_t savePoint() const { return save_point_; }
    void clearUndo();
    void breakCoalescing() { coalescing_ = false; }
    bool coalescingAllowed() const { return coalescing_; }
    // An undo step took text back since the last edit closed (or the history was cleared).
    bool undoReplayed() const { return replayed_; }
    int32_t undoSize() const { return undo_.size(); }
    int32_t pendingSize() const { return pending_.size(); }
    int32_t redoSize() const { return redo_.size(); }
    // The clock that dates groups for coalescing; milliseconds since 2000-01-01.
    void setClock(clock_function clock) { clock_ = clock; }

    void startMacroRecording();
    bool isRecordingMacro() const { return macro_mark_ != -1; }
    std::vector<std::string> stopMacroRecording();

    void markUndoGroupsForGluing();
    // As markUndoGroupsForGluing, but a mark already set stays where it is.
    void maybeMarkUndoGroupsForGluing();
    void unmarkUndoGroupsForGluing() { glue_mark_ = -1; }
    void glueMarkedUndoGroups();

    void markPendingInput();
    void acceptPendingInput();
    void cancelPendingInput();

    // (command string, repeat count); ("", 0) when there is no such group.
    using command_entry = std::pair<std::string, int32_t>;
    command_entry lastCommand() const;
    command_entry lastModifyingCommand() const;
    command_entry nextRedoCommand() const;
    command_entry nextModifyingRedoCommand() const;
    // 0 is the newest recorded group, negative indexes go back, positive ones into the redo
    // stack from its top.
    command_entry commandHistory(int32_t index, bool modifying_only) const;

    // Settings.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    bool readOnly() const { return read_only_; }
    void setReadOnly(bool read_only) { read_only_ = read_only; }
    bool isScratch() const { return scratch_; }
    void setScratch(bool scratch);
    bool isLoading() const { return loading_; }
    int32_t fallbackEncoding() const { return fallback_encoding_; }
    void setFallbackEncoding(int32_t index) { fallback_encoding_ = index; }
    const std::u32string& wordSeparators() const { return word_separators_; }
    void setWordSeparators(std::u32string separators) { word_separators_ = std::move(separators); }
    int32_t tabSize() const { return tab_size_; }
    void setTabSize(int32_t size);
    bool translateTabsToSpaces() const { return translate_tabs_to_spaces_; }
    void setTranslateTabsToSpaces(bool on) { translate_tabs_to_spaces_ = on; }
    bool useTabStops() const { return use_tab_stops_; }
    void setUseTabStops(bool on) { use_tab_stops_ = on; }
    bool autoIndent() const { return auto_indent_; }
    void setAutoIndent(bool on) { auto_indent_ = on; }
    bool smartIndent() const { return smart_indent_; }
    void setSmartIndent(bool on) { smart_indent_ = on; }
    bool indentToBracket() const { return indent_to_bracket_; }
    void setIndentToBracket(bool on) { indent_to_bracket_ = on; }
    bool trimAutomaticWhiteSpace() const { return trim_automatic_white_space_; }
    void setTrimAutomaticWhiteSpace(bool on) { trim_automatic_white_space_ = on; }
    uint32_t bracketKinds() const { return bracket_kinds_; }
    void setBracketKinds(uint32_t kinds) { bracket_kinds_ = kinds & 15; }
    uint32_t encoding() const { return storage_->encoding(); }
    void setEncoding(uint32_t index);
    uint32_t lineEnding() const { return storage_->lineEnding(); }
    void setLineEnding(uint32_t kind);

    // Loading and saving through the buffer's source (owned). A load reads into a fresh
    // storage that loadFinished swaps in; a revert records the old text in a "revert" group so
    // that undoing it brings the old text back, and a revert whose load fails or is stopped
    // leaves the text, history and save point as they were.
    void load(std::unique_ptr<BufferSource> source);
    // Called by the source on the UI thread; none when the file could not be read.
    void loadFinished(std::unique_ptr<TokenStorage> storage);
    void revert();
    void reloadWithEncoding(int32_t encoding);
    bool canRevert() const { return buffer_source_ && !loading_; }
    // The last load of the source's file did not bring its text in; writes to it are refused.
    bool loadFailed() const { return load_failed_; }
    void stopLoading();
    float loadProgress() const;
    double loadElapsed() const;
    BufferSource* source() const { return buffer_source_.get(); }
    void setSource(std::unique_ptr<BufferSource> source);
    // Encodes the text through an output stream of the source (encoding 0: the buffer's own,
    // then its default, then UTF-8). Without a source, while loading, or after a load of the
    // source's file failed or was stopped, nothing is written, the result is false and the
    // buffer keeps its unsaved changes.
    bool write(uint32_t encoding, int32_t atomic, int32_t clear_read_only, std::string& message, int32_t& code);
    std::string displayName(uint32_t flags) const;

    // The buffer's part of a saved session; read-only state and line ending come back only
    // when the file still has the length it had.
    void saveSessionState(settings& out) const;
    void restoreSessionState(const settings& in);
    // A view's settings as they affect the buffer.
    void applySettings(const settings& in);

    // Reads, forwarded to the storage.
    int64_t size() { return storage_->size(); }
    std::u32string allText() { return storage_->allText(); }
    std::u32string substr(const Region& region) { return storage_->substr(region); }
    uint32_t charAt(int64_t offset) { return storage_->charAt(offset); }
    void rowcol(int64_t offset, int32_t& row, int32_t& column) { storage_->rowcol(offset, row, column); }
    int64_t textPoint(int32_t row, int32_t column) { return storage_->textPoint(row, column); }
    int32_t lineCount();
    int32_t linesSpanned(const Region& region);
    InternedString scopeAt(int64_t offset) { return storage_->scopeAt(offset); }
    substring scopeNameAt(int64_t offset) { return storage_->scopeNameAt(offset); }
    uint64_t matchSelector(int64_t offset, const std::string& selector) {
        return storage_->matchSelector(offset, selector);
    }
    Region scopeExtent(int64_t offset, bool at_offset) { return storage_->scopeExtent(offset, at_offset); }
    Region extractScope(int64_t offset) { return storage_->extractScope(offset); }
    bool misspeltWordAt(int64_t offset, std::vector<std::u32string>& suggestions, Region& region) {
        return storage_->misspeltWordAt(offset, suggestions, region);
    }
    void completionWords(int64_t point, usubstring prefix, std::vector<std::string>& out);
    void bufferWords(int32_t minimum_length, int64_t point, std::vector<usubstring>& out, arena& words);

    // Search, forwarded to the storage (flags and results are the storage's).
    void findAll(usubstring pattern, uint32_t flags, RegionSet& out, const std::u32string* format = nullptr,
                 std::vector<std::string>* replacements = nullptr) {
        storage_->findAll(pattern, flags, out, format, replacements);
    }
    void findAllInRegions(usubstring pattern, uint32_t flags, const std::vector<Region>& regions, RegionSet& out,
                          const std::u32string* format = nullptr, std::vector<std::string>* replacements = nullptr) {
        storage_->findAllInRegions(pattern, flags, regions, out, format, replacements);
    }
    Region find(usubstring pattern, uint32_t flags, int64_t start, const std::u32string* format = nullptr,
                std::string* replacement = nullptr) {
        return storage_->find(pattern, flags, start, format, replacement);
    }
    void selectorRegions(const selector_list& selectors, const selector_list& exclusions,
                         std::vector<std::pair<Region, int32_t>>& out) {
        storage_->selectorRegions(selectors, exclusions, out);
    }
    void selectorScopeRegions(const selector_list& selectors, const selector_list& exclusions,
                              std::vector<std::pair<Region, InternedString>>& out) {
        storage_->selectorScopeRegions(selectors, exclusions, out);
    }
    void misspeltRegions(RegionSet& out) { storage_->misspeltRegions(out); }
    bool hasMisspellings() { return storage_->hasMisspellings(); }

    // Brackets.
    Region enclosingBrackets(int64_t point, uint32_t kinds, int64_t radius);
    int32_t bracketBalance(const Region& region, uint32_t kinds, int64_t& position);

    void spellingChanged() override;

private:
    struct listener_entry {
        const void* owner;
        callback f;
    };
    using listener_list = safe_ptr_list<listener_entry>;

    static void add(listener_list& list, const void* owner, callback f) {
        list.push_back(listener_entry{owner, std::move(f)});
    }
    static void notify(listener_list& list);

    // Edits.
    std::u32string expandTabs(const std::u32string& text, int64_t point);
    void adjustSelections(int64_t point, int64_t delta);
    void markTransformations(const Region& edited);
    void applyTransformations();
    void recordModification(const Region& region, std::u32string old_text);
    // Puts a recorded text back at the point as replaceCharacters does (raw, no tab expansion),
    // handing it to the storage in pieces; gives its length.
    int64_t insertRecorded(int64_t point, const compact_text& text);
    // Records the text of `removed` (still in the storage) as what `region` held before.
    void recordRemoval(const Region& region, const Region& removed);

    // Undo.
    StateSnapshot snapshot() const;
    void restore(const StateSnapshot& state);
    bool accepts(UndoGroup& group, substring command, int32_t count, int64_t now);
    void movePendingToUndo();
    bool step(UndoStack& from, UndoStack& to);
    void applyBackwards(const UndoGroup& group);
    // Ends the storage's hold on lexing taken by the outermost beginEdit, lexing the held lines.
    void releaseHeldLexing();
    void rollBackPending();
    bool editBlocked() const { return read_only_ || loading_; }

    // Loading.
    std::unique_ptr<TokenStorage> makeLoadStorage() const;
    void startLoad();
    void abandonRevert();
    InternedString internCommand(substring command) { return command_names_.intern(command); }
    static command_entry entry(const UndoGroup* group);

    bool bracketCounts(const TokenStorage::iterator& position);

    int32_t id_;
    IndentationRules indentation_rules_;
    CachedSelector source_selector_;
    SyntaxLoader* syntax_loader_;
    StylerManager* styler_manager_;
    MetaInfoManager* meta_info_;
    SpellChecker* spell_checker_;
    std::string name_;
    std::unique_ptr<BufferSource> buffer_source_;
    bool loading_ = false;
    double load_start_ = 0.0;
    bool in_source_load_ = false;  // the source's load is on the stack
    bool drop_source_ = false;     // delete the source once its load returns
    bool reverting_ = false;
    // The source's file could not be read: its text is not in the buffer, so the buffer may
    // not be written over it until a load of it succeeds or the buffer gets another source.
    bool load_failed_ = false;
    UndoGroup* revert_group_ = nullptr;  // the running revert's group in the undo stack
    int32_t revert_save_point_ = 0;      // the save point before it
    int32_t fallback_encoding_ = 1;
    bool read_only_ = false;
    bool scratch_ = false;
    std::vector<TextBufferView*> views_;
    std::vector<TextBufferSelection*> selections_;
    // Selections whose folds an edit moved into a new set; their views relay once the text
    // changed.
    std::vector<TextBufferSelection*> moved_folds_;
    void refreshMovedFolds();
    uint64_t next_selection_serial_ = 1;
    std::unique_ptr<TokenStorage> storage_;
    std::u32string word_separators_;
    bool auto_indent_ = true;
    bool smart_indent_ = true;
    bool indent_to_bracket_ = false;
    bool trim_automatic_white_space_ = true;
    bool translate_tabs_to_spaces_ = false;
    bool use_tab_stops_ = true;
    int32_t tab_size_ = 4;
    arena name_records_{1024};
    InternedStringPool names_{name_records_};
    std::vector<FieldTransformation> transformations_;
    bool applying_transformations_ = false;
    arena command_records_{1024};
    InternedStringPool command_names_{command_records_};

    // Undo state.
    UndoStack undo_;
    UndoStack pending_;
    UndoStack redo_;
    std::unique_ptr<UndoGroup> open_;
    UndoStack* open_from_ = nullptr;  // the stack a coalesced group was taken from
    int32_t depth_ = 0;
    bool lexing_held_ = false;  // the storage holds lexing for the outermost open edit
    bool coalescing_ = false;
    int32_t save_point_ = 0;
    int32_t macro_mark_ = -1;
    int32_t glue_mark_ = -1;
    int32_t pending_input_mark_ = -1;
    bool pending_input_coalescing_ = false;
    int32_t edit_count_ = 0;
    bool replayed_ = false;
    clock_function clock_;

    listener_list early_loaded_, loaded_, pre_save_, post_save_, modified_, undo_listeners_, source_, status_;

    uint32_t bracket_kinds_ = brackets_round;
    CachedSelector bracket_selector_;
    const Syntax* bracket_syntax_ = nullptr;  // the syntax the bracket answers were cached for
};

// The default word separators.
extern const char32_t* const kDefaultWordSeparators;
