// File type icons over a real resource loader on a temporary package tree: the icon name from
// the extension, the syntax's "icon" setting and the binary mark; the picture found beside the
// theme of the latest package; and an icon that follows the settings and new pictures.
#include "quillet_text/file_type_icon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/io/default_file_system.h"
#include "core/io/url_registry.h"
#include "core/json.h"
#include "core/settings.h"
#include "core/value.h"
#include "px/headless/headless.h"
#include "px/texture.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/resource_protocol.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/ui/loader_resources.h"

namespace {

struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

std::string syntax(const std::string& name, const std::string& extensions) {
    return "%YAML 1.2\n---\nname: " + name + "\nfile_extensions: [" + extensions + "]\nscope: source." + name +
           "\ncontexts:\n  main:\n    - match: 'x'\n      scope: keyword.x\n";
}

std::string icon_preferences(const std::string& scope, const std::string& icon_value) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>scope</key><string>" +
           scope + "</string><key>settings</key><dict><key>icon</key>" + icon_value + "</dict></dict></plist>\n";
}

std::string picture(uint32_t rgb) {
    return support::png_of(2, 2, [rgb](int32_t, int32_t) { return 0xFF000000u | rgb; });
}

class file_type_icon_test : public ::testing::Test {
protected:
    file_type_icon_test() {
        px_headless_install();
        watch_folders = false;
        write("Packages/Demo/Demo.quillet-syntax", syntax("demo", "demo, jpg"));
        write("Packages/Demo/Demo.tmPreferences", icon_preferences("source.demo", "<string>file_type_demo</string>"));
        write("Packages/Odd/Odd.quillet-syntax", syntax("odd", "odd"));
        write("Packages/Odd/Odd.tmPreferences", icon_preferences("source.odd", "<integer>3</integer>"));
        // The theme lies in two packages; the later one's folder wins.
        write("Packages/Theme A/Mine.quillet-theme", "[]");
        write("Packages/Theme B/Mine.quillet-theme", "[]");
        write("Packages/Theme A/file_type_both.png", picture(0xff0000));
        write("Packages/Theme B/file_type_both.png", picture(0x00ff00));
        write("Packages/Theme A/icons/file_type_sub.png", picture(0x0000ff));
        write("Packages/Theme A/file_type_later_sub.png", picture(0xff0000));
        write("Packages/Theme B/icons/file_type_later_sub.png", picture(0x00ff00));
        write("Packages/Loose/file_type_loose.png", picture(0x808080));
        write("Packages/Loose2/file_type_loose.png", picture(0x404040));
        write("Packages/Theme A/file_type_image.png", picture(0x123456));
        write("Packages/Theme C/Other.quillet-theme", "[]");
        write("Packages/Theme C/file_type_image.png", picture(0x654321));
        write("late/icons/file_type_default.png", picture(0x111111));
        std::filesystem::create_directories(dir / "Cache");
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        mount(false);
        url_registry::register_protocol(new resource_protocol(loader.get()));
        resources = std::make_unique<loader_resources>(loader.get());
        syntaxes = std::make_unique<SyntaxManager>(resources.get(), nullptr, nullptr);
        meta = std::make_unique<MetaInfoManager>(resources.get());
    }
    ~file_type_icon_test() override {
        EXPECT_TRUE(ui.drain());
        meta.reset();
        syntaxes.reset();
        resources.reset();
        url_registry::clear();
        loader.reset();
        watch_folders = true;
        px_headless_uninstall();
    }

    // With late, a folder mounted as one more package.
    void mount(bool late) {
        std::vector<std::pair<std::string, std::string>> mounts{{"Packages/", dir / "Packages"}};
        if (late) mounts.emplace_back("Packages/Late/", dir / "late");
        mounts.emplace_back("Cache/", dir / "Cache");
        bool done = false;
        loader->set_mounts(mounts, new scanned_flag(&done));
        EXPECT_TRUE(ui.run_until([&] { return done; }));
    }

    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        support::temp_dir::write(dir / path, bytes);
    }

    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    std::unique_ptr<loader_resources> resources;
    std::unique_ptr<SyntaxManager> syntaxes;
    std::unique_ptr<MetaInfoManager> meta;
};

