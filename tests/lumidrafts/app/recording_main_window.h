// A main window for tests: pages by tab name, a tab strip that is only its selected name, and a
// log of what the pages and the window heard in order.
#pragma once

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/app/tabbed_dialog.h"

#include <memory>
#include <string>
#include <vector>

using EventLog = std::vector<std::string>;

// A tab page that logs "<name>.<event>" and may refuse to close.
class RecordingPage : public CTabbedDialog {
public:
    RecordingPage(std::string name, EventLog& log, CWnd* window = nullptr)
        : m_name(std::move(name)), m_log(log), m_window(window) {}
    virtual ~RecordingPage() = default;

    void OnDropFiles(CWnd*, const std::vector<std::string>& paths) override {
        std::string text = m_name + ".OnDropFiles";
        for (const std::string& p : paths) text += " " + p;
        m_log.push_back(text);
    }
    std::string GetTabName() override { return m_name; }
    CWnd* GetWindow() override { return m_window; }
    void OnTabShow() override { m_log.push_back(m_name + ".OnTabShow"); }
    void OnTabHide() override { m_log.push_back(m_name + ".OnTabHide"); }
    bool CanClose() override {
        m_log.push_back(m_name + ".CanClose");
        return m_mayClose;
    }
    void OnClose() override { m_log.push_back(m_name + ".OnClose"); }

    bool m_mayClose = true;

private:
    std::string m_name;
    EventLog& m_log;
    CWnd* m_window;
};

class RecordingMainWindow : public CMainWindow {
public:
    // Hosts one page per name, in that tab order.
    explicit RecordingMainWindow(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            m_owned.push_back(std::make_unique<RecordingPage>(name, log));
            AddPage(m_owned.back().get());
        }
    }
    RecordingPage& Page(const std::string& name) { return *static_cast<RecordingPage*>(FindPage(name)); }

    std::string SelectTabByName(const std::string& name) override {
        log.push_back("strip.select " + name);
        std::string before = selected;
        selected = name;
        return before;
    }
    std::string GetSelectedTabName() const override { return selected; }
    void RestartForLanguage(const std::string& code) override { log.push_back("restart " + code); }

    EventLog log;
    std::string selected;

protected:
    void PlacePage(CWnd*) override { log.push_back("place"); }
    void BeginTabSwitch() override { log.push_back("begin"); }
    void EndTabSwitch() override { log.push_back("end"); }

private:
    std::vector<std::unique_ptr<RecordingPage>> m_owned;
};
