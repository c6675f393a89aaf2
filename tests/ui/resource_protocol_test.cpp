#include "ui/resource_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/url_registry.h"
#include "package_fixture.h"

namespace {

// The protocol as the application registers it, over the loaders the fixture mounts.
class ResourceProtocol : public packages {
protected:
    // Files are written before mount() because a folder volume knows only what its scan has found.
    void SetUp() override {
        packages::SetUp();
        file(folders() + "/Default/icons/x.txt", "from the folder package");
        file(dir / "data/Packages/User/y.txt", "user");
        archive(shipped(), "Zipped", {{"inner/z.txt", "from the archive"}});
        mount();
        url_registry::register_protocol(new resource_protocol(main.get()));
    }
    void TearDown() override {
        url_registry::clear();  // before the loader the protocol holds
        packages::TearDown();
    }
};

TEST_F(ResourceProtocol, ResourceUrlsReadThroughTheLoader) {
    struct row {
        const char* url;
        const char* bytes;
    } rows[] = {
        {"res://Packages/Default/icons/x.txt", "from the folder package"},
        {"res://Packages/User/y.txt", "user"},
        {"res://Packages/Zipped/inner/z.txt", "from the archive"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.url);
        inline_buffer out;
        ASSERT_TRUE(url_registry::read(r.url, out, default_read_limit));
        EXPECT_EQ(out.str(), r.bytes);

        read_result got;
        // The reader stores its outcome in got, a local, so the loop must run until done is set
        // before got goes out of scope.
        url_registry::read_async(r.url, new recording_read(&got), default_read_limit);
        ASSERT_TRUE(loop.run_until([&] { return got.done; }));
        EXPECT_FALSE(got.failed);
        EXPECT_EQ(got.bytes, r.bytes);
    }
    inline_buffer path;
    ASSERT_TRUE(url_registry::to_local_path("res://Packages/Default/icons/x.txt", path));
    EXPECT_EQ(path.str(), folders() + "/Default/icons/x.txt");
}

// Nothing outside a mount is reached through a URL, however its path is put, and no local path
// is made for it.
TEST_F(ResourceProtocol, PathsThatWouldLeaveAMountAreRefused) {
    // Two ".." steps up from data/Packages/Default lead to data/, so the file exists where the
    // second URL points and its refusal cannot come from a missing file.
    file(dir / "data/secret.txt", "outside every mount");
    // The triple slash, the doubled slash and the "." step all spell the existing icons/x.txt; if
    // paths were tidied before the lookup, those reads would succeed and the test would fail.
    const std::vector<std::string> urls = {
        "res://../x",
        "res://Packages/Default/../../secret.txt",
        "res://Packages/Default/icons/../x.txt",
        "res:///Packages/Default/icons/x.txt",
        "res://Packages/Default//icons/x.txt",
        "res://Packages/Default/./icons/x.txt",
        "res://",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        inline_buffer out;
        EXPECT_FALSE(url_registry::read(url, out, default_read_limit));
        read_result got;
        url_registry::read_async(url, new recording_read(&got), default_read_limit);
        ASSERT_TRUE(loop.run_until([&] { return got.done; }));
        // A refused read still completes, with done and failed both set; otherwise the wait above
        // would not end.
        EXPECT_TRUE(got.failed);
        inline_buffer path;
        EXPECT_FALSE(url_registry::to_local_path(url, path));
    }
}

}  // namespace
