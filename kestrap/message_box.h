// Message display (dialog or standard error) and printf-style text formatting.
#pragma once

#include <string>

namespace kestrap {

// Shows a text with a title and waits until it is dismissed: a message dialog when a display is
// there, else the title and the text on standard error.
void showMessage(const std::string& title, const std::string& text);

// printf-style formatting into a string.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kestrap
