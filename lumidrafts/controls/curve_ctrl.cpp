/*
 * Keeps each channel as a sorted map of points, draws a spline through them and turns mouse input
 * into edits. An edit runs in a fixed order: Snapshot copies the points before they change, the
 * handler alters them, and Commit files the copy as one undo step. The history is a flat list in
 * which m_count consecutive maps make one step, and m_position marks the current place in it.
 * Mouse work depends on the graph size, which the first successful paint sets. Settings travel as
 * text through BuildEntries and LoadSettings.
 */
#include "lumidrafts/controls/curve_ctrl.h"

#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/platform/dc.h"

#include <cmath>

using namespace Gdiplus;

namespace {

constexpr int kMaxEntries = 512;

// Halves round away from zero, so 12.5 gives 13.
int Nearest(double v) { return static_cast<int>(std::lround(v)); }

CCurveCtrl::Points Identity() { return CCurveCtrl::Points{{0, 0}, {255, 255}}; }

// The channel's curve at every input, rounded and held to 0..255.
void CurveValues(const CCurveCtrl::Points& points, int out[256]) {
    // The map hands its points over in ascending input order. A spline can swing beyond the
    // outputs of its points, hence the clamp; the two identity points give a straight line, out[i]
    // = i.
    SplineInterpolator spline;
    for (const auto& [input, output] : points) spline.AddPoint(input, output);
    for (int i = 0; i < 256; ++i) out[i] = ClampInt(Nearest(spline.Evaluate(i)), 0, 255);
}

}  // namespace

CCurveCtrl::CCurveCtrl() {
    RegisterWindowClass();
    SetClassCursor(LoadResourceCursor(kCrossHairCursor));
    Reset(true);
}

CCurveCtrl::~CCurveCtrl() {
    // The window goes here, while this class's overrides still apply; once this body ends, virtual
    // calls reach only the base class.
    ClearHistory();
    if (m_hWnd != nullptr) DestroyWindow();
}

void CCurveCtrl::SetChannelCount(int n) {
    // Held to 1..3: 0 becomes 1, and 5 becomes 3. The full reset is needed because history steps
    // are m_count maps wide, so steps stored under another count would be split in the wrong
    // places.
    m_count = n <= 0 ? 1 : std::min(n, kChannels);
    Reset(true);
}

// A full reset forgets the history and turns the colours grey, so channel colours must be set
// after it, and after SetChannelCount too. A partial reset is itself an undoable step and keeps
// the colours. Both make every channel active again and abandon a drag in progress.
void CCurveCtrl::Reset(bool full) {
    if (full) {
        ClearHistory();
    } else {
        // Must come before the loop, which overwrites the points being recorded.
        Snapshot();
        Commit();
    }
    for (Channel& c : m_channels) {
        c.points = Identity();
        c.saved.clear();
        c.active = true;
        c.dragging = false;
        c.hot = -1;
        if (full) c.colour = 0xFF808080;
    }
    m_dragging = false;
    Refresh();
}

void CCurveCtrl::SetChannelColor(int channel, ARGB colour) { m_channels[Index(channel)].colour = colour; }

void CCurveCtrl::ActivateChannel(int channel) {
    m_channels[Index(channel)].active = true;
    Refresh();
}

void CCurveCtrl::DeactivateChannel(int channel) {
    Channel& c = m_channels[Index(channel)];
    c.active = false;
    // OnMouseMove passes over inactive channels, so a highlight left here would stay until the
    // channel was active again.
    c.hot = -1;
    Refresh();
}

// Replaces the output if the input already has a point. The values are stored as given, with no
// clamp, undo step, repaint or listener call.
void CCurveCtrl::SetPoint(int channel, int input, int output) { m_channels[Index(channel)].points[input] = output; }

// Does nothing if the input has no point. Unlike the right button, it can take out the end points,
// and it records no undo step.
void CCurveCtrl::RemovePoint(int channel, int input) { m_channels[Index(channel)].points.erase(input); }

void CCurveCtrl::GetChannelTable(uint8_t table[256], int channel) {
    int values[256];
    // CurveValues has already held the results to 0..255, so the narrowing below loses nothing.
    CurveValues(m_channels[Index(channel)].points, values);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(values[i]);
}

// Compares points, not curve shapes: an added point (128, 128) counts as a change although the
// line stays straight. Channels beyond m_count are ignored.
bool CCurveCtrl::IsModified() const {
    for (int i = 0; i < m_count; ++i)
        if (m_channels[i].points != Identity()) return true;
    return false;
}

// Holds the state before an edit without touching the history. An edit that comes to nothing can
// simply return, since the next Snapshot clears what was pending.
void CCurveCtrl::Snapshot() {
    m_pending.clear();
    for (int i = 0; i < m_count; ++i) m_pending.push_back(m_channels[i].points);
}

