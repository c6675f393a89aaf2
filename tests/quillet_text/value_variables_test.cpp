#include "quillet_text/value_variables.h"

#include <gtest/gtest.h>

#include "quillet_text/plugin_api.h"

namespace {

TEST(value_variables, strings_expand_at_every_depth_and_keys_and_numbers_stay) {
    const std::map<std::string, std::string> variables{{"file", "a.txt"}, {"n", "7"}};
    value v(value::object_t{
        {"$file", value("open $file")},
        {"list", value(value::array_t{value(3), value(true), value("${n}"), value(2.5), value()})},
        {"nested", value(value::object_t{{"x", value("[${file}]")}})},
    });
    expand_value_variables(variables, v);
    const value::object_t& o = v.as_object();
    ASSERT_EQ(o.count("$file"), 1u);
    EXPECT_EQ(o.at("$file"), value("open a.txt"));
    EXPECT_EQ(o.at("list"), value(value::array_t{value(3), value(true), value("7"), value(2.5), value()}));
    EXPECT_TRUE(o.at("list").as_array()[2].is_string());
    EXPECT_EQ(o.at("list").as_array()[2].line(), -1);
    EXPECT_EQ(o.at("nested").as_object().at("x"), value("[a.txt]"));
}

TEST(value_variables, an_empty_table_still_runs_the_snippet_expansion) {
    value v(value::array_t{value("${missing:fallback}"), value("plain")});
    expand_value_variables({}, v);
    EXPECT_EQ(v, value(value::array_t{value("fallback"), value("plain")}));
}

TEST(value_variables, plugins_get_a_copy_expanded_with_their_table) {
    plugin_api api;
    ASSERT_TRUE(api.has_result(28));
    byte_writer args;
    write_value(args, value(value::object_t{{"cmd", value("make $target")}}));
    write_string_map(args, {{"target", "all"}});
    byte_reader in(args.data(), args.data() + args.size());
    byte_writer out;
    api.run_operation(28, in, &out);
    byte_reader result(out.data(), out.data() + out.size());
    EXPECT_EQ(read_wire_value(result), value(value::object_t{{"cmd", value("make all")}}));
}

}  // namespace
