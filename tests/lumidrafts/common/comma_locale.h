// Switches the process to de_DE.UTF-8, a locale that writes and reads a comma as the decimal
// mark, for one scope. When the machine lacks it, it is made with localedef in a temporary
// folder that LOCPATH points to while the scope lasts.
#pragma once

#include "support/temp_dir.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

class CommaLocale {
public:
    CommaLocale() {
        m_previous = std::setlocale(LC_ALL, nullptr);
        if (const char* old = std::getenv("LOCPATH")) m_oldLocPath = old;
        if (std::setlocale(LC_ALL, kName)) {
            m_active = true;
            return;
        }
        std::string target = m_folder / kName;
        std::string command = "localedef -c -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
        (void)std::system(command.c_str());
        setenv("LOCPATH", m_folder.path().c_str(), 1);
        m_active = std::setlocale(LC_ALL, kName) != nullptr;
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, m_previous.c_str());
        if (m_oldLocPath) setenv("LOCPATH", m_oldLocPath->c_str(), 1);
        else unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // True when the locale is in force and really uses a decimal comma.
    bool Active() const {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
        return m_active && std::string(buffer) == "2,5";
    }

private:
    static constexpr const char* kName = "de_DE.UTF-8";
    support::temp_dir m_folder;
    std::string m_previous;
    std::optional<std::string> m_oldLocPath;
    bool m_active = false;
};
