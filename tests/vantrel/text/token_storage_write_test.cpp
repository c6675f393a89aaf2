/*
 * Checks what TokenStorage::write sends to a file: the encoding and its mark, the line breaks, the
 * size of the blocks and the cases where saving is refused. An in-memory file stands behind the
 * source, records bytes, writes and openings, and can be told to fail. Text is set through the
 * storage, saved with a requested encoding, and then both the file's bytes and the encoding the
 * storage remembers are compared.
 */
#include "vantrel/text/token_storage.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf.h"
#include "decode_helpers.h"
#include "memory_source.h"
#include "support/demo_grammar.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"

namespace {

struct StorageWrite : testing::Test {
    bool save(uint32_t encoding) { return storage.write(&source, encoding, 1, 0, message, code); }
    void setText(const std::u32string& text) {
        storage.erase(Region(0, storage.size()));
        storage.insert(0, text);
    }

    memory_file file;
    // The source takes the address of file, so file has to be declared before it.
    memory_source source{&file};
    recorded_messages notices;
    TokenStorage storage{make_demo_syntax()};
    std::string message;
    int32_t code = -1;
};

TEST_F(StorageWrite, ChoosesTheEncodingAndItsMark) {
    struct Case {
        uint32_t requested, own, preferred;
        std::string bytes;
        uint32_t after;
    };
    // A requested encoding wins; 0 asks for the storage's own, if that is 0 too for the default,
    // and if all are 0 the text goes out as UTF-8 (34). The last column is what the storage
    // remembers after the save. Byte strings with a NUL inside need their length of 4, or they
    // would be cut short.
    const Case cases[] = {
        {33, 1, 34, std::string("\xFF\xFE\xE9\0", 4), 33},
        {0, 35, 1, "\xEF\xBB\xBF\xC3\xA9", 35},
        {0, 0, 2, "\xE9", 2},
        {0, 0, 0, "\xC3\xA9", 34},
        {31, 0, 0, std::string("\xFE\xFF\0\xE9", 4), 31},
    };
    for (const Case& c : cases) {
        setText(U"\u00E9");
        storage.setEncoding(c.own);
        storage.setDefaultEncoding(c.preferred);
        ASSERT_TRUE(save(c.requested));
        EXPECT_EQ(file.bytes, c.bytes) << c.requested;
        EXPECT_EQ(storage.encoding(), c.after);
    }
    EXPECT_TRUE(notices.messages.empty());
}

TEST_F(StorageWrite, UnrepresentableTextFallsBackToUtf8) {
    // Neither the euro sign nor U+4E00 exists in ISO 8859-1. The whole text switches to UTF-8,
    // with one notice for the save and not one for each character.
    setText(U"a\u20AC\u4E00");
    storage.setEncoding(1);
    ASSERT_TRUE(save(2));
    EXPECT_EQ(file.bytes, "a\xE2\x82\xAC\xE4\xB8\x80");
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0],
              "Not all characters are representable in Western (ISO 8859-1), falling back to UTF-8");
    EXPECT_EQ(storage.encoding(), 34u);
}

TEST_F(StorageWrite, EncodingChangesOnlyWhenTheSaveSucceeds) {
    setText(U"\u4E00");
    storage.setEncoding(1);
    // Here the file opens and the failure comes only at the end, so the encoding must not be taken
    // over before the file is finished.
    file.finish_ok = false;
    EXPECT_FALSE(save(2));
    EXPECT_EQ(message, "disk full");
    EXPECT_EQ(code, 4);
    EXPECT_EQ(storage.encoding(), 1u);

    file.can_open = false;
    EXPECT_FALSE(save(33));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(storage.encoding(), 1u);

    EXPECT_FALSE(storage.write(nullptr, 33, 0, 0, message, code));
    EXPECT_EQ(storage.encoding(), 1u);
}

TEST_F(StorageWrite, LineBreaksFollowTheLineEnding) {
    setText(U"a\nb\n\nc");
    // Indexed by the line ending's number: CR LF, LF CR, LF, CR. The empty line checks that two
    // breaks in a row are each converted.
    const char* expected[] = {"a\r\nb\r\n\r\nc", "a\n\rb\n\r\n\rc", "a\nb\n\nc", "a\rb\r\rc"};
    for (uint32_t kind = 0; kind < 4; ++kind) {
        storage.setLineEnding(kind);
        ASSERT_TRUE(save(34));
        EXPECT_EQ(file.bytes, expected[kind]) << line_ending_name(static_cast<int32_t>(kind));
    }
}

