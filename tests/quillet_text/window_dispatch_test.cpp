/*
 * Checks how a command name and its arguments are resolved, offered for rewriting and run, using a
 * host that keeps its window and application commands in two maps. The commands and the host's
 * "ran" notice write to one shared journal, so a single comparison proves both what ran and in
 * which order. Rewrite questions go to a separate list, which shows how often the dispatcher asked
 * even when nothing ran. Each test fills a host, may install a rewrite function, dispatches, and
 * then compares the two lists.
 */
#include "quillet_text/window_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "support/recording_listener.h"
#include "ui/window_event_handler.h"

namespace {

// A parse failure is recorded without ending the test, so the caller still gets a value back.
value json(const char* text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

// The expected strings and the rewrite table keys depend on this exact spelling, including the
// space after a colon, as in {"n": 1}.
std::string as_json(const value& v) {
    inline_buffer buf;
    write_json(v, buf);
    return buf.view().str();
}

// Records its runs as "<owner>:<name> <args>" into a shared journal.
class journal_command : public command {
public:
    // The journal is kept by reference and must outlive the command; dispatch_host declares it
    // before its command lists, so it is destroyed after them.
    journal_command(std::string owner, std::string name, std::vector<std::string>& journal)
        : owner_(std::move(owner)), name_(std::move(name)), journal_(journal) {}
    const char* name() const override { return name_.c_str(); }
    void run(const value& args) override { journal_.push_back(owner_ + ":" + name_ + " " + as_json(args)); }
    bool is_enabled(const value&) override { return enabled; }
    bool enabled = true;

private:
    std::string owner_, name_;
    std::vector<std::string>& journal_;
};

class dispatch_host : public command_dispatch_host {
public:
    // The returned reference lets a test switch the command off after adding it.
    journal_command& add_window(const std::string& name) { return add(window_, "window", name); }
    journal_command& add_application(const std::string& name) { return add(application_, "app", name); }

    command* find_window_command(substring name) override { return find(window_, name); }
    command* find_application_command(substring name) override { return find(application_, name); }
    void rewrite_window_command(const std::string& name, const value& args, std::string& new_name,
                                value& new_args) override {
        asked.push_back(name + " " + as_json(args));
        // An empty std::function throws when called, hence the check. Leaving the outputs
        // untouched keeps the command as it was.
        if (rewrite) rewrite(name, args, new_name, new_args);
    }
    void window_command_ran(const std::string& name, const value& args) override {
        journal.push_back("ran " + name + " " + as_json(args));
    }

    std::function<void(const std::string&, const value&, std::string&, value&)> rewrite;
    std::vector<std::string> asked;
    std::vector<std::string> journal;

private:
    using list = std::map<std::string, std::unique_ptr<journal_command>>;
    journal_command& add(list& l, const char* owner, const std::string& name) {
        // Adding a name again to the same list destroys the earlier command, so references to that
        // one end here.
        return *(l[name] = std::make_unique<journal_command>(owner, name, journal));
    }
    static command* find(list& l, substring name) {
        auto it = l.find(name.str());
        return it == l.end() ? nullptr : it->second.get();
    }
    list window_, application_;
};

// Rewrites by a table of "name args" -> (name, args); other commands are kept.
void rewrite_by(dispatch_host& host, std::map<std::string, std::pair<std::string, value>> table) {
    // The table is captured by value because the parameter is gone by the time the host calls
    // this. A second rewrite_by replaces the whole table.
    host.rewrite = [table](const std::string& name, const value& args, std::string& new_name, value& new_args) {
        auto it = table.find(name + " " + as_json(args));
        if (it == table.end()) return;
        new_name = it->second.first;
        new_args = it->second.second;
    };
}

TEST(window_dispatch, the_window_list_comes_before_the_application_list) {
    dispatch_host host;
    host.add_window("both");
    host.add_application("both");
    host.add_application("app_only");
    EXPECT_TRUE(try_run_command(host, "both", json(R"({"x": 1})")));
    EXPECT_TRUE(try_run_command(host, "app_only", value()));
    // A command's own entry comes before the notice that it ran.
    EXPECT_EQ(host.journal, (std::vector<std::string>{R"(window:both {"x": 1})", R"(ran both {"x": 1})",
                                                      "app:app_only null", "ran app_only null"}));
    EXPECT_EQ(find_command(host, "both")->name(), std::string("both"));
    EXPECT_EQ(find_command(host, "none"), nullptr);
}

TEST(window_dispatch, missing_or_disabled_commands_answer_false_before_the_plugins_are_asked) {
    dispatch_host host;
    host.add_window("off").enabled = false;
    host.add_application("off_too").enabled = false;
    for (const char* name : {"none", "off", "off_too"}) EXPECT_FALSE(try_run_command(host, name, value())) << name;
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(host.journal.empty());
}

TEST(window_dispatch, a_rewrite_runs_the_new_command_with_the_new_arguments) {
    dispatch_host host;
    host.add_window("a");
    host.add_application("b");
    rewrite_by(host, {{"a {\"n\": 1}", {"b", json(R"({"n": 2})")}}});
    EXPECT_TRUE(try_run_command(host, "a", json(R"({"n": 1})")));
    // The result of a rewrite is offered again: a with 1 becomes b with 2, which has no table
    // entry and therefore runs.
    EXPECT_EQ(host.asked, (std::vector<std::string>{R"(a {"n": 1})", R"(b {"n": 2})"}));
    EXPECT_EQ(host.journal, (std::vector<std::string>{R"(app:b {"n": 2})", R"(ran b {"n": 2})"}));
}

TEST(window_dispatch, a_rewrite_to_something_missing_or_disabled_answers_false) {
    dispatch_host host;
    host.add_window("a");
    host.add_window("off").enabled = false;
    rewrite_by(host, {{"a null", {"gone", value()}}});
    EXPECT_FALSE(try_run_command(host, "a", value()));
    rewrite_by(host, {{"a null", {"off", value()}}});
    EXPECT_FALSE(try_run_command(host, "a", value()));
    EXPECT_TRUE(host.journal.empty());
}

TEST(window_dispatch, a_rewrite_back_to_a_tried_pair_answers_true_and_runs_nothing) {
    dispatch_host host;
    host.add_window("a");
    host.add_window("b");
    // From a to b and back to a: the third pair equals the first, so only two questions are asked.
    rewrite_by(host, {{"a null", {"b", value()}}, {"b null", {"a", value()}}});
    EXPECT_TRUE(try_run_command(host, "a", value()));
    EXPECT_EQ(host.asked, (std::vector<std::string>{"a null", "b null"}));
    EXPECT_TRUE(host.journal.empty());

    // The arguments are part of the pair: the same name with new arguments is tried again.
    host.asked.clear();
    rewrite_by(host, {{"a {\"n\": 1}", {"a", json(R"({"n": 2})")}}});
    EXPECT_TRUE(try_run_command(host, "a", json(R"({"n": 1})")));
    EXPECT_EQ(host.journal, (std::vector<std::string>{R"(window:a {"n": 2})", R"(ran a {"n": 2})"}));
}

TEST(window_dispatch, endless_new_rewrites_stop_after_the_limit_with_a_log_line) {
    dispatch_host host;
    host.add_window("a");
    // The argument grows by one each time, so no pair ever repeats and only the limit can end the
    // loop.
    host.rewrite = [](const std::string& name, const value& args, std::string& new_name, value& new_args) {
        new_name = name;
        new_args = value(args.as_int() + 1);
    };
    recording_listener log;
    add_log_listener(&log);
    const bool result = try_run_command(host, "a", value(0));
    // The listener lives on the stack, so it is removed before the ASSERT below, which could leave
    // the test early.
    remove_log_listener(&log);
    EXPECT_TRUE(result);
    EXPECT_TRUE(host.journal.empty());
    // One question for the original command plus one per rewrite: with a limit of 1000 the
    // arguments run from 0 to 1000.
    ASSERT_EQ(host.asked.size(), size_t(max_command_rewrites + 1));
    EXPECT_EQ(host.asked.back(), "a " + std::to_string(max_command_rewrites));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"edit_window::try_run_command: gave up on \"a\" after 1000 "
                                                     "plugin rewrites"}));
}

TEST(window_dispatch, rewrites_are_logged_only_with_command_logging) {
    dispatch_host host;
    host.add_window("a");
    host.add_window("b");
    rewrite_by(host, {{"a null", {"b", value()}}});
    for (bool on : {false, true}) {
        // A fresh listener per pass keeps the lines of one setting out of the other's result.
        recording_listener log;
        add_log_listener(&log);
        command_logging = on;
        EXPECT_TRUE(try_run_command(host, "a", value()));
        // The flag outlives this test, so it is put back at once; the EXPECT above doesn't return
        // on failure, so this line is still reached.
        command_logging = false;
        remove_log_listener(&log);
        EXPECT_EQ(log.texts(),
                  on ? std::vector<std::string>{"plugin rewritten command: b"} : std::vector<std::string>{});
    }
}

}  // namespace
