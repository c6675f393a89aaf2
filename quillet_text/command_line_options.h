// The editor's command-line options: parsing the arguments, the byte form handed to a running
// instance, and the usage text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct command_line_options {
    std::vector<std::string> files;  // absolute paths, possibly with ":line" or ":line:column"
    std::vector<std::string> projects;
    std::vector<std::string> workspaces;
    std::vector<std::string> commands;  // a command name, optionally a blank and JSON arguments
    uint8_t debug = 0;
    uint8_t single_instance = 1;
    uint8_t new_window = 0;
    uint8_t add = 0;
    uint8_t wait = 0;
    uint8_t background = 0;
    uint8_t stay = 0;
    uint8_t help = 0;
    uint8_t version = 0;
};

// The format number at the front of the byte form; another number is refused.
constexpr uint32_t command_line_format = 7;

// Fills options (which starts at its defaults) from the arguments after the program name;
// relative paths are taken in the current working folder.
void parse_command_line(int32_t argc, const char* const* argv, command_line_options& options);
// The same with the working folder given.
void parse_command_line(int32_t argc, const char* const* argv, const std::string& working_folder,
                        command_line_options& options);

// An argument as an absolute, normalised path taken in working_folder, without a trailing '/'
// (the root stays "/"); empty for an empty argument.
std::string command_line_absolute_path(const std::string& argument, const std::string& working_folder);

// Replaces out with the byte form.
void serialise_command_line(const command_line_options& options, std::string& out);
// False, leaving options as they were, for another format number and for a form whose counts,
// lengths or flags need more bytes than it holds.
bool deserialise_command_line(const char* bytes, size_t size, command_line_options& options);

std::string usage_text(const char* program_name);
void print_usage(const char* program_name);  // the usage text on standard output
std::string version_text();                  // "Quillet Text Build <build number>\n"
