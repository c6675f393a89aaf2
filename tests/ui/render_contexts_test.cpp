/*
 * Exercises a context that fans calls out to several others and one that records calls and replays
 * them later. A fake real context appends a line per drawing or state call to a string journal,
 * and the tests compare those lines, or their first letters, with what they expect. The fan-out
 * tests mostly share a fixture of two tiles. The recording tests use a factory that builds the
 * fake context on demand, plus a recording carried from one paint to the next; replay happens when
 * the virtual context is destroyed, so tests end its scope before looking at the journal.
 */
#include "ui/render_contexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A context that writes each call it gets, with the translation in force, into a journal, and
// keeps translation and clip the way a real context does.
class journal_context : public px_render_context {
public:
    // The journal is borrowed and must outlive the context, as the destructor still writes to it.
    // The clip is in untranslated coordinates, the space that intersect_clip() keeps its result
    // in.
    journal_context(std::string name, std::vector<std::string>* journal, const rect& clip, vec2 translation = {})
        : name_(std::move(name)), journal_(journal), translation_(translation), clip_(clip) {}
    ~journal_context() override { note("deleted"); }

    // Writes out five fields of the fill, so a replay that loses or swaps one of them gives a
    // different line.
    void fill_rect(const rect& r, const px_fill& f) override {
        note("fill " + text(r) + " " + std::to_string(f.colour) + " " + std::to_string(f.texture) + " " +
             std::to_string(f.mode) + " " + text(f.offset) + " " + text(f.size));
    }
    void draw_text(const px_font* font, vec2 p, uint32_t colour, std::string_view t) override {
        // The font is printed as an address and not dereferenced, so a test may pass a made-up
        // pointer. The text is copied by its length, which keeps zero bytes inside it.
        note("text " + std::to_string(reinterpret_cast<uintptr_t>(font)) + " " + text(p) + " " +
             std::to_string(colour) + " '" + std::string(t) + "'");
    }
    void draw_line(vec2 a, vec2 b, uint32_t colour) override {
        note("line " + text(a) + " " + text(b) + " " + std::to_string(colour));
    }
    void translate(double dx, double dy) override {
        // Noted before the change, so the line shows the translation the call arrived under, not
        // the one it leads to.
        note("translate " + text(vec2{dx, dy}));
        translation_.x += dx;
        translation_.y += dy;
    }
    void intersect_clip(const rect& r) override {
        note("clip " + text(r));
        // The rectangle arrives in translated coordinates and is shifted before it meets the
        // stored clip. A later translate() therefore leaves the clip where it is.
        clip_ = rect_intersection(clip_, {r.left + translation_.x, r.top + translation_.y, r.right + translation_.x,
                                          r.bottom + translation_.y});
    }
    void save() override {
        note("save");
        saved_.push_back({translation_, clip_});
    }
    void restore() override {
        note("restore");
        // A restore without a save still leaves its line in the journal but changes no state;
        // back() on an empty vector would be undefined.
        if (saved_.empty()) return;
        translation_ = saved_.back().first;
        clip_ = saved_.back().second;
        saved_.pop_back();
    }
    bool lock_pixels(px_pixel_record&) override { return false; }
    vec2 translation() const override { return translation_; }
    rect clip_rect() const override { return clip_; }
    double scale() const override { return 1; }
    void draw_custom(const rect&, const uint8_t* a, uint32_t an, const uint8_t* b, uint32_t bn,
                     px_custom_draw_fn callback) override {
        note("custom '" + std::string(reinterpret_cast<const char*>(a), an) + "' '" +
             std::string(reinterpret_cast<const char*>(b), bn) + "'");
        // The callback is optional, and it runs after the line is written, so whatever it draws
        // comes later in the journal.
        if (callback) callback(this, a, an, b, bn);
    }

