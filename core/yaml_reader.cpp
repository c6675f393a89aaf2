/*
 * Runs the yaml-cpp parser over the caller's bytes while yaml_value_builder turns its events into
 * a value. A missing directive and a parser exception both end in report, which fills the outs
 * that are not null.
 */
#include <cstring>
#include <istream>
#include <streambuf>

#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>

#include "core/yaml.h"
#include "core/yaml_value_builder.h"

namespace {
// An input stream over the caller's bytes, without copying them.
class view_buf : public std::streambuf {
public:
    explicit view_buf(substring text) {
        // setg takes char*, hence the cast; the stream over this buffer is used for reading alone.
        char* p = const_cast<char*>(text.begin());
        setg(p, p, p + text.size());
    }
};
}  // namespace

bool parse_yaml(substring text, value& target, int32_t* line, int32_t* column, std::string* message) {
    auto report = [&](int32_t l, int32_t c, const std::string& m) {
        if (line) *line = l;
        if (column) *column = c;
        if (message) *message = m;
        return false;
    };
    if (text.size() < 5 || std::memcmp(text.begin(), "%YAML", 5) != 0)
        return report(0, 0, "%YAML indicator is required");
    try {
        view_buf buf(text);
        std::istream in(&buf);
        YAML::Parser parser(in);
        yaml_value_builder builder(text);
        parser.HandleNextDocument(builder);  // later documents are ignored
        // Assigned after parsing has succeeded, so a parser exception leaves target as it was.
        // Without a finished root the result is a null value.
        target = builder.done() ? std::move(builder.root()) : value();
        return true;
    } catch (const YAML::Exception& e) {
        return report(e.mark.line, e.mark.column, e.msg);
    }
}
