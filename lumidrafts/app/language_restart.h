// The restart that follows a change of language.
#pragma once

#include <functional>
#include <string>

// Starts a program file shown normally with no arguments; true when it started.
using ProgramStarter = std::function<bool(const std::string& path)>;
bool StartProgramWithoutArguments(const std::string& path);

// Stores the language code ("en", the system language's code or "file") in "language.lang" and
// writes the settings at once, starts the running program file again through the starter, then
// posts a quit to the UI thread whether or not the new process started. The pages are neither
// asked nor told; the main window's destruction saves the rest. True when the program started.
bool RestartWithLanguage(const std::string& languageCode, const ProgramStarter& start = StartProgramWithoutArguments);
