/*
 * Tests how one frame definition is read, refused, unloaded and loaded again. Each test writes a
 * small text definition, and mostly an image, into the frame folder, then loads it into a fresh
 * CPhotoFrame and checks its state, sizes and pieces. Two text forms are covered: the newer .lmi
 * with frame_ keys and the older .ini, whose values are turned into the same blank, corner and
 * type fields. A refused definition is recognised by the failed state and by the line it leaves in
 * the trace log.
 */
#include "lumidrafts/canvas/photo_frame.h"

#include "frame_fixture.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// The corner and blank numbers run left, top, right, bottom. The tests rely on the key names
// exactly as written here.
const char* const kCornerFrame = "version = 1.0\n"
                                 "title = Wood\n"
                                 "frame_file = wood.png\n"
                                 "frame_type = opaque\n"
                                 "frame_corner = 30 20 30 20\n"
                                 "frame_blank = 10 10 10 10\n";

}  // namespace

using PhotoFrameRead = FrameFolderTest;

TEST_F(PhotoFrameRead, NewFrameIsEmpty) {
    CPhotoFrame frame;
    EXPECT_EQ(frame.GetState(), CPhotoFrame::kNew);
    EXPECT_EQ(frame.GetFrameType(), 0);
    EXPECT_TRUE(frame.GetIniName().empty());
    EXPECT_FALSE(frame.GetThumbnail().IsValid());
}

// Checks the cut against a 200 x 150 image: the middle pieces get 200 - 30 - 30 = 140 in width,
// and the side pieces 150 - 20 - 20 = 110 in height. There is no piece for the centre, where the
// photo goes. Both the recorded size and the bitmap itself are compared, since either could be
// wrong alone.
TEST_F(PhotoFrameRead, CornerLineCutsThePiecesFromTheImage) {
    WriteFile("wood.lmi", kCornerFrame);
    ASSERT_TRUE(WriteImage("wood.png", 200, 150));
    CPhotoFrame frame;
    ASSERT_TRUE(frame.LoadDefinition("wood.lmi"));
    EXPECT_EQ(frame.GetState(), CPhotoFrame::kLoaded);
    EXPECT_FALSE(frame.IsOldFormat());
    EXPECT_EQ(frame.GetTitle(), "Wood");
    struct Expect {
        int piece, width, height;
    } expected[] = {
        {CPhotoFrame::kUpLeft, 30, 20},  {CPhotoFrame::kUpMid, 140, 20},   {CPhotoFrame::kUpRight, 30, 20},
        {CPhotoFrame::kCtLeft, 30, 110}, {CPhotoFrame::kCtRight, 30, 110}, {CPhotoFrame::kBtLeft, 30, 20},
        {CPhotoFrame::kBtMid, 140, 20},  {CPhotoFrame::kBtRight, 30, 20},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.piece);
        EXPECT_EQ(frame.GetPieceSize(e.piece).Width, e.width);
        EXPECT_EQ(frame.GetPieceSize(e.piece).Height, e.height);
        EXPECT_EQ(frame.GetPiece(e.piece).GetWidth(), e.width);
        EXPECT_EQ(frame.GetPiece(e.piece).GetHeight(), e.height);
    }
    // Cut frames keep no whole image; unloading drops the pieces and lists the frame again.
    EXPECT_FALSE(frame.GetFrameImage().IsValid());
    // Unload keeps what is needed to read the frame again, so EnsureLoaded can bring the pieces
    // back from the listed state without another LoadDefinition call.
    EXPECT_TRUE(frame.Unload());
    EXPECT_EQ(frame.GetState(), CPhotoFrame::kListed);
    EXPECT_FALSE(frame.GetPiece(CPhotoFrame::kUpMid).IsValid());
    EXPECT_TRUE(frame.EnsureLoaded());
    EXPECT_TRUE(frame.GetPiece(CPhotoFrame::kUpMid).IsValid());
}

