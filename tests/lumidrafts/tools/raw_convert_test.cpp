/*
 * Checks the conversion of raw camera files to JPEGs, from the name rules to whole runs over
 * several files. The runs use small DNG files written to a temporary folder and read the resulting
 * JPEGs back for their size and camera maker. Hooks passed to ConvertRawFiles record its progress,
 * answer its overwrite questions or cancel it, and the returned counts are compared with what is
 * on disk.
 */
#include "lumidrafts/tools/raw_convert.h"

#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "support/temp_dir.h"
#include "tests/lumidrafts/browser/dng_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

TEST(RawConvert, ExtensionsAndOutputNames) {
    // Case and a leading dot do not matter, but the whole extension has to match: "dngx" is
    // refused although it begins with "dng".
    const struct {
        const char* extension;
        bool raw;
    } cases[] = {{"dng", true},  {"NEF", true}, {".cr2", true},  {"Tiff", true}, {"x3f", true},
                 {"jpg", false}, {"", false},   {"dngx", false}, {".", false}};
    for (const auto& c : cases) EXPECT_EQ(IsRawExtension(c.extension), c.raw) << c.extension;
    EXPECT_EQ(RawOutputPath("/photos/day one/shot.NEF"), "/photos/day one/shot.jpg");
    // Only the last extension is replaced; earlier dots belong to the name.
    EXPECT_EQ(RawOutputPath("/photos/shot.v2.dng"), "/photos/shot.v2.jpg");
}

class RawConvertFiles : public ::testing::Test {
protected:
    std::string Dng(const std::string& name, int width = 40, int height = 30) {
        const std::string path = folder / name;
        EXPECT_TRUE(dng_file::WriteDng(path, width, height));
        return path;
    }
    // Size and camera maker of a written JPEG.
    struct Written {
        int width = 0, height = 0;
        std::string make;
    };
    // A file that cannot be loaded gives zero sizes and an empty maker, so a missing JPEG fails
    // the comparisons of the caller.
    static Written Read(const std::string& path) {
        Written w;
        BitmapEx image;
        if (!image.LoadFile(path)) return w;
        w.width = image.GetWidth();
        w.height = image.GetHeight();
        std::unique_ptr<CImageMetadata> metadata(ReadImageMetadata(path));
        if (metadata) {
            std::unique_ptr<PhotoExifInfo> info;
            metadata->GetExifInfo(info);
            if (info) w.make = info->camera.make;
        }
        return w;
    }
    // The whole content of a file, used to see whether it was rewritten. A missing file reads as
    // empty, which also differs from "old".
    static std::string Stamp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    support::temp_dir folder;
};

TEST_F(RawConvertFiles, ConvertsEachRawFileIntoAJpegBesideItWithItsMetadata) {
    const std::string bad = folder / "broken.dng";
    support::temp_dir::write(bad, "not a raw file");
    // The broken file stands in the middle, to show that a failure does not end the run.
    const std::vector<std::string> paths = {Dng("one.dng"), bad, Dng("two.DNG", 50, 30)};
    std::vector<std::string> started, previewed;
    RawConvertHooks hooks;
    // Called for each file before it is decoded, so the broken one is announced too. The decoded
    // hook below hears only of the two that succeed.
    hooks.starting = [&](int, const std::string& from, const std::string& to) {
        started.push_back(fs::path(from).filename().string() + ">" + fs::path(to).filename().string());
    };
    hooks.decoded = [&](BitmapEx& picture, const std::string& path) {
        EXPECT_TRUE(picture.IsValid());
        previewed.push_back(fs::path(path).filename().string());
    };
    const RawConvertResult result = ConvertRawFiles(paths, RawDecodeOptions{}, hooks);
    EXPECT_EQ(result.converted, 2);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(started, (std::vector<std::string>{"one.dng>one.jpg", "broken.dng>broken.jpg", "two.DNG>two.jpg"}));
    EXPECT_EQ(previewed, (std::vector<std::string>{"one.dng", "two.DNG"}));
    // A file that does not decode leaves nothing behind.
    EXPECT_FALSE(fs::exists(folder / "broken.jpg"));
    const Written one = Read(folder / "one.jpg"), two = Read(folder / "two.jpg");
    EXPECT_EQ(one.width, 40);
    EXPECT_EQ(one.height, 30);
    EXPECT_EQ(one.make, "TestMaker");
    EXPECT_EQ(two.width, 50);
    EXPECT_EQ(two.make, "TestMaker");

    // Half size halves both sides.
    RawDecodeOptions half;
    half.halfSize = true;
    // The JPEG of the first run has to go: this run has no hook to ask, and an existing output
    // would then be kept and not counted.
    fs::remove(folder / "one.jpg");
    EXPECT_EQ(ConvertRawFiles({paths[0]}, half, {}).converted, 1);
    EXPECT_EQ(Read(folder / "one.jpg").width, 20);
    EXPECT_EQ(Read(folder / "one.jpg").height, 15);
}

