// The interface through which the resource side shows an error to the user.
#pragma once

#include <string>

// Shows an error to the user (the editor's notification manager stands behind it). Safe to
// call from any thread.
class error_reporter {
public:
    virtual ~error_reporter() = default;
    virtual void error_message(const std::string& message) = 0;
};