void CCurveCtrl::Commit() {
    // A new edit after an undo discards the steps that could have been redone. With three
    // channels, 9 maps and position 3, the last 6 go, 3 pending maps are added and the position
    // becomes 6.
    m_history.erase(m_history.begin() + m_position, m_history.end());
    for (Points& p : m_pending) m_history.push_back(std::move(p));
    m_position += static_cast<int>(m_pending.size());
    m_pending.clear();
}

void CCurveCtrl::ClearHistory() {
    m_history.clear();
    m_pending.clear();
    m_position = 0;
}

// Needs m_count maps from position onward. The highlight is dropped because the restored points
// may have none at that input.
void CCurveCtrl::RestoreFrom(int position) {
    for (int i = 0; i < m_count; ++i) {
        m_channels[i].points = m_history[static_cast<size_t>(position + i)];
        m_channels[i].hot = -1;
    }
    Refresh();
}

// With one channel changed from A to B, the history is [A] and the position 1. Undo adds B, giving
// [A, B], steps back over it to 1 and then to 0, and restores A. The listener is not told.
bool CCurveCtrl::Undo() {
    if (m_position == 0) return false;
    if (m_position == static_cast<int>(m_history.size())) {
        // The state now becomes a step of its own, so that redo can come back to it.
        Snapshot();
        Commit();
        // Steps back over the state just added; the subtraction below then reaches the step before
        // it.
        m_position -= m_count;
    }
    m_position -= m_count;
    RestoreFrom(m_position);
    return true;
}

bool CCurveCtrl::Redo() {
    // The step to return to must lie wholly in the history. For [A, B] at position 0, 0 + 1 < 2
    // allows a move to B; at position 1 nothing is left.
    if (m_position + m_count >= static_cast<int>(m_history.size())) return false;
    m_position += m_count;
    RestoreFrom(m_position);
    return true;
}

// Writes one "channel.data" entry per channel: its index, then input and output pairs in ascending
// order. An untouched first channel gives "0 0 0 255 255". LoadSettings relies on this layout and
// on the range of 256.
void CCurveCtrl::BuildEntries(StringVector& keys, StringVector& values) const {
    AddKeyValueInt(keys, values, "channel.cnt", m_count);
    AddKeyValueInt(keys, values, "channel.valueRange", 256);
    for (int i = 0; i < m_count; ++i) {
        std::string data = std::to_string(i);
        for (const auto& [input, output] : m_channels[i].points)
            data += " " + std::to_string(input) + " " + std::to_string(output);
        AddKeyValueString(keys, values, "channel.data", data);
    }
}

std::string CCurveCtrl::GetSettingsText() const {
    StringVector keys, values;
    BuildEntries(keys, values);
    return FormatKeyValueText(keys, values);
}

bool CCurveCtrl::SaveSettings(const std::string& path) const {
    StringVector keys, values;
    BuildEntries(keys, values);
    return WriteKeyValueFile(path, keys, values);
}

// Everything is checked before the first point changes, so a false result leaves the curves and
// the history as they were. A successful load is one undo step, and the listener is not called.
bool CCurveCtrl::LoadSettings(const std::string& source, const std::string& section) {
    StringVector allKeys, allValues;
    // A channel with many points makes a line past the short form's limit: files are read in
    // the long-line form, so that whatever was saved loads again.
    const bool resource = source.rfind("IDR_", 0) == 0;
    if (resource ? !ReadKeyValueFile(source, allKeys, allValues, kMaxEntries)
                 : !ReadKeyValueFileUnquotedLong(source, allKeys, allValues, kMaxEntries))
        return false;
    StringVector keys, values;
    if (section.empty()) {
        keys = allKeys;
        values = allValues;
    } else if (!GetKeyValueSection(allKeys, allValues, section, keys, values)) {
        return false;
    }
    int count = 0, range = 0;
    bool countSeen = false, rangeSeen = false;
    std::vector<std::string> data;
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        // The first count and range win, while every data entry is collected in order.
        if (keys[i] == "channel.cnt" && !countSeen) {
            count = ParseLeadingInt(values[i]);
            countSeen = true;
        } else if (keys[i] == "channel.valueRange" && !rangeSeen) {
            range = ParseLeadingInt(values[i]);
            rangeSeen = true;
        } else if (keys[i] == "channel.data") {
            data.push_back(values[i]);
        }
    }
    // A single stored curve suits any channel count; otherwise the counts must match. A missing
    // count or range stays 0 and is refused here.
    if ((count != 1 && count != m_count) || range != 256 || static_cast<int>(data.size()) != count) return false;
    std::vector<std::vector<std::string>> pieces(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        SplitString(data[i], pieces[i], " \t\r\n");
        // An index plus pairs makes an odd number of pieces: "0 0 0 255 255" has five. An entry
        // with no pieces fails the even test first, so piece 0 is not read from an empty list.
        if (pieces[i].size() % 2 == 0 || ParseLeadingInt(pieces[i][0]) != static_cast<int>(i)) return false;
    }
    Snapshot();
    for (int j = 0; j < m_count; ++j) {
        // A lone stored curve is copied to every channel in use.
        const std::vector<std::string>& p = pieces[count == 1 ? 0 : static_cast<size_t>(j)];
        Points& points = m_channels[j].points;
        points.clear();
        // Starts at 1 to step over the index. Values are clamped, and when an input occurs twice
        // the later output replaces the earlier.
        for (size_t k = 1; k + 1 < p.size(); k += 2)
            points[ClampInt(ParseLeadingInt(p[k]), 0, 255)] = ClampInt(ParseLeadingInt(p[k + 1]), 0, 255);
    }
    Commit();
    Refresh();
    return true;
}