// Each definition fails with its own trace line, and the frame ends in the failed state.
TEST_F(PhotoFrameRead, FailuresLeaveTheirTraceLine) {
    // One good 200 x 150 image serves nearly all the cases, so the text of the definition alone is
    // what makes them fail. The size limits below are measured against it: corners 120 + 100 = 220
    // exceed the width of 200, and 100 + 60 = 160 exceed the height of 150. In the older form an
    // extraspace of 300 is wider than the image, and a pic_drawpt of 40 is larger than the
    // extraspace of 30 that it has to lie in.
    ASSERT_TRUE(WriteImage("f.png", 200, 150));
    struct Case {
        const char* name;
        const char* text;
        const char* line;
    } cases[] = {
        {"v11.lmi", "version = 1.1\ntitle = A\nframe_file = f.png\nframe_type = opaque_resize\n",
         "loading fails. version=1.1\n"},
        {"narrow.lmi",
         "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque\nframe_corner = 120 0 100 0\n"
         "frame_blank = 1 1 1 1\n",
         "loading fails. image width too narrow\n"},
        {"short.lmi",
         "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque\nframe_corner = 0 100 0 60\n"
         "frame_blank = 1 1 1 1\n",
         "loading fails. image height too short\n"},
        {"other.lmi",
         "version = 1.0\ntitle = {ko}Namu\ntitle = {de}Holz\nframe_file = f.png\nframe_type = opaque_tile\n",
         "loading fails. no title\n"},
        {"noblank.lmi", "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = transparent\n",
         "loading fails. no frame_blank\n"},
        {"notype.lmi", "version = 1.0\ntitle = A\nframe_file = f.png\n", "loading fails. no frame_type\n"},
        {"badtype.lmi", "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = glass\n",
         "loading fails. frame_type=glass\n"},
        {"badcorner.lmi", "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque\nframe_corner = 1 2 3\n",
         "loading fails. frame_corner=1 2 3\n"},
        {"badborder.lmi",
         "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque_tile\nframe_border = wave\n",
         "loading fails. frame_border=wave\n"},
        {"nofile.lmi", "version = 1.0\ntitle = A\nframe_type = opaque_tile\n", "loading fails. no frame_file\n"},
        {"missing.lmi", "version = 1.0\ntitle = A\nframe_file = gone.png\nframe_type = opaque_tile\n",
         "loading fails. image loading fails.\n"},
        {"absolute.lmi", "version = 1.0\ntitle = A\nframe_file = /etc/passwd\nframe_type = opaque_tile\n",
         "loading fails. frame_file=/etc/passwd\n"},
        {"parent.lmi", "version = 1.0\ntitle = A\nframe_file = x/../../f.png\nframe_type = opaque_tile\n",
         "loading fails. frame_file=x/../../f.png\n"},
        {"huge.lmi",
         "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque\nupleft = 2147483647 1\n"
         "frame_blank = 1 1 1 1\n",
         "loading fails. upleft=2147483647 1\n"},
        // Negative lengths would cut into the photo: refused as any other number out of range.
        {"negblank.lmi",
         "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque\nframe_blank = -100 -100 -100 -100\n",
         "loading fails. frame_blank=-100 -100 -100 -100\n"},
        {"negcorner.lmi",
         "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque\nframe_corner = 10 -30 10 10\n"
         "frame_blank = 1 1 1 1\n",
         "loading fails. frame_corner=10 -30 10 10\n"},
        {"negpiece.lmi",
         "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque\nbtmid = 5 -1\nframe_blank = 1 1 1 1\n",
         "loading fails. btmid=5 -1\n"},
        {"oldneg.ini", "ver = 1.0\ntitle = A\nfile = f.png\nextraspace = 30 10\npic_drawpt = -5 5\n",
         "loading fails. pic_drawpt=-5 5\n"},
        {"old.ini", "ver = 2.0\ntitle = A\nfile = f.png\n", "loading fails. ver=2.0\n"},
        {"oldpt.ini", "ver = 1.0\ntitle = A\nfile = f.png\npic_drawpt = 1 2 3\n", "loading fails. pic_drawpt=1 2 3\n"},
        {"oldspace.ini", "ver = 1.0\ntitle = A\nfile = f.png\nextraspace = 300 10\npic_drawpt = 5 5\n",
         "loading fails. too big extraspace\n"},
        {"oldpic.ini", "ver = 1.0\ntitle = A\nfile = f.png\nextraspace = 30 10\npic_drawpt = 40 5\n",
         "loading fails. too big picdrawpt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.text);
        // The log is emptied for each case, so a matching line can only come from the definition
        // just loaded.
        support::temp_dir::write(dir / "trace.log", "");
        CPhotoFrame frame;
        EXPECT_FALSE(frame.LoadDefinition(c.name));
        EXPECT_EQ(frame.GetState(), CPhotoFrame::kFailed);
        // The trace line begins with the form of the definition, which follows from the extension,
        // and then gives the full path.
        const std::string form = std::string(c.name).find(".lmi") != std::string::npos ? "lmi (" : "ini (";
        // The expected text ends in a newline, so a message with something more after it would not
        // match.
        EXPECT_THAT(TraceText(), HasSubstr(form + PathOf(c.name) + ") " + c.line));
    }
    // A refused definition is not listed either: reading it without images fails as well.
    for (const char* name : {"negblank.lmi", "negcorner.lmi"}) EXPECT_EQ(CPhotoFrame().ReadImageName(name), "") << name;
    CPhotoFrame frame;
    // A file that does not exist is reported as a parse failure, with the same prefix and path as
    // the others.
    EXPECT_FALSE(frame.LoadDefinition("absent.lmi"));
    EXPECT_THAT(TraceText(), HasSubstr("lmi (" + PathOf("absent.lmi") + ") loading fails. parse fails.\n"));
    // Only files of the frame folder itself are definitions.
    WriteFile("v11.lmi", "version = 1.0\ntitle = A\nframe_file = f.png\nframe_type = opaque_resize\n");
    std::filesystem::create_directory(PathOf("sub"));
    EXPECT_TRUE(CPhotoFrame().LoadDefinition("v11.lmi"));
    EXPECT_FALSE(CPhotoFrame().LoadDefinition("sub/../v11.lmi"));
    EXPECT_FALSE(CPhotoFrame().LoadDefinition(".."));
}

TEST_F(PhotoFrameRead, TitleMarkerCountsOnlyForTheCurrentLanguage) {
    ASSERT_TRUE(WriteImage("f.png", 20, 20));
    // The current language decides, not the position: the English title stands in the middle, so
    // neither a first-wins nor a last-wins rule would find it. The marker itself is cut from the
    // title, and a title for another language is passed over.
    WriteFile("t.lmi", "version = 1.0\ntitle = {ko}Namu\ntitle = {en}Wood\ntitle = {de}Holz\nframe_file = f.png\n"
                       "frame_type = opaque_tile\n");
    for (const char* code : {"en", "ko"}) {
        SetCurrentLanguageCode(code);
        CPhotoFrame frame;
        EXPECT_EQ(frame.ReadImageName("t.lmi"), "f.png");
        EXPECT_EQ(frame.GetTitle(), std::string(code) == "en" ? "Wood" : "Namu");
        // Reading without images changes no state.
        EXPECT_EQ(frame.GetState(), CPhotoFrame::kNew);
    }
}

// Without piece sizes the older form has nothing to cut, so the image is stretched as a whole. The
// type line only chooses between transparent and opaque: transparent_fit is read like transparent,
// and a missing line means opaque. The extraspace and pic_drawpt values are accepted but end as
// zero blanks.
TEST_F(PhotoFrameRead, OlderFormWithoutPiecesBecomesAWholeImageFrame) {
    ASSERT_TRUE(WriteImage("f.png", 100, 80));
    struct Case {
        const char* name;
        const char* type;
        int expected;
    } cases[] = {{"a.ini", "type = transparent\n", CPhotoFrame::kTransparentResize},
                 {"b.ini", "", CPhotoFrame::kOpaqueResize},
                 {"c.ini", "type = transparent_fit\n", CPhotoFrame::kTransparentResize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, std::string("ver = 1.5\ntitle = Old\nfile = f.png\nextraspace = 20 20\npic_drawpt = 10 5\n") +
                              c.type);
        CPhotoFrame frame;
        ASSERT_TRUE(frame.LoadDefinition(c.name));
        EXPECT_TRUE(frame.IsOldFormat());
        EXPECT_EQ(frame.GetFrameType(), c.expected);
        EXPECT_EQ(frame.GetBlank(), (std::array<int, 4>{0, 0, 0, 0}));
        // A whole-image frame adds nothing around the photo.
        EXPECT_EQ(frame.GetOuterSize(300, 200, false, 100).Width, 300);
        EXPECT_EQ(frame.GetOuterSize(300, 200, false, 100).Height, 200);
    }
}

// Here the older values do count. The draw point gives the left and top blanks, and what is left
// of the extra space gives the right and bottom ones: 30 - 10 = 20 and 24 - 8 = 16. The piece
// sizes fill the 100 x 80 image exactly, as 10 + 80 + 10 and 8 + 64 + 8, and the corner sizes are
// taken from the corner pieces. With no type line the frame is opaque.
TEST_F(PhotoFrameRead, OlderFormWithPiecesTakesBlankAndCornersFromThem) {
    ASSERT_TRUE(WriteImage("f.png", 100, 80));
    WriteFile("p.ini", "ver = 1.0\ntitle = Old\nfile = f.png\nextraspace = 30 24\npic_drawpt = 10 8\nupleft = 10 8\n"
                       "upmid = 80 8\nupright = 10 8\nctleft = 10 64\nctright = 10 64\nbtleft = 10 8\nbtmid = 80 8\n"
                       "btright = 10 8\n");
    CPhotoFrame frame;
    ASSERT_TRUE(frame.LoadDefinition("p.ini"));
    EXPECT_EQ(frame.GetFrameType(), CPhotoFrame::kOpaque);
    EXPECT_EQ(frame.GetBlank(), (std::array<int, 4>{10, 8, 20, 16}));
    EXPECT_EQ(frame.GetCornerSizes(), (std::array<int, 4>{10, 8, 10, 8}));
    EXPECT_EQ(frame.GetPiece(CPhotoFrame::kBtRight).GetWidth(), 10);
}

TEST_F(PhotoFrameRead, NoneEntryHasTheBuiltInTitleAndNoSizes) {
    CPhotoFrame frame;
    // SetNone needs no definition and no image. The frame then adds nothing to the photo size, and
    // EnsureLoaded answers false because there is nothing to load, so false does not have to mean
    // a broken file.
    frame.SetNone();
    EXPECT_EQ(frame.GetState(), CPhotoFrame::kNone);
    EXPECT_FALSE(frame.GetTitle().empty());
    EXPECT_EQ(frame.GetOuterSize(50, 40, false, 100).Width, 50);
    EXPECT_FALSE(frame.EnsureLoaded());
}
