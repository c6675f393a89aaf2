// CCurveCtrl: the square graph in which up to three tone-curve channels are shaped with the
// mouse, drawn as natural cubic splines, with undo and redo of every finished edit and the
// points kept as "key = value" text.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/wnd.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCurveCtrl : public CWnd {
public:
    typedef std::map<int, int> Points;  // input to output, 0..255 each

    struct Channel {
        Points points;
        Points saved;  // at the start of the drag, without the grabbed point
        bool active = false;
        bool dragging = false;
        int hot = -1;
        Gdiplus::ARGB colour = 0xFF000000;
    };

    static constexpr int kChannels = 3;
    static constexpr int kMargin = 12;
    static constexpr float kGrabDistance = 11;

    CCurveCtrl();
    ~CCurveCtrl() override;

    static bool RegisterWindowClass() { return true; }
    void SetChannelCount(int n);
    int GetChannelCount() const { return m_count; }
    void Reset(bool full);
    void SetChannelColor(int channel, Gdiplus::ARGB colour);
    void ActivateChannel(int channel);
    void DeactivateChannel(int channel);
    void SetPoint(int channel, int input, int output);
    void RemovePoint(int channel, int input);
    void GetChannelTable(uint8_t table[256], int channel);
    const Channel& GetChannel(int channel) const { return m_channels[Index(channel)]; }
    bool IsModified() const;
    bool CanUndo() const { return m_position > 0; }
    bool CanRedo() const { return m_position + m_count < static_cast<int>(m_history.size()); }
    bool Undo();
    bool Redo();
    std::string GetSettingsText() const;
    bool SaveSettings(const std::string& path) const;
    bool LoadSettings(const std::string& source, const std::string& section);

    // The graph size fixed at the first paint (0 before).
    int GetGraphWidth() const { return m_graphWidth; }
    int GetGraphHeight() const { return m_graphHeight; }
    // Client pixel of a value, and the value under a client pixel (graph size known).
    float ValueToX(int v) const;
    float ValueToY(int v) const;
    int XToValue(int px) const;
    int YToValue(int py) const;
    // The input of the channel's point within the grab distance of the client point, or -1.
    int PointUnder(int channel, int px, int py) const;

    CActionListener* m_actionListener = nullptr;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;

private:
    static int Index(int channel) { return channel < 0 ? 0 : channel >= kChannels ? kChannels - 1 : channel; }
    bool GraphKnown() const { return m_graphWidth >= 1 && m_graphHeight >= 1; }
    void BuildEntries(std::vector<std::string>& keys, std::vector<std::string>& values) const;
    void Snapshot();
    void Commit();
    void ClearHistory();
    void RestoreFrom(int position);
    void Changed();
    void Refresh();

    Channel m_channels[kChannels];
    int m_count = 1;
    int m_graphWidth = 0, m_graphHeight = 0;
    bool m_dragging = false;
    int m_pressInput = 0, m_pressOutput = 0;
    int m_position = 0;
    std::vector<Points> m_history;
    std::vector<Points> m_pending;
};