// Divides by 256, so 255 falls just short of the right edge. At a graph width of 256, value 128
// lies at 128 + 12 = 140 and 255 at 267.
float CCurveCtrl::ValueToX(int v) const {
    float w = static_cast<float>(m_graphWidth);
    return w * static_cast<float>(v) / 256.0f + kMargin;
}

// Pixels grow downward and outputs upward. At a height of 256, value 0 lies at 268 and 255 at 13.
float CCurveCtrl::ValueToY(int v) const {
    float h = static_cast<float>(m_graphHeight);
    return h + kMargin - h * static_cast<float>(v) / 256.0f;
}

int CCurveCtrl::XToValue(int px) const {
    if (!GraphKnown()) return 0;
    // The inverse of ValueToX. A press in the margin gives the nearest end value: at width 256,
    // pixel 268 yields 256 and is held to 255.
    return ClampInt(Nearest(static_cast<double>(px - kMargin) * 256.0 / m_graphWidth), 0, 255);
}

int CCurveCtrl::YToValue(int py) const {
    if (!GraphKnown()) return 0;
    return ClampInt(Nearest(static_cast<double>(m_graphHeight - py + kMargin) * 256.0 / m_graphHeight), 0, 255);
}

// Measures to the rounded pixel centre of each point. On a tie the lower input wins, as the map is
// walked upward and only a smaller distance replaces the best.
int CCurveCtrl::PointUnder(int channel, int px, int py) const {
    int found = -1;
    float best = 0;
    for (const auto& [input, output] : m_channels[Index(channel)].points) {
        float d = PointDistance(Nearest(ValueToX(input)), Nearest(ValueToY(output)), px, py);
        if (found < 0 || d < best) {
            found = input;
            best = d;
        }
    }
    return found >= 0 && best <= kGrabDistance ? found : -1;
}

void CCurveCtrl::Refresh() {
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CCurveCtrl::Changed() {
    if (m_actionListener != nullptr) m_actionListener->OnAction(this, "change", "");
}

void CCurveCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The size is taken once and kept, even if the window is resized later. A client area of 24
    // pixels or less in either direction leaves it unknown; the next paint tries again, and until
    // then the mouse handlers do nothing to the curves.
    if (!GraphKnown()) {
        m_graphWidth = client.Width() - 2 * kMargin;
        m_graphHeight = client.Height() - 2 * kMargin;
    }
    if (!GraphKnown()) return;
    PaintBuffer buffer(client.Width(), client.Height());
    std::unique_ptr<Graphics> direct;
    Graphics* g = buffer.GetGraphics();
    if (g != nullptr) {
        SolidBrush white(Color(0xFFFFFFFF));
        g->FillRectangle(&white, 0, 0, client.Width(), client.Height());
    } else {
        // Without a usable buffer the drawing goes straight to the window.
        direct = std::make_unique<Graphics>(dc.GetCairo());
        g = direct.get();
    }
    g->SetSmoothingMode(SmoothingModeAntiAlias);
    const int w = m_graphWidth, h = m_graphHeight;
    Pen grid(Color(0x80AAAAAA), 1);
    const REAL dashes[] = {3, 2};
    grid.SetDashPattern(dashes, 2);
    g->DrawRectangle(&grid, kMargin, kMargin, w, h);
    g->DrawLine(&grid, ValueToX(255), ValueToY(255), ValueToX(0), ValueToY(0));
    for (int i = 1; i <= 3; ++i) {
        int x = i * w / 4 + kMargin, y = i * h / 4 + kMargin;
        g->DrawLine(&grid, x, kMargin, x, h + kMargin);
        g->DrawLine(&grid, kMargin, y, w + kMargin, y);
    }
    for (int c = 0; c < m_count; ++c) {
        const Channel& ch = m_channels[c];
        int values[256];
        CurveValues(ch.points, values);
        PointF line[256];
        for (int i = 0; i < 256; ++i) line[i] = PointF(ValueToX(i), ValueToY(values[i]));
        Pen pen(Color(ch.colour), ch.active ? 2.0f : 1.0f);
        pen.SetLineJoin(LineJoinRound);
        g->DrawLines(&pen, line, 256);
    }
    // A second pass, so that the points of all channels lie above all curves.
    for (int c = 0; c < m_count; ++c) {
        const Channel& ch = m_channels[c];
        float r = ch.active ? 5.0f : 3.0f;
        SolidBrush fill(Color(ch.colour));
        SolidBrush white(Color(0xFFFFFFFF));
        Pen outline(Color(ch.colour), 2);
        for (const auto& [input, output] : ch.points) {
            RectF bounds(ValueToX(input) - r, ValueToY(output) - r, 2 * r, 2 * r);
            if (input == ch.hot) {
                g->FillEllipse(&white, bounds);
                g->DrawEllipse(&outline, bounds);
            } else {
                g->FillEllipse(&fill, bounds);
            }
        }
    }
    if (buffer.IsValid()) buffer.Present(dc.GetCairo());
}