// The way a file comes back from loading: decoded, line breaks detected and made LF.
TEST_F(StorageWrite, LoadedLineBreaksAreWrittenBackAsTheyWere) {
    for (const std::string original : {"one\r\ntwo\r\n", "one\ntwo\n", "one\rtwo\r", "x\r\n\r\ny"}) {
        decoded_text d = decode_all(original, 0);
        // Detection has to run before the breaks are normalised, since afterwards only line feeds
        // are left to look at.
        storage.setLineEnding(static_cast<uint32_t>(detect_line_ending(d.text, 0)));
        int32_t state = 0;
        char32_t* end = normalise_line_endings(d.text.data(), d.text.data() + d.text.size(), state);
        // Normalising works in place and returns the new end; without the resize, leftovers of
        // shortened CR LF pairs would stay behind it.
        d.text.resize(static_cast<size_t>(end - d.text.data()));
        setText(d.text);
        ASSERT_TRUE(save(0));
        EXPECT_EQ(file.bytes, original);
    }
}

TEST_F(StorageWrite, LargeTextIsWrittenInBlocks) {
    std::u32string text;
    for (int i = 0; text.size() < 300000; ++i) text += U"line \u00E9\u20AC " + utf8_to_utf32(std::to_string(i)) + U"\n";
    setText(text);
    storage.setLineEnding(2);
    ASSERT_TRUE(save(34));
    EXPECT_GT(file.writes.size(), 1u);
    // Each block but the last comes within 4 bytes of 262144, a margin that leaves room for a
    // UTF-8 character that does not fit whole.
    for (size_t i = 0; i + 1 < file.writes.size(); ++i) EXPECT_GT(file.writes[i], 262144u - 4);
    EXPECT_EQ(file.bytes, utf32_to_utf8(text));
}

TEST_F(StorageWrite, HexadecimalWritesTheBytesBack) {
    std::string bytes;
    // 7 shares no factor with 256, so the first 256 rounds already produce each byte value once,
    // NUL and line breaks included.
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
    const decoded_text dump = decode_all(bytes, 29);
    setText(dump.text);
    storage.setEncoding(29);
    // The line breaks of a dump are layout only, so the line ending must not change the bytes
    // written.
    for (uint32_t kind = 0; kind < 4; ++kind) {
        storage.setLineEnding(kind);
        ASSERT_TRUE(save(0));
        EXPECT_EQ(file.bytes, bytes);
    }
}

// A dump that no longer stands for whole bytes is refused: written as text it would replace
// the binary file.
TEST_F(StorageWrite, HexadecimalRefusesTextThatIsNoDump) {
    // In turn: a character that is no hex digit, a lone digit at the end, and an even number of
    // digits with one pair torn apart.
    for (const std::u32string text : {U"0a1b\n2G", U"0a1b\n2", U"0a 1 b"}) {
        setText(text);
        storage.setEncoding(29);
        file.bytes = "binary";
        file.opened = 0;
        // The text has to be checked before the file is opened, as opening it could already cost
        // the old content; opened staying 0 shows that order.
        EXPECT_FALSE(save(0));
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(file.opened, 0);
        EXPECT_EQ(file.bytes, "binary");
        EXPECT_EQ(storage.encoding(), 29u);
    }
    EXPECT_TRUE(notices.messages.empty());
}

TEST_F(StorageWrite, CharactersLostWhenLoadingAreNotWrittenBack) {
    // The byte FF never occurs in valid UTF-8, so decoding loses exactly one character.
    const decoded_text d = decode_all("ok \xFF here", 34);
    ASSERT_EQ(d.lost, 1);
    setText(d.text);
    storage.setEncoding(34);
    storage.setDecodeLoss(34);
    file.bytes = "ok \xFF here";
    // 0 stands for the storage's own 34, and 35 is UTF-8 with a mark: all would put the altered
    // text over the original byte.
    for (uint32_t e : {0u, 34u, 35u}) {
        EXPECT_FALSE(save(e));
        EXPECT_FALSE(message.empty());
    }
    EXPECT_EQ(file.opened, 0);
    EXPECT_EQ(file.bytes, "ok \xFF here");
    // Another encoding is the user's choice; afterwards the file holds what the buffer shows.
    ASSERT_TRUE(save(33));
    // A successful save clears the recorded loss, which is why 34, refused before, now goes
    // through.
    EXPECT_EQ(storage.decodeLoss(), 0);
    EXPECT_TRUE(save(34));
    EXPECT_EQ(file.bytes, "ok ? here");
}

}  // namespace
