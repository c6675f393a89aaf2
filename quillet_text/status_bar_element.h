// The status bar's elements: small texts about the active text view (misspelled words, encoding,
// line endings, indentation, syntax), each following the active sheet and telling its listeners
// when its text changes; and the two sources that hide an element behind a boolean setting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/stream_source.h"
#include "ui/label.h"

class SyntaxManager;
class TextBuffer;
class TextBufferView;
class sheet;

// One element's text. Its count is plain (UI thread only); hold it through SP.
class status_bar_element : public string_source {
public:
    status_bar_element() = default;
    ~status_bar_element() override = default;

    void add_ref() const { ++count_; }
    void release() const {
        if (--count_ == 0) delete this;
    }

    // Computed from the current view every time it is read.
    virtual std::string text() const = 0;
    virtual void set_sheet(sheet* s) = 0;
    // The menu resource a click opens; null for none.
    virtual const char* menu_name() const = 0;
    // Registers the element's change callbacks on the view and its buffer.
    virtual void attach(TextBufferView* view) = 0;

    std::string current() const override { return text(); }

private:
    mutable int32_t count_ = 0;
};

// An element over the active sheet's text view (none unless the sheet is a text sheet).
class view_status_bar_element : public status_bar_element {
public:
    ~view_status_bar_element() override;

    void set_sheet(sheet* s) override;
    sheet* current_sheet() const { return sheet_.get(); }
    TextBufferView* view() const;
    TextBuffer* buffer() const;

protected:
    // A callback that only tells the listeners, which read the text again.
    std::function<void()> notifier() {
        return [this] { notify(); };
    }

private:
    void detach();

    SP<sheet> sheet_;
    // What attach registered on, so that a sheet that changed its view is still cleaned up.
    SP<TextBufferView> attached_view_;
    SP<TextBuffer> attached_buffer_;
};

// "%d misspelled word(s)" while spell checking is active for the buffer.
class spell_check_element : public view_status_bar_element {
public:
    std::string text() const override;
    const char* menu_name() const override { return nullptr; }
    void attach(TextBufferView* view) override;
};

// The buffer's encoding; an undefined one shows the default_encoding setting's, else UTF-8.
class encoding_element : public view_status_bar_element {
public:
    std::string text() const override;
    const char* menu_name() const override { return "Encoding.quillet-menu"; }
    void attach(TextBufferView* view) override;
};

class line_ending_element : public view_status_bar_element {
public:
    std::string text() const override;
    const char* menu_name() const override { return "Line Endings.quillet-menu"; }
    void attach(TextBufferView* view) override;
};

// "Spaces: n" while tabs become spaces, else "Tab Size: n".
class indentation_element : public view_status_bar_element {
public:
    std::string text() const override;
    const char* menu_name() const override { return "Indentation.quillet-menu"; }
    void attach(TextBufferView* view) override;
};

// The display name of the view's syntax; without a manager, the syntax file's stem.
class syntax_element : public view_status_bar_element {
public:
    explicit syntax_element(const SyntaxManager* manager) : manager_(manager) {}
    std::string text() const override;
    const char* menu_name() const override { return "Syntax.quillet-menu"; }
    void attach(TextBufferView* view) override;

private:
    const SyntaxManager* manager_;
};

// One boolean setting: its value while the key holds a boolean, else the default; tells its
// listeners on every change of the settings object.
class setting_stream_source : public stream_source_base {
public:
    setting_stream_source(SP<settings> s, std::string key, bool default_value);
    ~setting_stream_source() override;
    setting_stream_source(const setting_stream_source&) = delete;
    setting_stream_source& operator=(const setting_stream_source&) = delete;

    bool current() const;

private:
    SP<settings> settings_;
    std::string key_;
    bool default_;
};

// A text made from a text source and a flag source by a function; follows both.
class stream_map2 : public string_source {
public:
    using function = std::function<std::string(const std::string&, bool)>;
    stream_map2(string_source* text, setting_stream_source* flag, function fn);
    ~stream_map2() override;

    std::string current() const override;

private:
    string_source* text_;
    setting_stream_source* flag_;
    function fn_;
    observer listener_;
};

// The text while the flag holds, else empty.
std::string text_while_flag(const std::string& text, bool flag);
