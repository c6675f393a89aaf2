// The caption checker on combo boxes: a box too narrow for its selected item, for an item the user
// can pick or for its entry's text is listed as cut, disabled or not, and a box that holds its
// texts is not; every list drops on a click and closes on Escape.
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"

#include "tests/lumidrafts/caption_fit_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using caption_fit::CaptionFitWindowTest;

constexpr const char* kLong = "Reduce the shorter length";

class ComboSampleDlg : public CDialog {
public:
    enum : UINT { kNarrowList = 101, kNarrowEntry, kNarrowDisabled, kWideList, kWideEntry, kNarrowUnpicked };
    ComboSampleDlg() { SetDialogUnitsSize(260, 90); }

protected:
    void CreateControls() override {
        const DWORD list = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, entry = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN;
        m_boxes[0].Create(list, CRect(10, 10, 80, 110), this, kNarrowList);
        m_boxes[1].Create(entry, CRect(10, 40, 80, 140), this, kNarrowEntry);
        m_boxes[2].Create(list, CRect(10, 70, 80, 170), this, kNarrowDisabled);
        m_boxes[3].Create(list, CRect(120, 10, 420, 110), this, kWideList);
        m_boxes[4].Create(entry, CRect(120, 40, 420, 140), this, kWideEntry);
        m_boxes[5].Create(list, CRect(120, 70, 190, 170), this, kNarrowUnpicked);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        for (CComboBox& box : m_boxes) {
            for (const char* item : {"Size", kLong, "Crop"}) box.AddString(item);
            box.SetCurSel(0);
        }
        for (CComboBox* box : {&m_boxes[0], &m_boxes[2], &m_boxes[3]}) box->SetCurSel(box->FindStringExact(-1, kLong));
        for (CComboBox* box : {&m_boxes[1], &m_boxes[4]}) box->SetWindowText(kLong);
        m_boxes[2].EnableWindow(FALSE);
        return TRUE;
    }

private:
    CComboBox m_boxes[6];
};

TEST_F(CaptionFitWindowTest, ComboBoxesTooNarrowForTheirTextAreListed) {
    ComboSampleDlg dialog;
    CheckModal("combo-sample", dialog);
    const auto listed = [&](UINT id) {
        const std::string name = "combo " + std::to_string(id) + " ";
        return std::count_if(faults.begin(), faults.end(),
                             [&](const std::string& f) { return f.find(name) != std::string::npos; });
    };
    for (UINT id : {ComboSampleDlg::kNarrowList, ComboSampleDlg::kNarrowEntry, ComboSampleDlg::kNarrowDisabled,
                    ComboSampleDlg::kNarrowUnpicked})
        EXPECT_EQ(listed(id), 1) << id;
    for (UINT id : {ComboSampleDlg::kWideList, ComboSampleDlg::kWideEntry}) EXPECT_EQ(listed(id), 0) << id;
    for (const std::string& f : faults) EXPECT_EQ(f.rfind("cut combo", 0), 0u) << f;
}

}  // namespace
