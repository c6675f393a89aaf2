// Real documents (shipped keymaps, menus, settings, a theme, grammars, a YAML file) and a
// generated one with large, unordered objects and repeated keys, read and written back every
// way a value leaves the program. Each result's digest was taken from the reader and writers
// as they stood before the object representation changed, so a change of representation that
// alters any kind, key order, number, position or byte shows up here.
#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/value.h"
#include "core/yaml.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// 64-bit FNV-1a: each byte is XORed in before the multiplication, so the order of bytes matters as
// well as their values. The loop variable is unsigned because a negative char would be
// sign-extended and flip the upper bits of h, giving other digests where char is signed.
uint64_t digest(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A file that cannot be opened gives an empty string, which read_corpus_file turns into a failure.
// Binary mode keeps line endings as stored, so the text parsed is the same on every platform.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string text_of(const inline_buffer& b) { return std::string(b.data(), b.size()); }

// Kinds and positions of every value, members in iteration order.
void dump_positions(const value& v, std::string& out) {
    // Each value writes its own entry before those of its children, and a member's key precedes
    // its entry as "key=", so a changed iteration order changes the text even when the members are
    // the same.
    out += std::to_string(v.kind()) + "@" + std::to_string(v.line()) + ":" + std::to_string(v.column()) + " ";
    if (v.is_array())
        for (const value& e : v.as_array()) dump_positions(e, out);
    if (v.is_object())
        for (const auto& [key, member] : v.as_object()) {
            out += key + "=";
            dump_positions(member, out);
        }
}

// One digest per output form. The tables below fill these fields by position and expect_outputs
// prints them in the same order, so reordering them silently pairs digests with the wrong form.
struct outputs {
    uint64_t compact, pretty, binary, plain, positions;
};

// Runs one tree through the two JSON writers, the binary writer, the stream operator and
// dump_positions. Only digests are kept, so a mismatch tells which form changed but not where.
outputs outputs_of(const value& v) {
    outputs o{};
    inline_buffer compact, pretty;
    write_json(v, compact);
    write_json_pretty(v, pretty);
    o.compact = digest(text_of(compact));
    o.pretty = digest(text_of(pretty));
    byte_writer w;
    write_value(w, v);
    o.binary = digest(std::string(reinterpret_cast<const char*>(w.data()), w.size()));
    std::ostringstream plain;
    plain << v;
    o.plain = digest(plain.str());
    std::string positions;
    dump_positions(v, positions);
    o.positions = digest(positions);
    return o;
}

// Objects of 40 to 200 members whose keys come in no order, some of them twice (the later one
// carries another value), nested two levels deep.
std::string generated_document() {
    // A fixed seed and unsigned wraparound give the same document on every run. The first draw is
    // 31377, so the first object gets 40 + 31377 % 160 = 57 members. Adding, removing or
    // reordering a next() call shifts all later draws and invalidates the stored digests.
    uint32_t seed = 60;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    std::string t = "[";
    for (int i = 0; i < 12; ++i) {
        t += i ? ",{" : "{";
        int members = 40 + int(next() % 160);
        for (int m = 0; m < members; ++m) {
            if (m) t += ",";
            // Keys are drawn from a range a quarter wider than the member count, 71 names for 57
            // members, so some repeat and others never occur.
            uint32_t key = next() % (members + members / 4);
            t += "\"k" + std::to_string(key) + "\":";
            switch (next() % 4) {
            // Subtracting 30000 gives values from -30000 to 35535, so negative integers are
            // covered too.
            case 0: t += std::to_string(int(next()) - 30000); break;
            case 1: t += "\"s" + std::to_string(next()) + "\""; break;
            // The nested keys are written z before a and b before a, so the small inner objects
            // are out of order as well.
            case 2: t += "{\"z\":" + std::to_string(next()) + ",\"a\":[1,{\"b\":2,\"a\":1}]}"; break;
            // Dividing by 7.0 yields fractions that std::to_string cuts to six decimals, for
            // example 1 / 7.0 becomes 0.142857.
            default: t += std::to_string(next() / 7.0); break;
            }
        }
        t += "}";
    }
    return t + "]";
}

// The shipped grammars are YAML; the YAML reader builds its objects through the same type.
bool read_corpus_file(const std::string& name, value& v) {
    std::string text = read_file(support::test_data_dir() + "/json/corpus/" + name);
    // Empty text parses as a valid null in JSON, so without this check a missing file would show
    // up as digest mismatches instead of a failed read.
    if (text.empty()) return false;
    // The length test comes first because size() - 5 would wrap around for a shorter name. For
    // "yaml-grammar.yaml", 17 characters, the comparison starts at offset 12.
    bool yaml = name.size() > 5 && name.compare(name.size() - 5, 5, ".yaml") == 0;
    return yaml ? parse_yaml(text, v) : parse_json(text, v);
}

struct golden {
    const char* name;
    outputs expected;
};

// Uses EXPECT throughout so that one run reports every form that differs for this document.
void expect_outputs(const char* name, const value& v, const outputs& expected) {
    outputs got = outputs_of(v);
    EXPECT_EQ(got.compact, expected.compact) << name << " compact";
    EXPECT_EQ(got.pretty, expected.pretty) << name << " pretty";
    EXPECT_EQ(got.binary, expected.binary) << name << " binary";
    EXPECT_EQ(got.plain, expected.plain) << name << " plain";
    EXPECT_EQ(got.positions, expected.positions) << name << " positions";
    // HasFailure() covers the whole running test, so after the first mismatch the line is printed
    // for each later document too, matching or not. It has the layout of a files entry, for use
    // when a change of output is intended.
    if (testing::Test::HasFailure())
        std::printf("{\"%s\", {%lluull, %lluull, %lluull, %lluull, %lluull}},\n", name, (unsigned long long)got.compact,
                    (unsigned long long)got.pretty, (unsigned long long)got.binary, (unsigned long long)got.plain,
                    (unsigned long long)got.positions);
}

TEST(JsonCorpus, OutputsMatchTheEarlierRepresentation) {
    const golden files[] = {
        {"keymap.json",
         {4431254871427526498ull, 1502325764933192682ull, 5112244847588885574ull, 10553663833114473355ull,
          6805735692837444852ull}},
        {"mousemap.json",
         {17095387069357047748ull, 5466766200223013863ull, 13384811178216504611ull, 18139811360965988904ull,
          17810562567680876239ull}},
        {"menu.json",
         {12211058009672701189ull, 12137024233996947609ull, 9835890547364610025ull, 4995079678579670268ull,
          4938224972660510861ull}},
        {"settings.json",
         {11791310340628146275ull, 9999144668948028757ull, 2043616229713491289ull, 7648578752506193637ull,
          5053320900781428718ull}},
        {"theme.json",
         {18328244824338023560ull, 7572462323744347837ull, 9966700806339416376ull, 8118412357219222338ull,
          12956625872183911999ull}},
        {"build.json",
         {723942850905453841ull, 11773387214122213934ull, 8061698138570095532ull, 17726592774594254055ull,
          5706705415031783140ull}},
        {"markdown-grammar.yaml",
         {7405889698956038846ull, 4251947901539731226ull, 17831559570849919263ull, 4721035636595013420ull,
          3860619010271964850ull}},
        {"python-grammar.yaml",
         {5902186563991288276ull, 12792308577775936517ull, 3541758470230411599ull, 8110522181837049284ull,
          15528606585446310063ull}},
        {"brill-grammar.yaml",
         {7636890037657002737ull, 10657254786952998631ull, 7652573679400465993ull, 14131746212324482535ull,
          10667364207078821765ull}},
        {"yaml-grammar.yaml",
         {12426728931674168695ull, 5881398875181895450ull, 2309283710356280278ull, 2884003018511944703ull,
          11820564874080514928ull}},
    };
    // An unreadable file ends the test here, leaving the remaining files and the generated
    // document unchecked.
    for (const golden& g : files) {
        value v;
        ASSERT_TRUE(read_corpus_file(g.name, v)) << g.name;
        expect_outputs(g.name, v, g.expected);
    }
    value generated;
    ASSERT_TRUE(parse_json(generated_document(), generated));
    expect_outputs("generated", generated,
                   {7970907638679579614ull, 12200611056901483246ull, 11743556790268822350ull, 2504754837390606677ull,
                    12004264541288856151ull});
}

// Every form read back gives the same tree: pretty and compact text, and the binary form.
TEST(JsonCorpus, EveryFormReadsBackToTheSameTree) {
    // The two grammars start as YAML, so for them the JSON text has to carry a tree that the JSON
    // reader did not build.
    const char* names[] = {"keymap.json", "menu.json", "theme.json", "python-grammar.yaml", "brill-grammar.yaml"};
    for (const char* name : names) {
        value v;
        ASSERT_TRUE(read_corpus_file(name, v)) << name;
        inline_buffer compact, pretty;
        write_json(v, compact);
        write_json_pretty(v, pretty);
        value from_compact, from_pretty, from_binary;
        ASSERT_TRUE(parse_json(text_of(compact), from_compact)) << name;
        ASSERT_TRUE(parse_json(text_of(pretty), from_pretty)) << name;
        byte_writer w;
        write_value(w, v);
        // The reader is given a begin and end pointer into w's bytes, so w must stay alive and
        // unchanged until read_value is done.
        byte_reader r(w.data(), w.data() + w.size());
        ASSERT_TRUE(read_value(r, from_binary)) << name;
        EXPECT_TRUE(from_compact == v) << name;
        EXPECT_TRUE(from_pretty == v) << name;
        EXPECT_TRUE(from_binary == v) << name;
    }
}

}  // namespace
