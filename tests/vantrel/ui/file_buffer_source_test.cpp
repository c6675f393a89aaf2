/*
 * Runs file loads through a TextBuffer and its FileBufferSource against real files in a temporary
 * directory, and checks the text, the encoding and line ends detected, the errors reported and
 * what can be saved afterwards. A test hands the source to the buffer and runs the UI loop until
 * isLoading() turns false; a synchronous load needs no loop. Read hooks replace the plain read to
 * hold a load or to make it fail at a known block. The hook, the notification target and the gate
 * pointers are global, so they are set before the load that uses them.
 */
#include "vantrel/ui/file_buffer_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf.h"
#include "support/child_run.h"
#include "support/temp_dir.h"
#include "support/thread_gate.h"
#include "support/ui_loop.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/notification_target.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/token_storage.h"

namespace {

using support::temp_dir;

struct recording_target : notification_target {
    void errorMessage(const std::string& text) override {
        std::lock_guard<std::mutex> hold(lock);
        messages.push_back(text);
    }
    // Copies the messages under the lock and leaves them in place, so a second call returns them
    // again.
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> hold(lock);
        return messages;
    }
    std::mutex lock;
    std::vector<std::string> messages;
};

class FileLoading : public ::testing::Test {
protected:
    FileLoading() {
        set_notification_target(&target);
        start_file_loading();
    }
    // A load still under way may call the hook or report to the target, so both are reset only
    // once the pending count is zero. This body runs before the members are destroyed, so the loop
    // and the target still exist here.
    ~FileLoading() override {
        EXPECT_TRUE(loop.run_until([] { return file_loads_pending() == 0; }));
        set_file_read_hook(nullptr);
        set_notification_target(nullptr);
    }

    // Loads path into the buffer and runs the UI thread until the load is in.
    FileBufferSource* load(const std::string& path, int32_t encoding = 0) {
        auto source = std::make_unique<FileBufferSource>(path, encoding);
        // Ownership passes to the buffer on the next line; the pointer returned is valid only
        // while the buffer keeps this source.
        FileBufferSource* raw = source.get();
        buffer->load(std::move(source));
        EXPECT_TRUE(loop.run_until([&] { return !buffer->isLoading(); }));
        return raw;
    }
    std::string text() { return utf32_to_utf8(usubstring(buffer->allText())); }

    temp_dir dir;
    test_ui_loop loop;
    recording_target target;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
};

// Writes two bytes per character, low byte first. It makes no surrogate pairs, so characters above
// U+FFFF have to be written as bytes by the caller.
std::string utf16le(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        out.push_back(static_cast<char>(c & 0xff));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

TEST_F(FileLoading, UTF16WithCRLFSplitAtTheBlockEdge) {
    // A byte order mark, then lines "ab" CR LF whose CR ends the first 32 KiB block exactly,
    // and a character beyond the basic plane whose surrogates straddle the second block's end.
    std::u32string head;
    while ((2 + 2 * (head.size() + 1)) % 32768 != 0) head.push_back(U'a');
    // The loop stops at 16382 letters: the mark's 2 bytes and 32764 of text make 32766, and this
    // CR fills the last two bytes of the block. Its LF opens the next block, so a loader looking
    // at each block alone could count two breaks or leave the CR in.
    head.push_back(U'\r');
    head += U"\nxy";
    std::string bytes = "\xff\xfe" + utf16le(head);
    while ((bytes.size() + 2) % 32768 != 0) bytes.append("z\0", 2);
    // The padding ends at 65534 bytes, so the high surrogate D83D closes the second block and the
    // low one DE00 opens the third. The length is given because the third byte is zero and would
    // end a C string.
    bytes.append("\x3d\xd8\x00\xde", 4);  // U+1F600
    bytes += utf16le(U"\r\nend");
    temp_dir::write(dir / "u16.txt", bytes);

    FileBufferSource* source = load(dir / "u16.txt");
    const std::string loaded = text();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), '\n'), 2);
    EXPECT_EQ(loaded.find('\r'), std::string::npos);
    EXPECT_NE(loaded.find("\nxy"), std::string::npos);
    // Eight bytes: four for the character in UTF-8, one for the line feed and three for "end".
    EXPECT_EQ(loaded.substr(loaded.size() - 8), "\xf0\x9f\x98\x80\nend");
    EXPECT_EQ(buffer->storage().encoding(), static_cast<uint32_t>(encoding_utf16_le_bom));
    EXPECT_EQ(buffer->storage().lineEnding(), static_cast<uint32_t>(line_ending_windows));
    EXPECT_FALSE(buffer->loadFailed());
    EXPECT_EQ(source->fileState(), 2);
    EXPECT_EQ(source->fileInfo().size, static_cast<int64_t>(bytes.size()));
    EXPECT_TRUE(target.taken().empty());
}