void CCurveCtrl::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    if (!GraphKnown()) return;
    // Taken before any point is erased or added; OnLButtonUp commits it when the drag ends.
    Snapshot();
    int input = XToValue(point.x), output = YToValue(point.y);
    bool grabbed = false;
    // Finds out first whether any active channel has a point in reach. If so, only channels with
    // such a point take part; if not, every active channel gains a new point.
    for (int c = 0; c < m_count && !grabbed; ++c)
        grabbed = m_channels[c].active && PointUnder(c, point.x, point.y) >= 0;
    bool anyDragging = false;
    for (int c = 0; c < m_count; ++c) {
        Channel& ch = m_channels[c];
        if (!ch.active) continue;
        if (grabbed) {
            int under = PointUnder(c, point.x, point.y);
            if (under < 0) continue;
            ch.points.erase(under);
        }
        // Saved without the grabbed point, so that the drag can put it down anywhere without
        // leaving a copy behind.
        ch.saved = ch.points;
        ch.points[input] = output;
        ch.dragging = true;
        anyDragging = true;
    }
    if (anyDragging) {
        m_dragging = true;
        m_pressInput = input;
        m_pressOutput = output;
        SetCapture();
    }
    Invalidate(FALSE);
    (void)flags;
}

void CCurveCtrl::OnMouseMove(UINT flags, CPoint point) {
    (void)flags;
    if (!GraphKnown()) return;
    int input = XToValue(point.x), output = YToValue(point.y);
    if (m_dragging) {
        bool processed = false;
        for (int c = 0; c < m_count; ++c) {
            Channel& ch = m_channels[c];
            if (!ch.dragging || (input == m_pressInput && output == m_pressOutput)) continue;
            // Each move starts again from the saved points, so a point the drag passes over
            // returns. Dragging across (100, 80) replaces it at input 100 and brings it back at
            // 101.
            ch.points = ch.saved;
            // A dragged point never takes the place of an end point.
            if (!((input == 0 || input == 255) && ch.saved.count(input) != 0)) ch.points[input] = output;
            processed = true;
        }
        if (processed) Invalidate(FALSE);
        return;
    }
    bool changed = false;
    for (int c = 0; c < m_count; ++c) {
        Channel& ch = m_channels[c];
        if (!ch.active) continue;
        int hot = PointUnder(c, point.x, point.y);
        changed |= hot != ch.hot;
        ch.hot = hot;
    }
    if (changed) Invalidate(FALSE);
}

void CCurveCtrl::OnLButtonUp(UINT flags, CPoint point) {
    (void)flags;
    (void)point;
    // A release without a drag has no pending step to commit.
    if (!m_dragging) return;
    ReleaseCapture();
    m_dragging = false;
    for (Channel& ch : m_channels) ch.dragging = false;
    Commit();
    // Called after the commit, so a listener that asks CanUndo sees the finished step.
    Changed();
}

void CCurveCtrl::OnRButtonDown(UINT flags, CPoint point) {
    (void)flags;
    // Refused during a drag, because Snapshot would replace the state the drag has pending.
    if (!GraphKnown() || m_dragging) return;
    Snapshot();
    bool removed = false;
    for (int c = 0; c < m_count; ++c) {
        Channel& ch = m_channels[c];
        if (!ch.active) continue;
        int under = PointUnder(c, point.x, point.y);
        // Points at inputs 0 and 255 are kept, so a right click cannot remove the ends of the
        // curve.
        if (under < 0 || under == 0 || under == 255) continue;
        ch.points.erase(under);
        removed = true;
    }
    if (!removed) return;
    Commit();
    Invalidate(FALSE);
    Changed();
}