TEST_F(file_type_icon_test, the_name_comes_from_the_extension_then_the_syntax_then_the_binary_mark) {
    struct name_case {
        const char* file;
        bool binary;
        const char* icon;
    };
    const name_case cases[] = {
        {"/w/main.demo", false, "file_type_demo"},
        {"/w/main.demo", true, "file_type_demo"},
        // Picture extensions win over the syntax's own icon, whatever their case.
        {"/w/photo.JPG", false, "file_type_image"},
        {"/w/photo.jpg", true, "file_type_image"},
        {"/w/logo.Png", false, "file_type_image"},
        {"/w/a.jpeg", false, "file_type_image"},
        {"/w/a.bmp", false, "file_type_image"},
        {"/w/notes.txt", false, "file_type_default"},
        {"/w/data.bin", true, "file_type_binary"},
        // An "icon" setting that is not a text leaves it to the binary mark.
        {"/w/thing.odd", false, "file_type_default"},
        {"/w/thing.odd", true, "file_type_binary"},
        // A leading dot starts no extension.
        {"/w/.png", false, "file_type_default"},
    };
    for (const name_case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + (k.binary ? " binary" : ""));
        EXPECT_EQ(file_type_icon_name(*syntaxes, *meta, k.file, k.binary), k.icon);
    }
}

TEST_F(file_type_icon_test, the_picture_comes_from_the_latest_theme_package_then_any_package) {
    struct path_case {
        const char* theme;
        const char* icon;
        const char* path;
    };
    const path_case cases[] = {
        {"Mine.quillet-theme", "file_type_both", "res://Packages/Theme B/file_type_both.png"},
        {"Mine.quillet-theme", "file_type_sub", "res://Packages/Theme A/icons/file_type_sub.png"},
        // The later package's icons folder comes before the earlier package's own folder.
        {"Mine.quillet-theme", "file_type_later_sub", "res://Packages/Theme B/icons/file_type_later_sub.png"},
        // Beside no theme: the latest package that has a picture of that name.
        {"Mine.quillet-theme", "file_type_loose", "res://Packages/Loose2/file_type_loose.png"},
        {"", "file_type_both", "res://Packages/Theme B/file_type_both.png"},
        // Theme names match by bytes, and are names, not patterns.
        {"mine.quillet-theme", "file_type_sub", "res://Packages/Theme A/icons/file_type_sub.png"},
        {"*.quillet-theme", "file_type_later_sub", "res://Packages/Theme B/icons/file_type_later_sub.png"},
        {"Mine.quillet-theme", "file_type_nowhere", ""},
        {"Mine.quillet-theme", "file_type_*", ""},
    };
    for (const path_case& k : cases) {
        SCOPED_TRACE(std::string(k.theme) + " " + k.icon);
        EXPECT_EQ(find_icon_path(*loader, k.theme, k.icon), k.path);
    }
}

TEST_F(file_type_icon_test, an_icon_shows_its_picture_and_follows_the_theme_setting_and_new_pictures) {
    value initial;
    ASSERT_TRUE(parse_json(R"({"theme": "Mine.quillet-theme"})", initial));
    SP<settings> window_settings(new settings(initial));
    SP<file_type_icon> icon(
        new file_type_icon(loader.get(), syntaxes.get(), meta.get(), window_settings, "/w/holiday.JPG", false));
    EXPECT_EQ(icon->icon_name(), "file_type_image");
    const int32_t image = icon->layer(0).texture();
    ASSERT_NE(image, 0);
    EXPECT_EQ(image, icon_texture("res://Packages/Theme A/file_type_image.png"));
    ASSERT_TRUE(ui.run_until([&] { return px_texture_pixels(image, px_texture_1x).pixels != nullptr; }));
    EXPECT_EQ(px_texture_pixels(image, px_texture_1x).pixels[0], 0xFF123456u);

    // Themes never set the picture.
    EXPECT_FALSE(icon->is_property_themed("layer0.texture"));
    EXPECT_TRUE(icon->is_property_themed("layer0.opacity"));

    // Another theme that has the picture takes over on the settings' word.
    window_settings->set("theme", value("Other.quillet-theme"));
    window_settings->notify_observers();
    const int32_t other = icon->layer(0).texture();
    EXPECT_NE(other, image);
    EXPECT_EQ(other, icon_texture("res://Packages/Theme C/file_type_image.png"));

    // A file without any picture of its name shows none until one arrives.
    SP<file_type_icon> plain(
        new file_type_icon(loader.get(), syntaxes.get(), meta.get(), window_settings, "/w/notes.txt", false));
    EXPECT_EQ(plain->layer(0).texture(), 0);
    mount(true);
    loader->begin_changes();
    loader->resource_added("Packages/Late/icons/file_type_default.png");
    loader->end_changes();
    EXPECT_EQ(plain->layer(0).texture(), icon_texture("res://Packages/Late/icons/file_type_default.png"));
    EXPECT_NE(plain->layer(0).texture(), 0);

    // Both reads of every picture end before the loader goes: the 2x image exists only once both
    // have come in, whichever came first.
    for (int32_t id : {image, other, icon->layer(0).texture(), plain->layer(0).texture()})
        EXPECT_TRUE(ui.run_until([&] {
            return px_texture_pixels(id, px_texture_1x).pixels != nullptr &&
                   px_texture_pixels(id, px_texture_2x).pixels != nullptr;
        }));
}

}  // namespace
