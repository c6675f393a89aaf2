// The text view's side of the clipboard: copy, cut and paste with the private item that tells a
// later paste whether whole lines were copied, which syntax they came from and how the first
// line was indented; paste spreads lines over carets and can re-indent the block. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/command.h"
#include "core/ref_counted.h"
#include "vantrel/text/region.h"
#include "vantrel/ui/text_command.h"

class TextBufferView;
class vantrel_text_control;

// The name of the private clipboard format, and the only version of its layout that is read.
inline constexpr const char* clipboard_extra_format = "quillet-text-extra";
inline constexpr uint32_t clipboard_extra_version = 3;

struct clipboard_extra {
    bool whole_line = false;
    std::string syntax;
    std::string indentation;
};

std::string write_clipboard_extra(const clipboard_extra& extra);
// Another version, or no bytes, gives the defaults; a short item reads as zero and empty.
clipboard_extra read_clipboard_extra(const std::string& bytes);

// Copies the selection with the platform clipboard's line breaks; answers the characters copied
// (with one per LF, whatever line break the clipboard takes).
int32_t copy_to_clipboard(const SP<TextBufferView>& view, int32_t kind);
void cut_to_clipboard(const SP<TextBufferView>& view);
// The text (empty when it is not UTF-8) and the private item of the clipboard.
void read_clipboard(int32_t kind, std::u32string& text, clipboard_extra& extra);
// Pastes into the regions of the control's view, which the buffer keeps up to date as it edits.
void paste_from_clipboard(vantrel_text_control* control, RegionSet& regions, int32_t kind, bool adjust,
                          bool multi_line);

// The indentation every line of the text shares (lines of blanks and tabs only take no part),
// and the lines joined again with that much indentation replaced by the target one.
std::u32string common_indentation(const std::u32string& text);
std::u32string reindented_text(const std::u32string& text, size_t common, const std::u32string& target,
                               bool skip_first);

class copy_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "copy"; }
    bool is_enabled(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
    bool record_when_unchanged() override { return true; }
};

class cut_command : public copy_command {
public:
    using copy_command::copy_command;
    const char* name() const override { return "cut"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

class paste_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "paste"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

class paste_and_indent_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "paste_and_indent"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Pastes the selection clipboard at a window point, through the control's mouse paste once
// that exists.
class paste_selection_clipboard_command : public command {
public:
    explicit paste_selection_clipboard_command(vantrel_text_control* control) : control_(control) {}
    const char* name() const override { return "paste_selection_clipboard"; }
    void run(const value& args) override;

private:
    vantrel_text_control* control_;
};
