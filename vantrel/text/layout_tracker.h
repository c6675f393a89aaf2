// The line layouts registered on a token storage: their settings, the handles renderers hold on
// them, and the layout record every token node keeps per layout (the walk state at its start and
// end, its height and width, and the sums of its subtree).
#pragma once

#include <cfloat>
#include <cstdint>
#include <list>
#include <vector>

#include "core/ref_counted.h"
#include "vantrel/text/fold_data.h"
#include "vantrel/text/styler.h"
#include "vantrel/text/syntax_loader.h"

class LayoutTracker;
class UnicodeFont;

constexpr int kIndentLevels = 32;

// The walk state at a point of the text: where the next run goes and the indentation seen.
struct LayoutState {
    double x = -1.0;  // -1: not computed yet
    double line_x = 0.0;
    double wrap_indent = 0.0;
    uint8_t line_started = 0;
    uint16_t indent_level = 0;
    uint16_t indent_counts[kIndentLevels] = {};

    // The state at the start of the text.
    static LayoutState zero() {
        LayoutState s;
        s.x = 0.0;
        return s;
    }
    // Equal in everything a following walk reads.
    bool agrees(const LayoutState& other) const;
};

// One registered layout.
struct LayoutSettings {
    UnicodeFont* font = nullptr;  // measures, and gives the line height
    UnicodeFont* fonts[4] = {};   // regular, bold, italic, bold italic
    float tab_width = 0.0f;
    float line_padding_top = 0.0f;
    float line_padding_bottom = 0.0f;
    float wrap_limit = FLT_MAX;  // the x at which text wraps
    int32_t indent_subsequent_lines = 0;
    SP<FoldData> folds;
    int32_t use_count = 0;

    double lineHeight() const;
};

// A node's summary for one layout.
struct NodeLayout {
    LayoutState start;
    LayoutState end;
    double height = 0.0;  // the y the node's tokens advance
    double subtree_height = 0.0;
    double max_width = 0.0;
    double subtree_max_width = 0.0;
};

// One count on a registered layout; releasing the last count removes the layout. The handle
// names its layout through the tracker's identifier list, so it keeps naming it while layouts
// registered before it go away. It must be released before the storage is destroyed.
class LayoutHandle {
public:
    LayoutHandle() = default;
    LayoutHandle(LayoutTracker* tracker, std::list<int32_t>::iterator entry);
    ~LayoutHandle() { reset(); }
    LayoutHandle(const LayoutHandle& other);
    LayoutHandle& operator=(const LayoutHandle& other);
    LayoutHandle(LayoutHandle&& other) noexcept;
    LayoutHandle& operator=(LayoutHandle&& other) noexcept;

    explicit operator bool() const { return tracker_ != nullptr; }
    int32_t index() const { return *entry_; }
    LayoutTracker* tracker() const { return tracker_; }
    void reset();

private:
    LayoutTracker* tracker_ = nullptr;
    std::list<int32_t>::iterator entry_;
};

class LayoutTracker {
public:
    LayoutTracker(SP<Syntax> syntax, SP<Styler> styler);
    virtual ~LayoutTracker();
    LayoutTracker(const LayoutTracker&) = delete;
    LayoutTracker& operator=(const LayoutTracker&) = delete;

    virtual LayoutHandle addLayout(const LayoutSettings& settings) = 0;
    virtual void removeLayout(int32_t index) = 0;

    size_t layoutCount() const { return layouts_.size(); }
    const LayoutSettings& layoutSettings(int32_t index) const { return layouts_[size_t(index)]; }
    const SP<Syntax>& syntax() const { return syntax_; }
    const SP<Styler>& styler() const { return styler_; }

protected:
    friend class LayoutHandle;
    void retainLayout(int32_t index) { ++layouts_[size_t(index)].use_count; }
    void releaseLayout(int32_t index) {
        if (--layouts_[size_t(index)].use_count == 0) removeLayout(index);
    }
    // Appends the settings and an identifier for them; the caller makes the handle.
    std::list<int32_t>::iterator registerLayout(const LayoutSettings& settings);
    // Erases the settings and the identifier of index, renumbering those after it.
    void unregisterLayout(int32_t index);

    std::vector<LayoutSettings> layouts_;
    std::list<int32_t> layout_ids_;
    SP<Syntax> syntax_;
    SP<Styler> styler_;
};