// A file's own line ends stay when the settings are applied again (a preferences change); a
// file without a line break takes the default, as a new buffer does, and says so.
TEST_F(FileLoading, LineEndsFoundInTheFileOutliveTheDefaultSetting) {
    // The expected line ends after the default is set to Unix and then, on the same buffer, to CR.
    // Only "one line" has different values in the two columns, because it has no break of its own
    // to keep.
    struct Case {
        const char* bytes;
        int32_t after_unix, after_cr;
    };
    const Case cases[] = {
        {"one\r\ntwo\r\n", line_ending_windows, line_ending_windows},
        {"one\rtwo\r", line_ending_cr, line_ending_cr},
        {"one line", line_ending_unix, line_ending_cr},
    };
    auto defaults = [](const char* name) {
        return SP<settings>(new settings(value(value::object_t{{"default_line_ending", value(name)}})));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        temp_dir::write(dir / "ends.txt", c.bytes);
        // A fresh buffer for each case, so that line ends settled by the previous file cannot
        // carry over.
        buffer = new TextBuffer(nullptr, nullptr, nullptr, nullptr);
        load(dir / "ends.txt");
        int told = 0;
        buffer->addStatusListener(this, [&] { ++told; });
        for (const auto& [name, wanted] : {std::pair{"Unix", c.after_unix}, std::pair{"CR", c.after_cr}}) {
            // Whether the listener must be told depends on a real change: applying CR to a buffer
            // that already has CR must leave told at 0.
            const uint32_t before = buffer->lineEnding();
            told = 0;
            buffer->applySettings(*defaults(name));
            EXPECT_EQ(buffer->lineEnding(), static_cast<uint32_t>(wanted)) << name;
            // The status bar shows the line ends: it hears of a change.
            EXPECT_EQ(told > 0, buffer->lineEnding() != before) << name;
        }
        // The listener holds a reference to told, which ends with this loop pass.
        buffer->removeListener(this);
    }
}

gate* g_first_read = nullptr;
gate* g_release = nullptr;
std::atomic<int> g_reads{0};

// The atomic post-increment lets exactly one call see 0, even with reads on several threads. That
// call announces itself and blocks until released; later ones read straight through. The gates and
// the counter must be set before the hook is installed.
long hold_first_read(int fd, void* buffer, size_t count, int64_t) {
    if (g_reads++ == 0) {
        g_first_read->open();
        g_release->wait();
    }
    return read(fd, buffer, count);
}

TEST_F(FileLoading, ASecondLoadCancelsTheFirst) {
    temp_dir::write(dir / "a.txt", "first text");
    gate first_read, release;
    g_first_read = &first_read;
    g_release = &release;
    g_reads = 0;
    set_file_read_hook(hold_first_read);
    auto owned = std::make_unique<FileBufferSource>(dir / "a.txt", 0);
    FileBufferSource* source = owned.get();
    buffer->load(std::move(owned));
    // From here the first load is known to be inside its read, so the second load really overlaps
    // it.
    ASSERT_TRUE(first_read.wait());

    temp_dir::write(dir / "a.txt", "second text");
    // Called on the source itself, which the buffer still owns, with a new storage, so the two
    // loads do not share one.
    source->load(buffer.get(), std::make_unique<TokenStorage>(buffer->storage().syntax()));
    EXPECT_TRUE(loop.run_until([&] { return !buffer->isLoading(); }));
    EXPECT_EQ(text(), "second text");
    // The first load's storage, read meanwhile, never reaches the buffer.
    int loads = 0;
    // Added after the second load has arrived, so a count above 0 could only come from the first.
    buffer->addLoadedListener(this, [&] { ++loads; });
    release.open();
    EXPECT_TRUE(loop.run_until([] { return file_loads_pending() == 0; }));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(text(), "second text");
}

TEST_F(FileLoading, AMissingFileLoadsEmptyAndCanBeSaved) {
    FileBufferSource* source = load(dir / "new.txt");
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(buffer->loadFailed());
    EXPECT_EQ(source->fileState(), 1);
    EXPECT_TRUE(target.taken().empty());
    buffer->insertCharacters(0, U"made", true);
    std::string message;
    int32_t code = -1;
    EXPECT_TRUE(buffer->write(encoding_utf8, 1, 0, message, code)) << message;
    EXPECT_EQ(temp_dir::read(dir / "new.txt"), "made");
    // Saving moves the state from 1, set when no file was found, to 2, the value a load of an
    // existing file gives.
    EXPECT_EQ(source->fileState(), 2);
    EXPECT_EQ(source->fileInfo().size, 4);
}

