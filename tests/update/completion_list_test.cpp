#include "update/completion_list.h"

#include <gtest/gtest.h>

#include "update/digest.h"

namespace {

TEST(CompletionList, RoundTripsAndRefusesDamage) {
    const std::vector<manifest_file> files{{"a b/c.txt", 3, sha256_hex(std::string("abc")), 0},
                                           {"empty", 0, sha256_hex(std::string()), 0}};
    const std::string text = completion_list_text(files);
    std::vector<manifest_file> back;
    ASSERT_TRUE(parse_completion_list(text, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, "a b/c.txt");
    EXPECT_EQ(back[0].len, 3u);
    EXPECT_EQ(back[1].sha, files[1].sha);
    EXPECT_TRUE(parse_completion_list("", back));
    EXPECT_TRUE(back.empty());
    const std::string sha = files[0].sha;
    for (const std::string& bad :
         {text.substr(0, text.size() - 1), sha + " x name\n", sha + " 3\n", sha + "  3 n\n", sha + " 3 ../n\n",
          sha.substr(1) + "  3 n\n", sha + " 3 " + completion_list_name + "\n"})
        EXPECT_FALSE(parse_completion_list(bad, back)) << bad;
}

}  // namespace
