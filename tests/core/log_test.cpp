/*
 * Tests the logging functions themselves: what a line looks like on standard error while
 * debug_logging is on, what registered listeners receive, and how LOG finds the function, file and
 * line of its statement. Listeners and debug_logging are global state, so the fixture resets both
 * after each test. Standard error is captured around single calls to compare exact output. The
 * last test feeds compiler-style signatures straight to the function that extracts names.
 */
#include "core/log.h"

#include "core/substring.h"

#include "support/recording_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Builds the expected prefix: filled with blanks to 65 characters, one more blank, then cut at
// 127. "main.cpp:42  main" has 17 characters, so it gets 48 blanks and the final one, 66 in all.
std::string padded(std::string prefix) {
    if (prefix.size() < 65) prefix.resize(65, ' ');
    return (prefix + " ").substr(0, 127);
}

class Log : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT has left the test body early, so the listener is unregistered
    // before it is destroyed. Removing one that is no longer registered does no harm.
    void TearDown() override {
        remove_log_listener(&listener);
        debug_logging = false;
    }

    // What one call writes to standard error.
    template <class F>
    std::string debug_output(F&& emit) {
        // On only around the one call, so other lines logged by the same test do not reach
        // standard error.
        debug_logging = true;
        ::testing::internal::CaptureStderr();
        emit();
        std::string out = ::testing::internal::GetCapturedStderr();
        debug_logging = false;
        return out;
    }

    recording_listener listener;
};

}  // namespace

TEST_F(Log, DebugOutputHasThePaddedLocationPrefix) {
    const std::string long_function(80, 'f');
    const std::string huge_function(200, 'g');
    // The file is cut after its last slash or backslash, whichever comes later. The line number
    // fills at least three columns before a blank, so 7 is followed by three blanks and 1234 by
    // one. With the 200-character name, ten characters of location leave room for 117 of the name,
    // and the text follows with no blank between.
    struct {
        const char* file;
        int32_t line;
        std::string function;
        std::string expected_prefix;
    } cases[] = {
        {"ui\\settings_loader", 7, "settings_loader::load_settings",
         padded("settings_loader:7   settings_loader::load_settings")},
        {"/src/core/io/reader.cpp", 1234, "read", padded("reader.cpp:1234 read")},
        {"main.cpp", 42, "main", padded("main.cpp:42  main")},
        {"a/b\\c.cpp", 1, "f", padded("c.cpp:1   f")},
        {"a\\b/c.cpp", 1, "f", padded("c.cpp:1   f")},
        // Longer than 65: not cut, one blank follows.
        {"x.cpp", 1, long_function, "x.cpp:1   " + long_function + " "},
        // The prefix keeps at most 127 characters, the trailing blank included.
        {"x.cpp", 1, huge_function, ("x.cpp:1   " + huge_function).substr(0, 127)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function + " in " + c.file);
        std::string out = debug_output([&] { log_message(c.function.c_str(), c.file, c.line, "the text"); });
        // log_message ends its line with a newline of its own.
        EXPECT_EQ(out, c.expected_prefix + "the text\n");
    }
}

TEST_F(Log, RawDebugOutputIsTheBareText) {
    // A raw message gets neither prefix nor newline, so the caller supplies any line break.
    EXPECT_EQ(debug_output([] { log_raw_message("as is"); }), "as is");
}

TEST_F(Log, ListenersGetTheBareTextWithOrWithoutDebugLogging) {
    add_log_listener(&listener);
    ::testing::internal::CaptureStderr();
    log_message("load", "ui/loader.cpp", 12, "plain");
    log_raw_message("raw text");
    // With debug_logging off nothing is written, yet the listener has already received both lines.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    debug_output([] { log_message("load", "ui/loader.cpp", 13, "debug"); });
    ASSERT_EQ(listener.lines.size(), 3u);
    const auto& l = listener.lines;
    EXPECT_EQ(l[0].function, "load");
    EXPECT_EQ(l[0].file, "ui/loader.cpp");
    EXPECT_EQ(l[0].line_number, 12);
    EXPECT_FALSE(l[0].raw);
    EXPECT_EQ(l[0].text, "plain");
    EXPECT_EQ(l[1].function, "");
    EXPECT_EQ(l[1].file, "");
    // A raw line has no origin, which listeners see as empty names and line number -1.
    EXPECT_EQ(l[1].line_number, -1);
    EXPECT_TRUE(l[1].raw);
    EXPECT_EQ(l[1].text, "raw text");
    EXPECT_EQ(l[2].text, "debug");
}