TEST_F(RawConvertFiles, ExistingOutputsAreAskedAbout) {
    const std::vector<std::string> paths = {Dng("a.dng"), Dng("b.dng"), Dng("c.dng")};
    // A false go ends the whole run. Otherwise overwrite decides about this file, and applyToAll
    // extends that decision to the remaining files without another question.
    struct Answer {
        bool go, overwrite, applyToAll;
    };
    const struct {
        const char* name;
        std::vector<Answer> answers;
        int questions, converted;
        bool stopped;
        const char* replaced;  // per file: r replaced, k kept
    } cases[] = {
        {"yes each time", {{true, true, false}, {true, true, false}, {true, true, false}}, 3, 3, false, "rrr"},
        {"no to all", {{true, false, true}}, 1, 0, false, "kkk"},
        {"yes to all", {{true, true, true}}, 1, 3, false, "rrr"},
        {"no, then yes", {{true, false, false}, {true, true, false}, {true, false, false}}, 3, 1, false, "krk"},
        {"stop", {{true, true, false}, {false, false, false}}, 2, 1, true, "rkk"},
    };
    for (const auto& c : cases) {
        // Outputs replaced in the case before are set back to "old", so that each case starts with
        // three existing files.
        for (const std::string& raw : paths) support::temp_dir::write(RawOutputPath(raw), "old");
        int asked = 0;
        RawConvertHooks hooks;
        hooks.askOverwrite = [&](const std::string& output, bool& overwrite, bool& applyToAll) {
            EXPECT_EQ(output, RawOutputPath(paths[size_t(std::min(asked, 2))])) << c.name;
            // The index stays on the last answer if more questions come than planned. A surplus
            // question then shows up in the count below instead of reading past the answers.
            const Answer a = c.answers[size_t(std::min<size_t>(asked++, c.answers.size() - 1))];
            overwrite = a.overwrite;
            applyToAll = a.applyToAll;
            return a.go;
        };
        const RawConvertResult result = ConvertRawFiles(paths, RawDecodeOptions{}, hooks);
        EXPECT_EQ(asked, c.questions) << c.name;
        EXPECT_EQ(result.converted, c.converted) << c.name;
        EXPECT_EQ(result.stopped, c.stopped) << c.name;
        // In the "stop" case the first file is replaced and the second question ends the run, so
        // the second and third keep "old": "rkk" with one converted.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Stamp(RawOutputPath(paths[size_t(i)])) == "old", c.replaced[i] == 'k') << c.name << " " << i;
    }
    // Without anyone to ask, existing outputs are kept.
    for (const std::string& raw : paths) support::temp_dir::write(RawOutputPath(raw), "old");
    EXPECT_EQ(ConvertRawFiles(paths, RawDecodeOptions{}, {}).converted, 0);
    EXPECT_EQ(Stamp(RawOutputPath(paths[0])), "old");
}

TEST_F(RawConvertFiles, ACancelStopsBeforeTheNextFile) {
    const std::vector<std::string> paths = {Dng("a.dng"), Dng("b.dng"), Dng("c.dng")};
    int checks = 0;
    RawConvertHooks hooks;
    // False on the first check and true from the second, so exactly one file is converted before
    // the run stops.
    hooks.cancelled = [&] { return ++checks > 1; };
    const RawConvertResult result = ConvertRawFiles(paths, RawDecodeOptions{}, hooks);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.converted, 1);
    EXPECT_TRUE(fs::exists(folder / "a.jpg"));
    EXPECT_FALSE(fs::exists(folder / "b.jpg"));
}

}  // namespace
