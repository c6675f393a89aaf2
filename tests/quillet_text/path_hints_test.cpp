#include "quillet_text/path_hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(path_hints, files_of_one_name_get_the_folders_that_tell_them_apart) {
    struct hint_case {
        std::vector<std::string> paths, hints;
    };
    const hint_case cases[] = {
        {{"/a/x/f", "/b/x/f", "/c/x/f"}, {"a/x", "b/x", "c/x"}},
        // The shared leading folders go first; a long folder keeps its first and last names.
        {{"/C/w/proj/src/lib/util/f", "/C/w/z/f"}, {"proj/\u2026/util", "z"}},
        // Shortening that saves nothing is left out.
        {{"/C/w/p/q/r/s/f", "/C/w/z/f"}, {"p/q/r/s", "z"}},
        // One file: the folder that holds it.
        {{"/home/me/src/f"}, {"src"}},
        // A folder that is another's parent stops the stripping there.
        {{"/a/b/f", "/a/b/c/f"}, {"b", "b/c"}},
        {{"/f", "/a/f"}, {"", "a"}},
        {{"rel/dir/f", "/rel/other/f"}, {"dir", "other"}},
    };
    for (const hint_case& k : cases) {
        SCOPED_TRACE(k.paths[0]);
        arena text(256);
        std::vector<substring> paths(k.paths.begin(), k.paths.end());
        shorten_paths(paths, text);
        std::vector<std::string> got;
        for (substring p : paths) got.push_back(p.str());
        EXPECT_EQ(got, k.hints);
    }

    arena text(256);
    std::vector<substring> none;
    shorten_paths(none, text);
    EXPECT_TRUE(none.empty());
}

// The hints live in the arena, not in the caller's texts.
TEST(path_hints, hints_outlive_the_paths_they_came_from) {
    arena text(256);
    std::vector<substring> paths;
    {
        std::vector<std::string> owned{"/a/x/f", "/b/x/f"};
        paths.assign(owned.begin(), owned.end());
        shorten_paths(paths, text);
        owned[0].assign(owned[0].size(), '#');
        owned[1].assign(owned[1].size(), '#');
    }
    EXPECT_EQ(paths[0].str(), "a/x");
    EXPECT_EQ(paths[1].str(), "b/x");
}

}  // namespace
