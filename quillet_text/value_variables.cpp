#include "quillet_text/value_variables.h"

#include "vantrel/text/snippet_content.h"

void expand_strings_in_value(value& v, const std::function<std::string(const std::string&)>& expand) {
    if (v.is_string()) {
        v = value(expand(v.as_string()));
    } else if (v.is_array()) {
        for (value& e : v.array_ref()) expand_strings_in_value(e, expand);
    } else if (v.is_object()) {
        for (auto& [key, e] : v.object_ref()) expand_strings_in_value(e, expand);
    }
}

std::string expand_string_variables(const std::map<std::string, std::string>& variables, const std::string& text) {
    return expandSnippetVariables(text, variables);
}

void expand_value_variables(const std::map<std::string, std::string>& variables, value& v) {
    expand_strings_in_value(v, [&](const std::string& text) { return expand_string_variables(variables, text); });
}