    static std::string text(vec2 v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    static std::string text(const rect& r) { return text(vec2{r.left, r.top}) + "-" + text(vec2{r.right, r.bottom}); }

private:
    // The name goes first because two_tiles::takers() tells the contexts apart by the first
    // character of a line.
    void note(const std::string& what) { journal_->push_back(name_ + "@" + text(translation_) + " " + what); }

    std::string name_;
    std::vector<std::string>* journal_;
    vec2 translation_;
    rect clip_;
    std::vector<std::pair<vec2, rect>> saved_;
};

int custom_calls = 0;
void count_custom(px_render_context*, const uint8_t*, uint32_t, const uint8_t*, uint32_t) { ++custom_calls; }

const uint8_t first_bytes[] = {'a', 'b'};
const uint8_t second_bytes[] = {'c'};

// Two tiles side by side, (0, 0)-(10, 10) and (10, 0)-(20, 10) in the painter's coordinates; the
// second lives at atlas x 0, so its translation is -10.
struct two_tiles {
    // Declared before multi so that it is destroyed after it: the sub-contexts write their
    // deletion lines here.
    std::vector<std::string> journal;
    std::unique_ptr<multi_render_context> multi;

    two_tiles() {
        std::vector<std::unique_ptr<px_render_context>> subs;
        subs.push_back(std::make_unique<journal_context>("A", &journal, rect{0, 0, 10, 10}));
        // The clip is in atlas coordinates. With translation -10, painter x 10..20 lands on atlas
        // x 0..10, so a fill at painter x 12 is drawn at 2.
        subs.push_back(std::make_unique<journal_context>("B", &journal, rect{0, 0, 10, 10}, vec2{-10, 0}));
        multi = std::make_unique<multi_render_context>(std::move(subs), 2.0);
    }
    // Which sub-contexts got the calls since the last look, as their names.
    std::string takers() {
        std::string out;
        for (const std::string& line : journal) out += line.substr(0, 1);
        // Emptying the journal lets a test call takers() just to discard the lines of calls it is
        // not asking about.
        journal.clear();
        return out;
    }
};

TEST(multi_render_context, forwards_drawing_only_to_the_sub_contexts_it_overlaps) {
    struct drawing {
        const char* what;
        void (*draw)(multi_render_context&);
        const char* takers;
    };
    const drawing cases[] = {
        {"fill inside A",
         [](multi_render_context& m) {
             m.fill_rect({1, 1, 2, 2}, px_fill(color(1)));
         },
         "A"},
        {"fill across both",
         [](multi_render_context& m) {
             m.fill_rect({9, 1, 11, 2}, px_fill(color(1)));
         },
         "AB"},
        {"fill touching the edge",
         [](multi_render_context& m) {
             // The right edge equals B's left edge at x 10. Sharing an edge is not an overlap, so
             // B is left out.
             m.fill_rect({5, 0, 10, 5}, px_fill(color(1)));
         },
         "A"},
        {"fill outside",
         [](multi_render_context& m) {
             m.fill_rect({0, 10, 20, 12}, px_fill(color(1)));
         },
         ""},
        // A line's box is one unit wider and taller than its points.
        {"line at x 9.5",
         [](multi_render_context& m) {
             // The box spans x 9.5..10.5 and so reaches past 10 into B, while the line at x 8
             // below spans 8..9 and stays in A.
             m.draw_line({9.5, 0}, {9.5, 5}, 1);
         },
         "AB"},
        {"line at x 8",
         [](multi_render_context& m) {
             m.draw_line({8, 0}, {8, 5}, 1);
         },
         "A"},
        {"line backwards",
         [](multi_render_context& m) {
             // The end point lies above and to the left of the start, so the box has to come from
             // the smaller and larger coordinates: x 12..16, y 2..10.
             m.draw_line({15, 9}, {12, 2}, 1);
         },
         "B"},
        {"text anywhere",
         [](multi_render_context& m) {
             // Text is passed to both tiles although (100, 100) is far outside them; it is not
             // culled by position.
             m.draw_text(nullptr, {100, 100}, 1, "x");
         },
         "AB"},
        {"custom by its bounds",
         [](multi_render_context& m) {
             m.draw_custom({12, 0, 13, 1}, first_bytes, 2, second_bytes, 1, nullptr);
         },
         "B"},
        {"save and restore", [](multi_render_context& m) { m.save(), m.restore(); }, "ABAB"},
    };
    for (const drawing& d : cases) {
        SCOPED_TRACE(d.what);
        // New tiles for each case, so translation, clip and journal lines cannot carry over.
        two_tiles t;
        d.draw(*t.multi);
        EXPECT_EQ(t.takers(), d.takers);
    }
}

TEST(multi_render_context, bounds_follow_translation_clip_and_restore) {
    two_tiles t;
    t.multi->save();
    t.multi->translate(5, 0);
    t.takers();
    t.multi->fill_rect({0, 0, 4, 4}, px_fill(color(1)));  // 5..9 before the translation
    EXPECT_EQ(t.takers(), "A");
    t.multi->fill_rect({5, 0, 6, 4}, px_fill(color(1)));  // 10..11
    EXPECT_EQ(t.takers(), "B");
    t.multi->intersect_clip({0, 0, 4, 10});  // only 5..9 of the painter's space is left
    t.takers();
    // Under the translation this is 8..13 and would overlap both tiles, but the clip has cut the
    // space to 5..9, which leaves nothing of B.
    t.multi->fill_rect({3, 0, 8, 4}, px_fill(color(1)));
    EXPECT_EQ(t.takers(), "A");
    t.multi->restore();
    t.takers();
    // Had the clip stayed at 5..9, this fill would reach neither tile, so B's line shows that
    // restore() brought the clip back.
    t.multi->fill_rect({12, 0, 13, 4}, px_fill(color(1)));
    EXPECT_EQ(t.takers(), "B");
    // Each sub-context was handed the same calls in the painter's coordinates, under its own
    // translation.
    t.multi->draw_text(nullptr, {1, 2}, 7, "hi");
    EXPECT_EQ(t.journal, (std::vector<std::string>{"A@(0 0) text 0 (1 2) 7 'hi'", "B@(-10 0) text 0 (1 2) 7 'hi'"}));
}

TEST(multi_render_context, has_no_pixels_or_state_of_its_own_and_deletes_in_order) {
    two_tiles t;
    px_pixel_record pixels;
    EXPECT_FALSE(t.multi->lock_pixels(pixels));
    EXPECT_EQ(t.multi->translation(), (vec2{0, 0}));
    EXPECT_TRUE(t.multi->clip_rect().empty());
    // The clip is inverted, with left beyond right, and not merely of zero size.
    EXPECT_GT(t.multi->clip_rect().left, t.multi->clip_rect().right);
    EXPECT_EQ(t.multi->scale(), 2.0);
    EXPECT_EQ(t.multi->size(), 2u);
    // Destroys the sub-contexts while the journal is still alive, so the order of their deletion
    // can be read from it.
    t.multi.reset();
    EXPECT_EQ(t.journal, (std::vector<std::string>{"A@(0 0) deleted", "B@(-10 0) deleted"}));
}

TEST(multi_render_context, over_no_sub_contexts_draws_nothing) {
    multi_render_context m({}, 1.0);
    m.fill_rect({0, 0, 10, 10}, px_fill(color(1)));
    m.translate(1, 1);
    m.restore();
    EXPECT_EQ(m.size(), 0u);
}

// What a virtual context makes of a sequence of calls: the commands that reach a real context.
struct recorder {
    std::vector<std::string> journal;
    // Shared by successive virtual contexts: each compares its own commands with it to decide
    // whether to replay.
    render_recording previous;
    int32_t made = 0;

