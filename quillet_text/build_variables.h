// Expansion of window variables ("$file", "${project_path}") in the command values of a build
// system, with each expanded reference quoted for the shell context it stands in.
#pragma once

#include <string>

#include "core/substring.h"
#include "core/value.h"

// The text with every variable reference replaced by the string member of that name of the
// variables object (references to missing variables give their default, else nothing). Text
// whose references do not parse is kept as it is.
std::string expand_build_variables(substring text, const value& variables);

// The same for a shell command line: each reference is expanded alone and quoted for where it
// stands, so that a value never runs as shell text. Outside quotes the value is single-quoted;
// inside "..." a backslash goes before $ ` " and \; inside '...' each ' becomes '\''.
std::string expand_shell_variables(substring text, const value& variables);

// Replaces every string inside v (recursing into arrays and objects) by its expansion; with
// shell, by its shell-quoted expansion.
void expand_variables_in_value(const value& variables, value& v, bool shell);