TEST_F(Log, MissingFunctionFileOrTextDoesNothing) {
    add_log_listener(&listener);
    // Debug output is on here, so a null argument has to stop the call before both the write to
    // standard error and the listeners.
    std::string out = debug_output([] {
        log_message(nullptr, "f.cpp", 1, "text");
        log_message("f", nullptr, 1, "text");
        log_message("f", "f.cpp", 1, nullptr);
        log_raw_message(nullptr);
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(listener.lines.empty());
}

TEST_F(Log, ListenerRegisteredOnceAndRemovedOnce) {
    add_log_listener(&listener);
    add_log_listener(&listener);
    // A null listener must not be stored, since the next log call would go through it.
    add_log_listener(nullptr);
    log_message("f", "f.cpp", 1, "one");
    EXPECT_EQ(listener.texts(), (std::vector<std::string>{"one"}));
    remove_log_listener(&listener);
    remove_log_listener(&listener);
    log_message("f", "f.cpp", 1, "two");
    EXPECT_EQ(listener.lines.size(), 1u);
}

TEST_F(Log, ListenerMayRemoveItselfWhileCalled) {
    recording_listener second;
    add_log_listener(&listener);
    add_log_listener(&second);
    // The removal happens while the line is still being handed out, and must not make the loop
    // pass over the second listener.
    listener.on_line = [&] { remove_log_listener(&listener); };
    log_message("f", "f.cpp", 1, "one");
    log_message("f", "f.cpp", 1, "two");
    // The second listener is local to this test and TearDown does not know it, so it has to be
    // unregistered before it goes out of scope.
    remove_log_listener(&second);
    EXPECT_EQ(listener.texts(), (std::vector<std::string>{"one"}));
    EXPECT_EQ(second.texts(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(Log, LinesReachListenersOnTheLoggingThread) {
    add_log_listener(&listener);
    std::thread::id worker_id;
    std::thread worker([&] {
        worker_id = std::this_thread::get_id();
        log_message("work", "w.cpp", 3, "from worker");
    });
    // The join also makes worker_id and the recorded line visible here, so neither needs a lock.
    worker.join();
    ASSERT_EQ(listener.lines.size(), 1u);
    EXPECT_EQ(listener.lines[0].thread, worker_id);
}

TEST_F(Log, MacroRecordsTheStatementsLocationAndStreamedText) {
    add_log_listener(&listener);
    // The text goes on past the range streamed below: the first nine characters are "file.json",
    // and the rest must not appear.
    const char* name = "file.json, more";
    // The LOG statement has to stay on the very next line, or the expected number no longer
    // matches.
    int32_t line = __LINE__ + 1;
    LOG << "count " << 42 << ' ' << 1.5 << ' ' << substring(name, name + 9);
    ASSERT_EQ(listener.lines.size(), 1u);
    const auto& l = listener.lines[0];
    EXPECT_EQ(l.text, "count 42 1.5 file.json");
    // TEST_F turns the test into a class named after fixture and test, whose body is the member
    // function TestBody.
    EXPECT_EQ(l.function, "Log_MacroRecordsTheStatementsLocationAndStreamedText_Test::TestBody");
    EXPECT_TRUE(l.file.ends_with("log_test.cpp")) << l.file;
    EXPECT_EQ(l.line_number, line);
    EXPECT_FALSE(l.raw);
}

namespace {

// Logs the way the runtime's classes do: from member functions and lambdas inside them.
class resource_reader {
public:
    resource_reader() { LOG << "made"; }
    void on_resource_modified(int) const {
        LOG << "direct";
        [] { LOG << "from a lambda"; }();
        // A lambda has no useful name of its own, so at any depth the line is credited to the
        // enclosing member function.
        [] { [] { LOG << "nested"; }(); }();
    }
    // Called with a vector of pairs, so that the compiler's text for this function contains nested
    // template arguments that must not end up in the name.
    template <class T>
    static void read(T) {
        LOG << "template";
    }
};

}  // namespace

TEST_F(Log, LinesCarryTheQualifiedNameOfTheirFunction) {
    add_log_listener(&listener);
    // The listener is registered first because the constructor already logs. One line comes from
    // it, three from the method and one from the template, five in all.
    resource_reader reader;
    reader.on_resource_modified(1);
    resource_reader::read(std::vector<std::pair<int, int>>{});
    const std::vector<std::string> expected = {
        "resource_reader::resource_reader", "resource_reader::on_resource_modified",
        "resource_reader::on_resource_modified", "resource_reader::on_resource_modified", "resource_reader::read"};
    ASSERT_EQ(listener.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(listener.lines[i].function, expected[i]) << i;
}

// The compiler's texts as a statement's lambda sees them, and ones with a return type.
TEST(LogFunctionName, TakesTheNameOutOfTheCompilersText) {
    // The result drops the parameter list, everything after it and any return type.
    EXPECT_STREQ(log_detail::qualified_function_name("settings_loader::flush(const char*)::<lambda()>").text,
                 "settings_loader::flush");
    EXPECT_STREQ(log_detail::qualified_function_name("{anonymous}::watcher::start() const::<lambda()>").text,
                 "watcher::start");
    // The first pair of parentheses belongs to the name here, so the parameters cannot simply be
    // taken to start at the first one.
    EXPECT_STREQ(log_detail::qualified_function_name("a::operator()(int)::<lambda()>::<lambda()>").text,
                 "a::operator()");
    // Blanks inside the angle brackets must not be mistaken for the one that separates the return
    // type from the name.
    EXPECT_STREQ(log_detail::qualified_function_name("void ns::f<std::pair<int, int> >(T) [with T = int]").text,
                 "ns::f");
    EXPECT_STREQ(log_detail::qualified_function_name("std::vector<int, std::allocator<int> > c::list()").text,
                 "c::list");
    EXPECT_STREQ(log_detail::qualified_function_name("holder<int>::get() const").text, "holder::get");
    // This "<" is part of the operator's name and opens no template argument list.
    EXPECT_STREQ(log_detail::qualified_function_name("bool a::operator<(const a&) const").text, "a::operator<");
    EXPECT_STREQ(log_detail::qualified_function_name("free_function(int, char)").text, "free_function");
    // Fixed at compile time, so the pointer a line keeps stays valid.
    static_assert(log_detail::qualified_function_name("void x::y()").text[3] == 'y');
}