    // The factory captures this and runs when the virtual context is destroyed, so the recorder
    // must outlive that context. Both contexts get the same translation and clip, so that they
    // start from the same state.
    std::unique_ptr<virtual_render_context> make(vec2 translation = {}, rect clip = {0, 0, 10, 10}) {
        return std::make_unique<virtual_render_context>(
            [this, translation, clip]() -> std::unique_ptr<px_render_context> {
                ++made;
                return std::make_unique<journal_context>("R", &journal, clip, translation);
            },
            translation, clip, previous);
    }
};

TEST(virtual_render_context, replays_every_command_with_its_payload) {
    recorder r;
    custom_calls = 0;
    const px_font* font = reinterpret_cast<const px_font*>(uintptr_t(0x1234));
    px_fill texture(7, 2, {16, 8});
    texture.offset = {0.5, -1.25};
    texture.colour = 0x80FFFFFF;
    auto draw = [&](px_render_context& c) {
        c.fill_rect({1, 2, 3.5, 4}, texture);
        // Three bytes with a zero in the middle: a recording that measured the text up to the
        // first zero would replay just "a".
        c.draw_text(font, {1.5, 2}, 0x01FF0000, std::string_view("a\0b", 3));
        c.draw_text(font, {0, 0}, 1, "");
        c.draw_line({0, 1}, {2, 3}, 0xFF00FF00);
        c.save();
        c.translate(2, 3);
        c.intersect_clip({0, 0, 5, 5});
        c.draw_custom({0, 0, 1, 1}, first_bytes, 2, second_bytes, 1, count_custom);
        c.restore();
        c.restore();  // nothing saved: passed on, does nothing
    };
    std::vector<std::string> direct;
    {
        journal_context real("R", &direct, {0, 0, 10, 10});
        draw(real);
    }
    {
        auto v = r.make();
        draw(*v);
        EXPECT_EQ(r.made, 0);  // nothing reaches a real context before the end
    }
    EXPECT_EQ(r.made, 1);
    // The same calls made directly are the reference, down to the final deletion line.
    EXPECT_EQ(r.journal, direct);
    // One call comes from the direct run and one from the replay; recording the command does not
    // run the callback.
    EXPECT_EQ(custom_calls, 2);
}

TEST(virtual_render_context, tracks_translation_and_clip_and_has_no_pixels) {
    recorder r;
    auto v = r.make({5, 0}, {5, 0, 15, 10});
    v->translate(1, 2);
    EXPECT_EQ(v->translation(), (vec2{6, 2}));
    v->intersect_clip({0, 0, 4, 4});  // 6..10 x 2..6 once translated
    EXPECT_EQ(v->clip_rect(), (rect{6, 2, 10, 6}));
    v->save();
    v->translate(10, 10);
    // The translation is now (16, 12), so this becomes 16..17 x 12..13, which does not meet the
    // clip of 6..10 x 2..6.
    v->intersect_clip({0, 0, 1, 1});
    EXPECT_TRUE(v->clip_rect().empty());
    v->restore();
    EXPECT_EQ(v->translation(), (vec2{6, 2}));
    EXPECT_EQ(v->clip_rect(), (rect{6, 2, 10, 6}));
    px_pixel_record pixels;
    EXPECT_FALSE(v->lock_pixels(pixels));
    EXPECT_EQ(v->scale(), 0.0);
}

// Opcodes of a recording, in order.
std::vector<uint32_t> opcodes(const render_recording& r) {
    std::vector<uint32_t> out;
    size_t at = 0;
    auto u32 = [&] {
        uint32_t v = 0;
        // Words are stored low byte first. There is no bounds check here, so the recording must be
        // complete.
        for (int i = 0; i < 4; ++i) v |= uint32_t(r.data()[at + size_t(i)]) << (8 * i);
        at += 4;
        return v;
    };
    while (at < r.size()) {
        const uint32_t op = u32();
        out.push_back(op);
        // Steps over the payload behind the opcode, such as 16 bytes for the two doubles of a
        // translate. Opcodes without a branch are taken to have no payload, so recordings with
        // text, lines or custom drawing cannot be walked this way.
        if (op == render_recording::op_fill_rect) at += 76;
        else if (op == render_recording::op_translate) at += 16;
        else if (op == render_recording::op_intersect_clip) at += 32;
    }
    return out;
}

TEST(virtual_render_context, save_and_restore_around_nothing_drawn_leave_no_trace) {
    using R = render_recording;
    struct sequence {
        const char* calls;  // s save, r restore, f fill, t translate
        std::vector<uint32_t> recorded;
    };
    // A pair with no drawing in it vanishes together with the state changes inside, as "str"
    // shows. In "ssrfr" the first r cancels the inner save, the fill then makes the outer one
    // count, and save, fill, restore remain. An unmatched restore or a translate outside a pair is
    // kept.
    const sequence cases[] = {
        {"sr", {}},
        {"str", {}},
        {"ssrr", {}},
        {"fsr", {R::op_fill_rect}},
        {"sfr", {R::op_save, R::op_fill_rect, R::op_restore}},
        {"sfsrr", {R::op_save, R::op_fill_rect, R::op_restore}},
        {"ssrfr", {R::op_save, R::op_fill_rect, R::op_restore}},
        {"ssfrr", {R::op_save, R::op_save, R::op_fill_rect, R::op_restore, R::op_restore}},
        {"sr"
         "fsr",
         {R::op_fill_rect}},
        {"r", {R::op_restore}},
        {"t", {R::op_translate}},
    };
    for (const sequence& s : cases) {
        SCOPED_TRACE(s.calls);
        recorder r;
        auto v = r.make();
        for (const char* c = s.calls; *c; ++c) {
            if (*c == 's') v->save();
            if (*c == 'r') v->restore();
            if (*c == 'f') v->fill_rect({0, 0, 1, 1}, px_fill(color(1)));
            if (*c == 't') v->translate(1, 1);
        }
        EXPECT_EQ(opcodes(v->recording()), s.recorded);
    }
}

TEST(virtual_render_context, replays_only_when_the_recording_changed) {
    recorder r;
    auto paint = [&](uint32_t colour, vec2 translation = {}, rect clip = {0, 0, 10, 10}) {
        r.journal.clear();
        // The context ends with the lambda, so the replay, or the decision to skip it, is over
        // when paint() returns.
        auto v = r.make(translation, clip);
        v->save();  // left out of the recording: nothing drawn inside
        v->restore();
        v->fill_rect({0, 0, 4, 4}, px_fill(color(colour)));
    };
    paint(1);
    EXPECT_EQ(r.made, 1);
    EXPECT_EQ(r.journal.size(), 2u);  // the fill, then the context's deletion
    const size_t kept = r.previous.size();
    paint(1);
    EXPECT_EQ(r.made, 1);
    EXPECT_TRUE(r.journal.empty());
    paint(2);
    EXPECT_EQ(r.made, 2);
    // The other colour gives a recording of the same size, so comparing sizes alone would miss the
    // change.
    EXPECT_EQ(r.previous.size(), kept);
    paint(2);
    EXPECT_EQ(r.made, 2);
    // The same commands under another translation or clip draw other pixels.
    paint(2, {0, -10});
    EXPECT_EQ(r.made, 3);
    paint(2, {0, -10}, {0, 0, 10, 5});
    EXPECT_EQ(r.made, 4);
    paint(2, {0, -10}, {0, 0, 10, 5});
    EXPECT_EQ(r.made, 4);
}

TEST(virtual_render_context, without_a_real_context_it_forgets_the_previous_recording) {
    render_recording previous;
    int32_t asked = 0;
    auto none = [&]() -> std::unique_ptr<px_render_context> {
        ++asked;
        return nullptr;
    };
    {
        virtual_render_context v(none, {}, {0, 0, 4, 4}, previous);
        v.fill_rect({0, 0, 1, 1}, px_fill(color(1)));
    }
    EXPECT_EQ(asked, 1);
    // Had the commands been kept, the next paint would find them unchanged and skip the replay,
    // though nothing had reached the screen.
    EXPECT_EQ(previous.size(), 0u);
    // Nothing was drawn, so the next paint with the same commands tries again.
    {
        virtual_render_context v(none, {}, {0, 0, 4, 4}, previous);
        v.fill_rect({0, 0, 1, 1}, px_fill(color(1)));
    }
    EXPECT_EQ(asked, 2);
}

TEST(virtual_render_context, replay_skips_unknown_opcodes_and_stops_at_a_cut_command) {
    render_recording r;
    // An unknown opcode has no known payload length, so just its four bytes are skipped and the
    // save behind it is still found.
    r.write_u32(99);
    r.write_u32(render_recording::op_save);
    r.write_u32(render_recording::op_fill_rect);
    r.write_f64(1);
    // A fill's rectangle alone needs four doubles and two are present, so the fill must not reach
    // the target half read.
    r.write_f64(2);  // the rest of the fill is missing
    std::vector<std::string> journal;
    {
        journal_context target("R", &journal, {0, 0, 10, 10});
        virtual_render_context::replay(r, target);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"R@(0 0) save", "R@(0 0) deleted"}));

    render_recording text;
    text.write_u32(render_recording::op_draw_text);
    text.write_pointer(nullptr);
    text.write_f64(0);
    text.write_f64(0);
    text.write_u32(0);
    // The length has to be checked against the three bytes left before any text is taken from the
    // recording.
    text.write_u32(1000);  // longer than what follows
    text.write_bytes("abc", 3);
    journal.clear();
    {
        journal_context target("R", &journal, {0, 0, 10, 10});
        virtual_render_context::replay(text, target);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"R@(0 0) deleted"}));
}

}  // namespace
