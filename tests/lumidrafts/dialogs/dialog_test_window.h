// What the tests of the size, crop, rotate, margin and frame line dialogs share: a display and
// the UI thread set up per test, the settings and hooks put back after it, and the message
// boxes heard.
#pragma once

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        options = COptions::GetInstance(true);
        saved = *options;
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) {
            messages.push_back(text);
            return messageAnswer;
        });
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        if (options != nullptr) static_cast<COptionsFields&>(*options) = saved;
    }
    // The settings the dialogs read and write; as they were before the test once it ends.
    COptions* options = nullptr;
    COptionsFields saved;
    const COptionsFields defaults;
    std::vector<std::string> messages;
    int messageAnswer = IDOK;
};

inline bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
inline int Check(CDialog& d, int id) { return static_cast<CButton*>(d.GetDlgItem(id))->GetCheck(); }
inline std::string Text(CDialog& d, int id) { return GetWindowString(d.GetDlgItem(id)); }
inline void Type(CDialog& d, int id, const std::string& text) { SetWindowTextString(d.GetDlgItem(id), text); }
inline void Click(CDialog& d, int id) { static_cast<CButton*>(d.GetDlgItem(id))->Click(); }
