/*
 * Checks the binary form of syntax definitions by writing them with a byte_writer and reading them
 * back with a byte_reader over the same bytes. A sample definition with nested rules must survive
 * the round trip unchanged. Other tests pin the compact form of include rules and feed the reader
 * truncated records and an oversized count.
 */
#include <gtest/gtest.h>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "vantrel/text/lexer/syntax_definition.h"

namespace {

SyntaxDefinition sample() {
    SyntaxDefinition d;
    d.name = {"Demo", {0, 6}};
    d.scope = {"source.demo", {1, 7}};
    d.file_extensions = {{"dm", {2, 3}}, {"demo", {2, 7}}};
    d.hidden = true;
    d.variables["id"] = {"[a-z]+", {4, 8}};
    ContextDefinition& main = d.contexts["main"];
    main.meta_scope = {"meta.main", {6, 5}};
    main.prototype = "prototype";
    main.include_prototype = false;
    RuleDefinition push;
    push.match = {"\\(", {7, 10}};
    push.scope = {"punctuation.open", {8, 10}};
    push.captures = {{"", {-1, -1}}, {"x.one", {9, 4}}};
    push.action = 1;
    push.targets = {{"inner", {10, 3}}};
    RuleDefinition include;
    include.is_include = true;
    include.include = {"comments", {11, 3}};
    // Rules nest here, and push must be complete by now because the next assignment copies it into
    // main.rules.
    push.with_prototype = {include};
    main.rules = {push, include};
    main.injected_rules = {include};
    // Indexing alone creates the entry, so a context with default fields is stored as well.
    d.contexts["inner"];
    return d;
}

TEST(SyntaxDefinition, StoredFormReadsBackEqual) {
    SyntaxDefinition d = sample();
    byte_writer out;
    write_definition(out, d);
    SyntaxDefinition back;
    byte_reader in(out.data(), out.data() + out.size());
    read_definition(in, back);
    EXPECT_EQ(back, d);
    // Equality alone would miss trailing bytes that the reader left behind.
    EXPECT_TRUE(in.at_end());
}

TEST(SyntaxDefinition, IncludeRuleStoresOnlyItsName) {
    RuleDefinition include;
    include.is_include = true;
    include.include = {"strings", {3, 4}};
    // Set only to show that it is dropped: the rule read back has an empty scope.
    include.scope = {"never.stored", {0, 0}};
    byte_writer out;
    write_rule(out, include);
    // kind, then the name as a string and two 16-bit position fields.
    EXPECT_EQ(out.size(), 4u + 4u + 7u + 4u);
    RuleDefinition back;
    byte_reader in(out.data(), out.data() + out.size());
    read_rule(in, back);
    EXPECT_TRUE(back.is_include);
    EXPECT_EQ(back.include, include.include);
    EXPECT_EQ(back.scope.str, "");
}

TEST(SyntaxDefinition, ShortOrDamagedRecordsReadAsEmptyFields) {
    byte_writer out;
    write_definition(out, sample());
    // Each cut is shorter than the full record, down to a single missing byte; the reader must
    // still finish with nothing left over.
    for (size_t cut : {size_t(0), size_t(5), out.size() / 2, out.size() - 1}) {
        SyntaxDefinition back;
        byte_reader in(out.data(), out.data() + cut);
        read_definition(in, back);
        EXPECT_TRUE(in.at_end()) << cut;
    }
    // A count far beyond the bytes that follow.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    std::vector<RuleDefinition> rules;
    byte_reader in(huge, huge + sizeof huge);
    read_rules(in, rules);
    EXPECT_LE(rules.size(), 1u);
}

}  // namespace
