#pragma once

// Syntax files to linked contexts: reading .quillet-syntax files, resolving variables, includes,
// external syntaxes and prototypes, and linking push and set targets.

#include <string>

#include "core/substring.h"
#include "vantrel/text/lexer/syntax_definition.h"

// Fills definition from the YAML text of one .quillet-syntax file, or throws ParseException
// (path only serves the message of a YAML failure).
void parse_quillet_syntax(substring text, const std::string& path, SyntaxDefinition& definition);