TEST_F(FileLoading, AnUnreadableFileIsReportedAndCannotBeSavedOver) {
    // Root can open a file whatever its mode, so the check needs an unprivileged user; on true the
    // body is skipped in this process.
    if (support::run_test_unprivileged()) return;
    temp_dir::write(dir / "secret.txt", "secret");
    chmod((dir / "secret.txt").c_str(), 0);
    load(dir / "secret.txt");
    EXPECT_TRUE(buffer->loadFailed());
    EXPECT_EQ(target.taken(),
              std::vector<std::string>{"Unable to open " + (dir / "secret.txt") + ": " + std::strerror(EACCES)});
    std::string message;
    int32_t code = -1;
    EXPECT_FALSE(buffer->write(encoding_utf8, 1, 0, message, code));
}

// Blocks count from 0, so the first is delivered and the second fails. errno is set because the
// reported message carries its text.
long fail_second_block(int fd, void* buffer, size_t count, int64_t block) {
    if (block == 1) {
        errno = EIO;
        return -1;
    }
    return read(fd, buffer, count);
}

TEST_F(FileLoading, AReadErrorMidFileKeepsNoPartOfIt) {
    // 100000 bytes span four 32 KiB blocks, so a block with index 1 exists. The different letters
    // tell old text from new.
    temp_dir::write(dir / "big.txt", std::string(100000, 'x'));
    load(dir / "big.txt");
    ASSERT_EQ(text(), std::string(100000, 'x'));
    temp_dir::write(dir / "big.txt", std::string(100000, 'y'));
    set_file_read_hook(fail_second_block);
    buffer->revert();
    EXPECT_TRUE(loop.run_until([&] { return !buffer->isLoading(); }));
    // Neither the first block of the new text nor an empty buffer: the text shown stays.
    EXPECT_EQ(text(), std::string(100000, 'x'));
    EXPECT_TRUE(buffer->loadFailed());
    EXPECT_EQ(target.taken(),
              std::vector<std::string>{"Unable to open " + (dir / "big.txt") + ": " + std::strerror(EIO)});
}

TEST_F(FileLoading, PresetTextIsLoadedInPlaceOfTheFile) {
    temp_dir::write(dir / "a.txt", "on disk");
    auto source = std::make_unique<FileBufferSource>(dir / "a.txt", 0);
    source->setPresetText("unsaved\ntext");
    FileBufferSource* raw = source.get();
    buffer->load(std::move(source));
    EXPECT_TRUE(loop.run_until([&] { return !buffer->isLoading(); }));
    EXPECT_EQ(text(), "unsaved\ntext");
    EXPECT_EQ(raw->fileState(), 0);  // the file was never looked at
    // The next load reads the file.
    buffer->revert();
    EXPECT_TRUE(loop.run_until([&] { return !buffer->isLoading(); }));
    EXPECT_EQ(text(), "on disk");
}

TEST_F(FileLoading, ClosingABufferWhileItLoadsTouchesNothingFreed) {
    temp_dir::write(dir / "a.txt", "text");
    gate first_read, release;
    g_first_read = &first_read;
    g_release = &release;
    g_reads = 0;
    set_file_read_hook(hold_first_read);
    buffer->load(std::make_unique<FileBufferSource>(dir / "a.txt", 0));
    ASSERT_TRUE(first_read.wait());
    // Clearing while the read is held makes the load finish after its source is gone; the release
    // must come after this.
    buffer->clear(false);  // drops the source
    release.open();
    EXPECT_TRUE(loop.run_until([] { return file_loads_pending() == 0; }));
    EXPECT_EQ(text(), "");
}

TEST_F(FileLoading, SynchronousLoadsAndTheFirstLine) {
    temp_dir::write(dir / "a.txt", "\n\nfirst line\nsecond");
    auto source = std::make_unique<FileBufferSource>(dir / "a.txt", 0);
    // With this set, load() returns with the text in place, so the checks below run no loop.
    source->setLoadSynchronously(true);
    std::string seen;
    // The callback receives the first line that is not empty, here the third. It must be set
    // before the load, which runs it, and the null syntax it returns is accepted.
    source->setFirstLineCallback([&](usubstring line) {
        seen = utf32_to_utf8(line);
        return SP<Syntax>();
    });
    buffer->load(std::move(source));
    EXPECT_FALSE(buffer->isLoading());
    EXPECT_EQ(seen, "first line");
    EXPECT_EQ(text(), "\n\nfirst line\nsecond");
}

}  // namespace
