#include "update/manifest.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "update/digest.h"
#include "update_fixtures.h"

using namespace update_fixtures;

namespace {

const signing_key& test_key() {
    static const signing_key key;
    return key;
}

std::vector<manifest_file> two_files() { return {file_of("quillet_text", "binary", 1), file_of("a/b.txt", "text")}; }

TEST(Manifest, FilesReadWithDefaultsForMissingMembers) {
    value m;
    ASSERT_TRUE(parse_json(R"({"files": [{"name": "a", "len": 3.9, "sha": "x", "flags": 2}, {}, 5]})", m));
    auto files = manifest_files(m);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "a");
    EXPECT_EQ(files[0].len, 3u);
    EXPECT_EQ(files[0].flags, 2u);
    EXPECT_EQ(files[1].name, "");
    EXPECT_EQ(files[1].len, 0u);
    value no_files;
    ASSERT_TRUE(parse_json(R"({"files": 3})", no_files));
    EXPECT_TRUE(manifest_files(no_files).empty());
}

TEST(Manifest, SignatureBindsOrderLengthsFlagsAndBuild) {
    const auto files = two_files();
    const value good = signed_manifest(files, 3115, test_key());
    EXPECT_TRUE(verify_manifest_signature(good, 3115, test_key().public_hex));

    auto resigned_with = [&](auto change) {
        value m = good;
        value::object_t o = m.as_object();
        value::array_t list = o["files"].as_array();
        change(list);
        o["files"] = value(std::move(list));
        return value(std::move(o));
    };
    struct {
        const char* what;
        value manifest;
        int64_t build;
    } failing[] = {
        {"reordered files", resigned_with([](value::array_t& l) { std::swap(l[0], l[1]); }), 3115},
        {"changed len", resigned_with([](value::array_t& l) {
             value::object_t o = l[0].as_object();
             o["len"] = value(int64_t(7));
             l[0] = value(std::move(o));
         }),
         3115},
        {"changed flags", resigned_with([](value::array_t& l) {
             value::object_t o = l[1].as_object();
             o["flags"] = value(int64_t(1));
             l[1] = value(std::move(o));
         }),
         3115},
        {"name and digest re-split", resigned_with([](value::array_t& l) {
             value::object_t o = l[1].as_object();
             o["name"] = value(std::string("a/b.txt") + o["sha"].as_string().substr(0, 1));
             l[1] = value(std::move(o));
         }),
         3115},
        {"signed for another build", good, 3116},
    };
    for (const auto& c : failing)
        EXPECT_FALSE(verify_manifest_signature(c.manifest, c.build, test_key().public_hex)) << c.what;
}

TEST(Manifest, BadKeysAndSignaturesFail) {
    const auto files = two_files();
    const value good = signed_manifest(files, 3115, test_key());
    std::string message;
    ASSERT_TRUE(manifest_signed_message(files, 3115, message));
    const std::string signature = good.as_object().find("signature")->second.as_string();
    ASSERT_EQ(signature.size(), 512u);
    EXPECT_TRUE(rsa_sha256_verify_hex(message, signature, test_key().public_hex));

    static const signing_key small(1024);
    const std::string small_signature = small.sign_hex(message);
    struct {
        const char* what;
        std::string signature, key;
    } cases[] = {
        {"truncated signature", signature.substr(0, 510), test_key().public_hex},
        {"signature with a byte more", signature + "00", test_key().public_hex},
        {"not hex", std::string(512, 'z'), test_key().public_hex},
        {"malformed key", signature, "3082"},
        {"empty key", signature, ""},
        {"other key", signature, small.public_hex},
        {"1024-bit key, valid signature", small_signature, small.public_hex},
    };
    for (const auto& c : cases) EXPECT_FALSE(rsa_sha256_verify_hex(message, c.signature, c.key)) << c.what;

    value unsigned_manifest = manifest_value(files);
    EXPECT_FALSE(verify_manifest_signature(unsigned_manifest, 3115, test_key().public_hex));
    auto upper = files;
    for (char& ch : upper[0].sha) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_FALSE(manifest_signed_message(upper, 3115, message));
}

TEST(Manifest, UnsafeNamesAreRefused) {
    struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"changelog.txt", true}, {"Packages/Default.pkg", true},
        {"a..b", true},          {"", false},
        {"../x", false},         {"a/../../x", false},
        {"/etc/passwd", false},  {"a//b", false},
        {"a/", false},           {"./a", false},
        {"a\\b", false},         {"C:x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_safe_update_name(c.name), c.ok) << c.name;
    EXPECT_FALSE(is_safe_update_name(std::string("a\0b", 3)));
    EXPECT_FALSE(is_safe_update_name(std::string(116, 'a')));
}

}  // namespace
