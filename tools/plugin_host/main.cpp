// plugin_host: runs the editor's Python plugins in a process of their own and speaks the plugin
// channels with the editor that started it ("plugin_host <pid> <channel suffix>").
//
// The Python module "quillet_api" is the channel protocol made callable: one function per
// operation the editor serves (named after it, wire kinds as arguments and results), and one
// registration "on_<callback>" per callback or notification the editor raises. Modules load from
// the editor's resource tree; console lines run in one namespace.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/inline_buffer.h"
#include "core/process.h"
#include "core/shm_channel.h"
#include "quillet_text/plugin_protocol.h"

namespace {

// The editor's side of the channels as this process sees them.
struct host_channels {
    shm_channel* from_editor = nullptr;  // the editor's send channel
    shm_channel* replies = nullptr;      // the editor's recv channel: used while a callback runs
    shm_channel* requests = nullptr;     // the editor's arecv channel: used at all other times
};

host_channels channels;

// Every use of a channel passes this gate, so that the channels go only once no thread is inside
// one: plugin threads may still be sending (without the interpreter lock) when the host ends.
class channel_gate {
public:
    // False once the gate has closed: the channel must not be touched.
    bool enter() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) return false;
        ++inside_;
        return true;
    }
    void leave() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--inside_ == 0) left_.notify_all();
    }
    // Closes the gate and waits until every thread inside has left; the caller has disconnected
    // the channels, so that none of them stays blocked.
    void close() {
        std::unique_lock<std::mutex> lock(mutex_);
        closed_ = true;
        left_.wait(lock, [this] { return inside_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable left_;
    int inside_ = 0;
    bool closed_ = false;
};

channel_gate gate;

template <class F>
bool through_gate(F use) {
    if (!gate.enter()) return false;
    const bool result = use();
    gate.leave();
    return result;
}
int callback_depth = 0;  // callbacks the main thread is handling, nested
std::atomic<bool> shutting_down{false};
std::atomic<uint32_t> next_request_id{1};
PyObject* console_namespace = nullptr;
std::thread::id main_thread;

bool on_main_thread() { return std::this_thread::get_id() == main_thread; }

// Plugin threads at the host's end. The interpreter ends a thread that asks for its lock once it
// is finalising, unwinding through whatever C++ frames are on its stack; so a plugin thread that
// comes back from a wait after the end has begun parks instead, and the main thread lets those
// already on their way back through first.
struct thread_returns {
    std::mutex mutex;
    std::condition_variable changed;
    bool ending = false;
    int returning = 0;  // plugin threads between a wait and retaking the interpreter lock
    int parked = 0;
};
thread_returns returns;

[[noreturn]] void park_thread(std::unique_lock<std::mutex>& lock) {
    ++returns.parked;
    returns.changed.notify_all();
    lock.unlock();
    for (;;) pause();
}

// Every wait on a channel lets the plugins' own threads run meanwhile. The caller holds the
// interpreter lock (or Python is not running yet).
template <class F>
bool without_interpreter_lock(F wait) {
    if (!Py_IsInitialized() || !PyGILState_Check()) return wait();
    PyThreadState* state = PyEval_SaveThread();
    const bool result = wait();
    const bool plugin_thread = !on_main_thread();
    if (plugin_thread) {
        std::unique_lock<std::mutex> lock(returns.mutex);
        if (returns.ending) park_thread(lock);
        ++returns.returning;
    }
    PyEval_RestoreThread(state);
    if (plugin_thread) {
        std::lock_guard<std::mutex> lock(returns.mutex);
        --returns.returning;
        returns.changed.notify_all();
    }
    return result;
}

// Called by the main thread, holding the interpreter lock, once the channels are closed. The
// threads that are no daemons are waited for first, as the interpreter's end would (their calls
// fail now, so they may end). Then every other plugin thread gets the chance to reach its next
// wait and park there before the interpreter goes; a thread that keeps computing past the bound
// is left to the interpreter's own end.
void park_plugin_threads() {
    constexpr auto bound = std::chrono::milliseconds(250);
    PyObject* name = PyUnicode_FromString("threading");
    PyObject* threading = name ? PyImport_GetModule(name) : nullptr;  // only when a plugin imported it
    Py_XDECREF(name);
    if (threading) {
        PyObject* done = PyObject_CallMethod(threading, "_shutdown", nullptr);
        Py_XDECREF(done);
        Py_DECREF(threading);
    }
    PyErr_Clear();
    {
        std::lock_guard<std::mutex> lock(returns.mutex);
        returns.ending = true;
    }
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int others = 0;
        for (PyThreadState* t = PyInterpreterState_ThreadHead(PyInterpreterState_Main()); t; t = PyThreadState_Next(t))
            if (t != PyThreadState_Get()) ++others;
        PyThreadState* state = PyEval_SaveThread();
        std::unique_lock<std::mutex> lock(returns.mutex);
        const bool settled = returns.returning == 0 && returns.parked >= others;
        if (!settled && std::chrono::steady_clock::now() < end)
            returns.changed.wait_for(lock, std::chrono::milliseconds(5));
        lock.unlock();
        PyEval_RestoreThread(state);
        if (settled || std::chrono::steady_clock::now() >= end) return;
    }
}

bool send_on(shm_channel* c, const byte_writer& w) {
    return without_interpreter_lock(
        [&] { return through_gate([&] { return c->send(w.data(), static_cast<uint32_t>(w.size())); }); });
}

bool receive_on(shm_channel* c, inline_buffer& message) {
    return without_interpreter_lock([&] { return through_gate([&] { return c->receive(message, 100); }); });
}

// A request of a plugin thread always goes on arecv: only the main thread handles callbacks, so
// only its requests belong on the channel the editor reads while it waits for one.
void send_message(const byte_writer& w) {
    shm_channel* c = on_main_thread() && callback_depth > 0 ? channels.replies : channels.requests;
    if (!send_on(c, w)) shutting_down = true;
}

// Replies that plugin threads wait for, by request id. Only the main thread reads the editor's
// channel (it has one reader); it hands such a reply over to its thread.
struct thread_wait {
    std::string reply;
    bool done = false;
};
std::mutex thread_waits_mutex;
std::condition_variable thread_waits_changed;
std::map<uint32_t, thread_wait*> thread_waits;

// True when the reply was a plugin thread's and has been handed over.
bool hand_over_reply(const char* data, size_t size) {
    byte_reader r(data, data + size);
    uint32_t op = 0, id = 0;
    r.read_u32(op);
    r.read_u32(id);
    std::lock_guard<std::mutex> lock(thread_waits_mutex);
    auto it = thread_waits.find(id);
    if (it == thread_waits.end()) return false;
    it->second->reply.assign(data, size);
    it->second->done = true;
    thread_waits.erase(it);
    thread_waits_changed.notify_all();
    return true;
}

// The editor is gone: every plugin thread's wait ends without a reply.
void fail_thread_waits() {
    std::lock_guard<std::mutex> lock(thread_waits_mutex);
    thread_waits.clear();
    thread_waits_changed.notify_all();
}

// ---- wire kinds <-> Python ---------------------------------------------------------------------

// Kind letters of the signature tables: i int32, b byte, w word64, s str, r region, v value,
// d a double as the bits of a word64, S vec<str>, W vec<word64>, I vec<int32>, M map<str,str>, o opt<str>, L vec<(str,
// str, int32, int32)> (symbol locations), Y vec<(region, str)> (symbols), T vec<(str, int32, int32)> (results),
// R vec<region>, P vec<(region, str)>, Q vec<(int32, int32, int32, int32, str)> (incompatible syntax patterns),
// B opt<vec<byte>> (bytes or None), C vec<(str, str, str)> (completions).

PyObject* value_to_python(const value& v) {
    switch (v.kind()) {
    case kind_null: Py_RETURN_NONE;
    case kind_int: return PyLong_FromLongLong(v.as_int());
    case kind_bool: return PyBool_FromLong(v.as_bool());
    case kind_double: return PyFloat_FromDouble(v.as_double());
    case kind_string: return PyUnicode_DecodeUTF8(v.as_string().data(), v.as_string().size(), "replace");
    case kind_array: {
        PyObject* list = PyList_New(0);
        for (const value& e : v.as_array()) {
            PyObject* item = value_to_python(e);
            PyList_Append(list, item);
            Py_DECREF(item);
        }
        return list;
    }
    case kind_object: {
        PyObject* dict = PyDict_New();
        for (const auto& [k, e] : v.as_object()) {
            PyObject* item = value_to_python(e);
            PyDict_SetItemString(dict, k.c_str(), item);
            Py_DECREF(item);
        }
        return dict;
    }
    }
    Py_RETURN_NONE;
}

std::string python_str(PyObject* o) {
    if (!o || !PyUnicode_Check(o)) return {};
    Py_ssize_t n = 0;
    const char* s = PyUnicode_AsUTF8AndSize(o, &n);
    if (!s) {
        PyErr_Clear();
        return {};
    }
    return std::string(s, static_cast<size_t>(n));
}

value python_to_value(PyObject* o, int depth = 0) {
    if (!o || o == Py_None || depth > 512) return value();
    if (PyBool_Check(o)) return value(o == Py_True);
    if (PyLong_Check(o)) return value(static_cast<int64_t>(PyLong_AsLongLong(o)));
    if (PyFloat_Check(o)) return value(PyFloat_AsDouble(o));
    if (PyUnicode_Check(o)) return value(python_str(o));
    if (PyList_Check(o) || PyTuple_Check(o)) {
        value::array_t a;
        PyObject* seq = PySequence_Fast(o, "");
        for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(seq); ++i)
            a.push_back(python_to_value(PySequence_Fast_GET_ITEM(seq, i), depth + 1));
        Py_DECREF(seq);
        return value(std::move(a));
    }
    if (PyDict_Check(o)) {
        value::object_t m;
        PyObject *k, *e;
        Py_ssize_t pos = 0;
        while (PyDict_Next(o, &pos, &k, &e)) m[python_str(k)] = python_to_value(e, depth + 1);
        return value(std::move(m));
    }
    return value();
}

// Writes one Python object as the kind; false (with a Python error set) when it does not fit.
bool write_kind(byte_writer& w, char kind, PyObject* o) {
    switch (kind) {
    case 'i': write_i32(w, static_cast<int32_t>(PyLong_AsLong(o))); break;
    case 'b': write_byte(w, PyObject_IsTrue(o) == 1); break;
    case 'w': write_word64(w, static_cast<uint64_t>(PyLong_AsUnsignedLongLongMask(o))); break;
    case 'd': {
        const double d = PyFloat_AsDouble(o);
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        write_word64(w, bits);
        break;
    }
    case 's':
        if (!PyUnicode_Check(o)) {
            PyErr_SetString(PyExc_TypeError, "expected str");
            return false;
        }
        write_str(w, python_str(o));
        break;
    case 'r': {
        long long a = 0, b = 0;
        double x = -1.0;
        if (!PyArg_ParseTuple(o, "LL|d", &a, &b, &x)) return false;
        write_region(w, Region(a, b, x));
        break;
    }
    case 'v': write_value(w, python_to_value(o)); break;
    case 'S':
    case 'W':
    case 'R': {
        PyObject* seq = PySequence_Fast(o, "expected a sequence");
        if (!seq) return false;
        w.write_u32(static_cast<uint32_t>(PySequence_Fast_GET_SIZE(seq)));
        for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(seq); ++i)
            if (!write_kind(w, kind == 'S' ? 's' : kind == 'W' ? 'w' : 'r', PySequence_Fast_GET_ITEM(seq, i))) {
                Py_DECREF(seq);
                return false;
            }
        Py_DECREF(seq);
        break;
    }
    case 'C': {
        PyObject* seq = PySequence_Fast(o, "expected a sequence");
        if (!seq) return false;
        w.write_u32(static_cast<uint32_t>(PySequence_Fast_GET_SIZE(seq)));
        for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(seq); ++i) {
            PyObject* record = PySequence_Fast(PySequence_Fast_GET_ITEM(seq, i), "expected three strings");
            const bool fits = record && PySequence_Fast_GET_SIZE(record) == 3;
            if (record && !fits) PyErr_SetString(PyExc_TypeError, "expected three strings");
            for (Py_ssize_t j = 0; fits && j < 3; ++j)
                if (!write_kind(w, 's', PySequence_Fast_GET_ITEM(record, j))) break;
            Py_XDECREF(record);
            if (PyErr_Occurred()) {
                Py_DECREF(seq);
                return false;
            }
        }
        Py_DECREF(seq);
        break;
    }
    case 'M': {
        if (!PyDict_Check(o)) {
            PyErr_SetString(PyExc_TypeError, "expected dict");
            return false;
        }
        std::map<std::string, std::string> m;
        PyObject *k, *e;
        Py_ssize_t pos = 0;
        while (PyDict_Next(o, &pos, &k, &e)) m[python_str(k)] = python_str(e);
        write_string_map(w, m);
        break;
    }
    }
    return !PyErr_Occurred();
}

PyObject* read_result(byte_reader& r, const char* kinds);

PyObject* read_kind(byte_reader& r, char kind) {
    switch (kind) {
    case 'i': return PyLong_FromLong(read_i32(r));
    case 'b': return PyBool_FromLong(read_byte(r));
    case 'w': return PyLong_FromUnsignedLongLong(read_word64(r));
    case 's': {
        std::string s = read_str(r);
        return PyUnicode_DecodeUTF8(s.data(), s.size(), "replace");
    }
    case 'r': {
        Region reg = read_region(r);
        return Py_BuildValue("(LLd)", static_cast<long long>(reg.a), static_cast<long long>(reg.b), reg.x);
    }
    case 'v': return value_to_python(read_wire_value(r));
    case 'S':
    case 'W': {
        uint32_t n = 0;
        r.read_u32(n);
        n = bounded_count(r, n, kind == 'S' ? 4 : 8);
        PyObject* list = PyList_New(0);
        for (uint32_t i = 0; i < n; ++i) {
            PyObject* item = read_kind(r, kind == 'S' ? 's' : 'w');
            PyList_Append(list, item);
            Py_DECREF(item);
        }
        return list;
    }
    case 'I':
    case 'L':
    case 'Y':
    case 'T':
    case 'R':
    case 'P':
    case 'Q': {
        // Lists of records: the kinds of one element, and the fewest bytes one can take.
        const char* element = kind == 'I'   ? "i"
                              : kind == 'L' ? "ssii"
                              : kind == 'Y' ? "rs"
                              : kind == 'T' ? "sii"
                              : kind == 'R' ? "r"
                              : kind == 'P' ? "rs"
                                            : "iiiis";
        const size_t least = kind == 'Y' || kind == 'P' ? 28
                             : kind == 'R'              ? 24
                             : kind == 'Q'              ? 20
                             : kind == 'T'              ? 12
                                                        : 4;
        uint32_t n = 0;
        r.read_u32(n);
        n = bounded_count(r, n, least);
        PyObject* list = PyList_New(0);
        for (uint32_t i = 0; i < n; ++i) {
            PyObject* item = read_result(r, element);
            PyList_Append(list, item);
            Py_DECREF(item);
        }
        return list;
    }
    case 'M': {
        PyObject* dict = PyDict_New();
        for (const auto& [k, e] : read_string_map(r)) {
            PyObject* item = PyUnicode_DecodeUTF8(e.data(), e.size(), "replace");
            PyDict_SetItemString(dict, k.c_str(), item);
            Py_DECREF(item);
        }
        return dict;
    }
    case 'o': {
        if (!read_byte(r)) Py_RETURN_NONE;
        return read_kind(r, 's');
    }
    case 'B': {
        if (!read_byte(r)) Py_RETURN_NONE;
        std::string bytes = read_str(r);  // a byte vector is laid out as a string is
        return PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
    }
    case 'd': {
        const uint64_t bits = read_word64(r);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return PyFloat_FromDouble(d);
    }
    }
    Py_RETURN_NONE;
}

// A result of several fields as a tuple, one as itself, none as None.
PyObject* read_result(byte_reader& r, const char* kinds) {
    size_t n = std::strlen(kinds);
    if (n == 0) Py_RETURN_NONE;
    if (n == 1) return read_kind(r, kinds[0]);
    PyObject* t = PyTuple_New(static_cast<Py_ssize_t>(n));
    for (size_t i = 0; i < n; ++i) PyTuple_SET_ITEM(t, static_cast<Py_ssize_t>(i), read_kind(r, kinds[i]));
    return t;
}

// ---- messages from the editor ------------------------------------------------------------------

void handle_message(const char* data, size_t size);

// Notifications that came while a request waited for its reply, handled in order once the
// main loop is back: a module named meanwhile must not load in the middle of another's load.
std::deque<std::string> queued_notifications;

// Reads messages until the reply to our request comes; callbacks that arrive first are handled
// on the way (the editor waits for them, and its waits nest). False when the channel went away.
bool wait_for_reply(inline_buffer& reply) {
    for (;;) {
        if (!receive_on(channels.from_editor, reply)) {
            shutting_down = true;
            fail_thread_waits();
            return false;
        }
        byte_reader r(reply.data(), reply.data() + reply.size());
        uint32_t op = 0;
        r.read_u32(op);
        if (op == api_reply_opcode) {
            if (hand_over_reply(reply.data(), reply.size())) continue;
            return true;
        }
        if (is_api_notification(op)) queued_notifications.push_back(reply.str());
        else handle_message(reply.data(), reply.size());
        if (shutting_down) return false;
    }
}

// One operation the editor serves.
struct operation {
    const char* name;
    uint32_t opcode;
    const char* args;
    const char* result;  // null: no result, so no request id and no reply
};

const operation operations[] = {
    {"log_message", 3, "s", nullptr},
    {"status_message", 9, "s", nullptr},
    {"error_message", 10, "s", nullptr},
    {"load_resource", 23, "s", "o"},
    {"encode_value", 26, "vb", "s"},
    {"decode_value", 27, "s", "vs"},
    {"expand_variables", 28, "vM", "v"},
    {"settings_load", 33, "s", "i"},
    {"settings_save", 34, "s", nullptr},
    {"settings_get", 35, "is", "v"},
    {"settings_get_default", 36, "isv", "v"},
    {"settings_has", 37, "is", "b"},
    {"settings_set", 38, "isv", "i"},
    {"settings_erase", 39, "is", "i"},
    {"settings_add_on_change", 40, "isw", "i"},
    {"settings_clear_on_change", 41, "is", "i"},
    {"view_buffer_id", 42, "i", "i"},
    {"view_file_name", 43, "i", "s"},
    {"view_name", 45, "i", "s"},
    {"view_set_name", 46, "is", "i"},
    {"view_is_loading", 47, "i", "b"},
    {"view_is_dirty", 48, "i", "b"},
    {"view_is_read_only", 49, "i", "b"},
    {"view_set_read_only", 50, "ib", nullptr},
    {"view_is_scratch", 51, "i", "b"},
    {"view_set_scratch", 52, "ib", "i"},
    {"view_encoding", 53, "i", "s"},
    {"view_set_encoding", 54, "is", "i"},
    {"view_line_endings", 55, "i", "s"},
    {"view_set_line_endings", 56, "is", "i"},
    {"view_size", 57, "i", "w"},
    {"view_begin_edit", 58, "iisv", nullptr},
    {"view_end_edit", 59, "ii", "i"},
    {"view_substr", 61, "iww", "s"},
    {"view_selection_size", 74, "i", "i"},
    {"view_insert", 91, "iiws", "w"},
    {"view_window", 95, "i", "i"},
    {"view_find", 96, "iswi", "r"},
    {"view_selection_clear", 126, "i", nullptr},
    {"view_selection_add_region", 127, "iwwd", nullptr},
    {"view_selection_get", 131, "ii", "r"},
    {"view_set_status", 120, "iss", nullptr},
    {"view_get_status", 121, "is", "s"},
    {"view_erase_status", 122, "is", nullptr},
    {"view_settings", 133, "i", "i"},
    {"view_show_popup_menu", 136, "iSwii", "i"},
    {"sheet_window", 142, "i", "i"},
    {"sheet_view", 143, "i", "i"},
    {"window_active_sheet", 145, "i", "i"},
    {"window_active_view", 146, "i", "i"},
    {"active_window", 147, "", "i"},
    {"windows", 148, "", "I"},
    {"window_run_command", 149, "isv", "i"},
    {"window_open_file", 151, "isii", "i"},
    {"window_num_groups", 154, "i", "i"},
    {"window_active_group", 155, "i", "i"},
    {"window_create_output_panel", 173, "isb", "i"},
    {"window_find_output_panel", 174, "is", "i"},
    {"window_destroy_output_panel", 175, "is", "i"},
    {"window_active_panel", 176, "i", "s"},
    {"window_panels", 177, "i", "S"},
    {"window_show_quick_panel", 179, "iSiwwii", "i"},
    {"window_lookup_symbol_in_index", 188, "is", "L"},
    {"window_status_message", 191, "is", nullptr},
    {"set_application_commands", 192, "W", nullptr},
    // ---- application: paths, dialogs, clipboard, resources, syntax tools; popups, input panel
    {"set_timeout", 4, "wi", nullptr},
    {"executable_path", 5, "", "s"},
    {"packages_path", 6, "", "s"},
    {"installed_packages_path", 7, "", "s"},
    {"cache_path", 8, "", "s"},
    {"message_dialog", 11, "s", "i"},
    {"ok_cancel_dialog", 12, "ss", "b"},
    {"yes_no_cancel_dialog", 13, "sss", "i"},
    {"run_application_command", 14, "sv", "i"},
    {"set_clipboard", 15, "s", nullptr},
    {"get_clipboard", 16, "w", "s"},
    {"score_selector", 22, "ss", "w"},
    {"load_resource_bytes", 24, "s", "B"},
    {"find_resources", 25, "s", "S"},
    {"get_macro", 29, "", "v"},
    {"run_syntax_test", 30, "s", "iS"},
    {"measure_syntax_load", 31, "ss", "d"},
    {"incompatible_syntax_patterns", 32, "s", "Q"},
    {"view_show_popup", 137, "iwsiiiww", "i"},
    {"view_update_popup", 138, "is", "i"},
    {"view_is_popup_visible", 139, "i", "b"},
    {"view_hide_popup", 140, "i", "i"},
    {"window_show_input_panel", 178, "isswww", "i"},
    // ---- end of application
    // ---- views and buffers
    {"view_retarget", 44, "is", "i"},
    {"view_is_in_edit", 60, "i", "b"},
    {"view_run_command", 65, "isv", "i"},
    {"view_meta_info", 66, "isw", "v"},
    {"view_scope_name", 68, "iw", "s"},
    {"view_match_selector", 69, "iws", "b"},
    {"view_score_selector", 70, "iws", "w"},
    {"view_change_count", 94, "i", "i"},
    {"view_viewport_extent", 99, "i", "dd"},
    {"view_set_viewport_position", 100, "iddb", nullptr},
    {"view_viewport_position", 101, "i", "dd"},
    {"view_layout_extent", 102, "i", "dd"},
    {"view_text_to_layout", 103, "iw", "dd"},
    {"view_layout_to_text", 104, "idd", "w"},
    {"view_window_to_layout", 105, "idd", "dd"},
    {"view_line_height", 106, "i", "d"},
    {"view_em_width", 107, "i", "d"},
    {"view_assign_syntax", 117, "is", "i"},
    {"view_symbols", 118, "i", "Y"},
    {"view_indexed_symbols", 119, "i", "Y"},
    {"view_extract_completions", 123, "isw", "S"},
    {"view_find_all_results", 124, "i", "T"},
    {"view_command_history", 125, "iib", "svi"},
    {"view_overwrite_status", 134, "i", "b"},
    {"view_set_overwrite_status", 135, "ib", nullptr},
    {"view_is_auto_complete_visible", 141, "i", "b"},
    // ---- end of views and buffers
    // ---- text, regions and selections
    {"view_classify", 62, "iw", "i"},
    {"view_find_by_class", 63, "iwbis", "w"},
    {"view_expand_by_class", 64, "iwwis", "r"},
    {"view_extract_scope", 67, "iw", "r"},
    {"view_find_by_selector", 71, "is", "R"},
    {"view_rowcol", 72, "iw", "ii"},
    {"view_text_point", 73, "iii", "w"},
    {"view_lines", 75, "ir", "R"},
    {"view_split_by_newlines", 76, "ir", "R"},
    {"view_line_at", 77, "iw", "r"},
    {"view_line_region", 78, "ir", "r"},
    {"view_full_line_at", 79, "iw", "r"},
    {"view_full_line_region", 80, "ir", "r"},
    {"view_word_at", 81, "iw", "r"},
    {"view_word_region", 82, "ir", "r"},
    {"view_visible_region", 83, "i", "r"},
    {"view_indented_region", 84, "iw", "r"},
    {"view_indentation_level", 85, "iw", "i"},
    {"view_has_non_empty_selection", 86, "i", "b"},
    {"view_show_point", 87, "iwb", nullptr},
    {"view_show_region", 88, "irb", nullptr},
    {"view_show_point_at_center", 89, "iw", nullptr},
    {"view_show_region_at_center", 90, "ir", nullptr},
    {"view_erase", 92, "iir", nullptr},
    {"view_replace", 93, "iirs", nullptr},
    {"view_find_all", 97, "isi", "R"},
    {"view_find_all_with_format", 98, "isis", "P"},
    {"view_is_folded", 108, "ir", "b"},
    {"view_folded_regions", 109, "i", "R"},
    {"view_fold", 110, "ir", "b"},
    {"view_fold_regions", 111, "iR", "b"},
    {"view_unfold", 112, "ir", "R"},
    {"view_unfold_regions", 113, "iR", "R"},
    {"view_add_regions", 114, "isRssi", nullptr},
    {"view_get_regions", 115, "is", "R"},
    {"view_erase_regions", 116, "is", nullptr},
    {"view_selection_add_point", 128, "iw", nullptr},
    {"view_selection_subtract", 129, "iww", nullptr},
    {"view_selection_contains", 130, "iww", "b"},
    {"view_selection_erase", 132, "ii", nullptr},
    // ---- end of text
    // ---- windows, sheets and groups
    {"window_native_handle", 144, "i", "w"},
    {"window_new_file", 150, "iis", "i"},
    {"window_find_open_file", 152, "is", "i"},
    {"window_close_view", 153, "ii", "b"},
    {"window_focus_group", 156, "ii", "i"},
    {"window_focus_sheet", 157, "ii", "i"},
    {"window_focus_view", 158, "ii", "i"},
    {"window_get_sheet_index", 159, "ii", "ii"},
    {"window_get_view_index", 160, "ii", "ii"},
    {"window_set_sheet_index", 161, "iiii", "i"},
    {"window_set_view_index", 162, "iiii", "i"},
    {"window_sheets", 163, "i", "I"},
    {"window_views", 164, "i", "I"},
    {"window_active_sheet_in_group", 165, "ii", "i"},
    {"window_active_view_in_group", 166, "ii", "i"},
    {"window_sheets_in_group", 167, "ii", "I"},
    {"window_views_in_group", 168, "ii", "I"},
    {"window_transient_sheet_in_group", 169, "ii", "i"},
    {"window_transient_view_in_group", 170, "ii", "i"},
    {"window_get_layout", 171, "i", "v"},
    {"window_set_layout", 172, "iv", "i"},
    {"window_is_sidebar_visible", 180, "i", "b"},
    {"window_set_sidebar_visible", 181, "ib", "i"},
    {"window_folders", 182, "i", "S"},
    {"window_project_file_name", 183, "i", "s"},
    {"window_project_data", 184, "i", "v"},
    {"window_set_project_data", 185, "iv", nullptr},
    {"window_settings", 186, "i", "i"},
    {"window_template_settings", 187, "i", "i"},
    {"window_lookup_symbol_in_open_files", 189, "is", "L"},
    {"window_extract_variables", 190, "i", "M"},
    // ---- end of windows
};

PyObject* run_operation(PyObject* self, PyObject* args) {
    const operation& op = operations[PyLong_AsSize_t(self)];
    size_t want = std::strlen(op.args);
    if (static_cast<size_t>(PyTuple_Size(args)) != want) {
        PyErr_Format(PyExc_TypeError, "%s takes %zu arguments", op.name, want);
        return nullptr;
    }
    byte_writer w;
    w.write_u32(op.opcode);
    uint32_t request_id = op.result ? next_request_id++ : 0;
    if (op.result) w.write_u32(request_id);
    for (size_t i = 0; i < want; ++i)
        if (!write_kind(w, op.args[i], PyTuple_GET_ITEM(args, static_cast<Py_ssize_t>(i)))) return nullptr;
    if (!op.result) {
        send_message(w);
        Py_RETURN_NONE;
    }
    inline_buffer reply;
    if (on_main_thread()) {
        send_message(w);
        if (!wait_for_reply(reply)) {
            PyErr_SetString(PyExc_RuntimeError, "the editor is gone");
            return nullptr;
        }
    } else {
        // A plugin thread: the main thread receives the reply and hands it over.
        thread_wait wait;
        {
            std::lock_guard<std::mutex> lock(thread_waits_mutex);
            if (!shutting_down) thread_waits[request_id] = &wait;
        }
        if (!shutting_down) send_message(w);
        without_interpreter_lock([&] {
            std::unique_lock<std::mutex> lock(thread_waits_mutex);
            thread_waits_changed.wait(lock, [&] { return wait.done || shutting_down; });
            thread_waits.erase(request_id);
            return true;
        });
        if (!wait.done) {
            PyErr_SetString(PyExc_RuntimeError, "the editor is gone");
            return nullptr;
        }
        reply.resize(wait.reply.size());
        std::memcpy(reply.data(), wait.reply.data(), wait.reply.size());
    }
    byte_reader r(reply.data(), reply.data() + reply.size());
    uint32_t skip = 0;
    r.read_u32(skip);
    r.read_u32(skip);
    return read_result(r, op.result);
}

// One callback or notification the editor raises, with the kinds of its arguments and result.
struct callback {
    const char* name;
    uint32_t opcode;
    const char* args;
    const char* result;
};

const callback callbacks[] = {
    {"modules_sent", 2, "", ""},
    {"plugins_loaded", 3, "", "i"},
    {"console_input", 4, "s", "i"},
    {"buffer_modified", 5, "i", "i"},
    {"buffer_undo_recorded", 6, "i", "i"},
    {"buffer_loaded", 7, "i", "i"},
    {"buffer_pre_save", 8, "i", "i"},
    {"buffer_post_save", 9, "i", "i"},
    {"view_focus_gained", 10, "i", "i"},
    {"view_focus_lost", 11, "i", "i"},
    {"sheet_pre_close", 12, "i", "i"},
    {"sheet_closed", 13, "i", "i"},
    {"file_created", 14, "i", "i"},
    {"file_cloned", 15, "i", "i"},
    {"text_command_pending", 16, "isv", "sv"},
    {"window_command_pending", 17, "isv", "sv"},
    {"text_command_done", 18, "isv", "i"},
    {"window_command_done", 19, "isv", "i"},
    {"context_query", 20, "isivb", "b"},
    {"completions_query", 21, "isW", "Ci"},
    {"module_load", 22, "s", ""},
    {"module_reload", 23, "s", "i"},
    {"module_unload", 24, "s", "i"},
    {"path_list", 25, "S", ""},
    {"commands_reset", 26, "", ""},
    {"window_commands_query", 27, "i", "W"},
    {"view_commands_query", 28, "i", "W"},
    {"release", 29, "w", ""},
    {"command_description", 30, "wv", "s"},
    {"command_name", 31, "w", "s"},
    {"command_run", 32, "wiv", "i"},
    {"command_is_enabled", 33, "wv", "b"},
    {"command_is_visible", 34, "wv", "b"},
    {"command_is_checked", 35, "wv", "b"},
    {"plain_callback", 36, "w", "i"},
    {"string_callback", 37, "ws", "i"},
    {"integer_callback", 38, "wi", "i"},
};

// opcode -> the callables registered for it, one per registering module, in registration order:
// several plugins listen to the same callbacks, each answering for its own objects.
std::map<uint32_t, std::vector<std::pair<std::string, PyObject*>>> handlers;

// The module whose code is running (its "__name__"); "__main__" for the console.
std::string calling_module() {
    PyObject* globals = PyEval_GetGlobals();  // borrowed
    PyObject* name = globals ? PyDict_GetItemString(globals, "__name__") : nullptr;
    return name ? python_str(name) : std::string("__main__");
}

// Drops every callable a module registered (before it loads again, and when it goes).
void drop_handlers_of(const std::string& module) {
    for (auto& [op, list] : handlers)
        for (auto it = list.begin(); it != list.end();)
            if (it->first == module) {
                Py_DECREF(it->second);
                it = list.erase(it);
            } else {
                ++it;
            }
}

PyObject* register_handler(PyObject* self, PyObject* fn) {
    const callback& cb = callbacks[PyLong_AsSize_t(self)];
    if (fn != Py_None && !PyCallable_Check(fn)) {
        PyErr_SetString(PyExc_TypeError, "expected a callable or None");
        return nullptr;
    }
    const std::string module = calling_module();
    auto& list = handlers[cb.opcode];
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == module; });
    if (fn == Py_None) {
        if (it != list.end()) {
            Py_DECREF(it->second);
            list.erase(it);
        }
        Py_RETURN_NONE;
    }
    Py_INCREF(fn);
    if (it != list.end()) {
        Py_DECREF(it->second);
        it->second = fn;
    } else {
        list.emplace_back(module, fn);
    }
    Py_RETURN_NONE;
}

void report_python_error() {
    if (!PyErr_Occurred()) return;
    if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
        PyErr_Clear();
        return;
    }
    PyErr_Print();
}

// Events whose answer the editor drops: every listener hears them.
bool is_broadcast(uint32_t opcode) {
    return opcode == api_cb_plugins_loaded || (opcode >= api_cb_buffer_modified && opcode <= api_cb_file_cloned) ||
           opcode == api_cb_text_command_done || opcode == api_cb_window_command_done;
}

// Runs the callables registered for the callback; a new reference, or null when none answered.
// Command lists ('W' results) are joined from every module; events the editor only hears of
// reach every module (the first answer other than None is kept); otherwise the first answer
// other than None is taken. A callable that raises is reported and the next one asked.
PyObject* call_handler(const callback& cb, byte_reader& args) {
    size_t n = std::strlen(cb.args);
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(n));
    for (size_t i = 0; i < n; ++i) PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), read_kind(args, cb.args[i]));
    const bool join = std::strcmp(cb.result, "W") == 0;
    const bool broadcast = is_broadcast(cb.opcode);
    PyObject* result = join ? PyList_New(0) : nullptr;
    // A copy: a callable may register or drop callables while it runs.
    std::vector<PyObject*> callables;
    if (auto it = handlers.find(cb.opcode); it != handlers.end())
        for (const auto& [module, fn] : it->second) {
            Py_INCREF(fn);
            callables.push_back(fn);
        }
    for (PyObject* fn : callables) {
        if (result && !join && !broadcast) break;
        PyObject* answer = PyObject_CallObject(fn, tuple);
        if (!answer) report_python_error();
        else if (join && answer != Py_None) {
            PyObject* seq = PySequence_Fast(answer, "");
            if (seq) {
                for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(seq); ++i)
                    PyList_Append(result, PySequence_Fast_GET_ITEM(seq, i));
                Py_DECREF(seq);
            } else {
                PyErr_Clear();
            }
            Py_DECREF(answer);
        } else if (!join && answer != Py_None && !result) {
            result = answer;
        } else {
            Py_DECREF(answer);
        }
    }
    for (PyObject* fn : callables) Py_DECREF(fn);
    Py_DECREF(tuple);
    return result;
}

// Writes the handler's answer as the callback's result kinds; missing or unfitting parts are the
// empty result.
void write_answer(byte_writer& w, const callback& cb, PyObject* answer) {
    size_t n = std::strlen(cb.result);
    for (size_t i = 0; i < n; ++i) {
        PyObject* part = answer;
        if (n > 1)
            part = answer && PyTuple_Check(answer) && PyTuple_Size(answer) > static_cast<Py_ssize_t>(i)
                       ? PyTuple_GET_ITEM(answer, static_cast<Py_ssize_t>(i))
                       : nullptr;
        size_t mark = w.size();
        bool ok = part && part != Py_None;
        if (ok) {
            byte_writer one;
            ok = write_kind(one, cb.result[i], part);
            if (ok) w.write(one.data(), one.size());
        }
        if (!ok) {
            PyErr_Clear();
            (void)mark;
            byte_writer empty;
            switch (cb.result[i]) {
            case 'i': write_i32(w, 0); break;
            case 'b': write_byte(w, false); break;
            case 's': write_str(w, ""); break;
            case 'v': write_value(w, value()); break;
            case 'W':
            case 'C': w.write_u32(0); break;
            }
        }
    }
}

std::string module_resource_path(const std::string& module) {
    std::string path = "Packages/";
    for (char c : module) path += c == '.' ? '/' : c;
    return path + ".py";
}

// Loads (or loads again) a plugin module from the editor's resources.
void load_module(const std::string& name) {
    drop_handlers_of(name);
    byte_writer w;
    w.write_u32(23);
    w.write_u32(next_request_id++);
    write_str(w, module_resource_path(name));
    send_message(w);
    inline_buffer reply;
    if (!wait_for_reply(reply)) return;
    byte_reader r(reply.data(), reply.data() + reply.size());
    uint32_t skip = 0;
    r.read_u32(skip);
    r.read_u32(skip);
    if (!read_byte(r)) {
        std::fprintf(stderr, "plugin_host: unable to read %s\n", module_resource_path(name).c_str());
        return;
    }
    std::string source = read_str(r);
    std::string file = module_resource_path(name);
    PyObject* code = Py_CompileString(source.c_str(), file.c_str(), Py_file_input);
    if (!code) {
        report_python_error();
        return;
    }
    PyObject* module = PyImport_ExecCodeModuleEx(name.c_str(), code, file.c_str());
    Py_DECREF(code);
    if (!module) report_python_error();
    Py_XDECREF(module);
}

void unload_module(const std::string& name) {
    drop_handlers_of(name);
    PyObject* modules = PyImport_GetModuleDict();
    if (PyDict_GetItemString(modules, name.c_str())) PyDict_DelItemString(modules, name.c_str());
}

// Evaluates a console line; what it prints and its traceback go back to the console.
void run_console_line(const std::string& line) {
    PyObject* code = Py_CompileString(line.c_str(), "<console>", Py_single_input);
    PyObject* result = code ? PyEval_EvalCode(code, console_namespace, console_namespace) : nullptr;
    Py_XDECREF(code);
    if (!result) report_python_error();
    Py_XDECREF(result);
    PyObject* sys_stdout = PySys_GetObject("stdout");
    if (sys_stdout) {
        PyObject* r = PyObject_CallMethod(sys_stdout, "flush", nullptr);
        Py_XDECREF(r);
        PyErr_Clear();
    }
}

void handle_message(const char* data, size_t size) {
    byte_reader r(data, data + size);
    uint32_t op = 0;
    r.read_u32(op);
    if (op == api_shutdown_message && size == 4) {
        shutting_down = true;
        return;
    }
    if (op == api_reply_opcode) {
        // A plugin thread's reply; a stray one has nobody waiting for it.
        hand_over_reply(data, size);
        return;
    }
    const callback* cb = nullptr;
    for (const callback& c : callbacks)
        if (c.opcode == op) cb = &c;
    if (!cb) {
        // The editor waits for every callback: the bare reply is its empty result.
        std::fprintf(stderr, "plugin_host: unknown callback %u\n", op);
        uint32_t call_id = 0;
        r.read_u32(call_id);
        byte_writer reply;
        begin_reply(reply, call_id);
        if (!send_on(channels.replies, reply)) shutting_down = true;
        return;
    }
    if (is_api_notification(op)) {
        if (op == api_note_module_load) {
            byte_reader peek = r;
            load_module(read_str(peek));
        }
        PyObject* answer = call_handler(*cb, r);
        Py_XDECREF(answer);
        if (op == api_note_modules_sent) {
            byte_writer loaded;
            loaded.write_u32(api_control_loaded);
            send_message(loaded);
        }
        return;
    }
    uint32_t call_id = 0;
    r.read_u32(call_id);
    ++callback_depth;
    if (op == api_cb_module_reload || op == api_cb_module_unload) {
        byte_reader peek = r;
        std::string name = read_str(peek);
        if (op == api_cb_module_reload) load_module(name);
        else unload_module(name);
    }
    if (op == api_cb_console_input) {
        byte_reader peek = r;
        run_console_line(read_str(peek));
    }
    PyObject* answer = call_handler(*cb, r);
    // A rewrite that names the command it was asked about would hide it: answer "no rewrite".
    if ((op == api_cb_text_command_pending || op == api_cb_window_command_pending) && answer && PyTuple_Check(answer) &&
        PyTuple_Size(answer) == 2) {
        byte_reader again(data, data + size);
        uint32_t skip = 0;
        again.read_u32(skip);
        again.read_u32(skip);
        read_i32(again);
        std::string asked = read_str(again);
        value asked_args = read_wire_value(again);
        if (python_str(PyTuple_GET_ITEM(answer, 0)) == asked &&
            python_to_value(PyTuple_GET_ITEM(answer, 1)) == asked_args) {
            Py_DECREF(answer);
            answer = nullptr;
        }
    }
    byte_writer reply;
    begin_reply(reply, call_id);
    write_answer(reply, *cb, answer);
    Py_XDECREF(answer);
    if (!send_on(channels.replies, reply)) shutting_down = true;
    --callback_depth;
}

// sys.stdout and sys.stderr: text goes to the editor's console through log_message.
PyObject* console_write(PyObject*, PyObject* args) {
    const char* text = nullptr;
    Py_ssize_t n = 0;
    if (!PyArg_ParseTuple(args, "s#", &text, &n)) return nullptr;
    byte_writer w;
    w.write_u32(3);
    write_str(w, std::string(text, static_cast<size_t>(n)));
    send_message(w);
    return PyLong_FromSsize_t(n);
}

PyObject* console_flush(PyObject*, PyObject*) { Py_RETURN_NONE; }

PyMethodDef console_methods[] = {
    {"write", console_write, METH_VARARGS, nullptr},
    {"flush", console_flush, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef api_module_def = {
    PyModuleDef_HEAD_INIT, "quillet_api", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

std::vector<PyMethodDef> method_defs;  // kept for the life of the interpreter
std::vector<std::string> method_names;

PyObject* make_api_module() {
    PyObject* module = PyModule_Create(&api_module_def);
    if (!module) return nullptr;
    size_t count = std::size(operations) + std::size(callbacks);
    method_defs.reserve(count);
    method_names.reserve(count);
    for (size_t i = 0; i < std::size(operations); ++i) {
        method_names.push_back(operations[i].name);
        method_defs.push_back({method_names.back().c_str(), run_operation, METH_VARARGS, nullptr});
    }
    for (size_t i = 0; i < std::size(callbacks); ++i) {
        method_names.push_back(std::string("on_") + callbacks[i].name);
        method_defs.push_back({method_names.back().c_str(), register_handler, METH_O, nullptr});
    }
    for (size_t i = 0; i < count; ++i) {
        size_t index = i < std::size(operations) ? i : i - std::size(operations);
        PyObject* self = PyLong_FromSize_t(index);
        PyObject* fn = PyCFunction_NewEx(&method_defs[i], self, nullptr);
        Py_DECREF(self);
        PyModule_AddObject(module, method_defs[i].ml_name, fn);
    }
    return module;
}

PyObject* init_api_module() { return make_api_module(); }

bool install_console_streams() {
    PyObject* types = PyImport_ImportModule("types");
    if (!types) return false;
    PyObject* stream = PyObject_CallMethod(types, "SimpleNamespace", nullptr);
    Py_DECREF(types);
    if (!stream) return false;
    for (PyMethodDef& def : console_methods) {
        if (!def.ml_name) break;
        PyObject* fn = PyCFunction_NewEx(&def, nullptr, nullptr);
        PyObject_SetAttrString(stream, def.ml_name, fn);
        Py_DECREF(fn);
    }
    PySys_SetObject("stdout", stream);
    PySys_SetObject("stderr", stream);
    Py_DECREF(stream);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: plugin_host <editor pid> <channel suffix>\n");
        return 2;
    }
    char* end = nullptr;
    unsigned long pid = std::strtoul(argv[1], &end, 10);
    if (!end || *end || pid == 0 || pid > 0xffffffffu) {
        std::fprintf(stderr, "plugin_host: not a process id: %s\n", argv[1]);
        return 2;
    }
    // The editor may end without a word (killed, crashed): nobody is left to talk to then, and the
    // channel would keep this process waiting for good.
    watch_process(static_cast<uint32_t>(pid), [] { _exit(0); });
    main_thread = std::this_thread::get_id();
    api_channel_names names = make_api_channel_names(static_cast<uint32_t>(pid), argv[2]);
    channels.from_editor = shm_channel::open(names.send.c_str());
    channels.replies = shm_channel::open(names.recv.c_str());
    channels.requests = shm_channel::open(names.arecv.c_str());
    if (!channels.from_editor || !channels.replies || !channels.requests) {
        std::fprintf(stderr, "plugin_host: unable to open the editor's channels\n");
        return 1;
    }

    // Plain malloc for every Python object (PYTHONMALLOC=malloc), so that the address and leak
    // checks of a sanitizer build see the interpreter's memory too.
    PyPreConfig preconfig;
    PyPreConfig_InitIsolatedConfig(&preconfig);
    preconfig.allocator = PYMEM_ALLOCATOR_MALLOC;
    if (PyStatus_Exception(Py_PreInitialize(&preconfig))) {
        std::fprintf(stderr, "plugin_host: unable to start Python\n");
        return 1;
    }
    PyImport_AppendInittab("quillet_api", init_api_module);
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.install_signal_handlers = 0;
    PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        std::fprintf(stderr, "plugin_host: unable to start Python\n");
        return 1;
    }
    PyObject* api = PyImport_ImportModule("quillet_api");
    Py_XDECREF(api);
    install_console_streams();
    PyObject* main_module = PyImport_AddModule("__main__");  // borrowed
    console_namespace = PyModule_GetDict(main_module);       // borrowed

    byte_writer ready;
    ready.write_u32(api_control_ready);
    send_message(ready);
    while (!shutting_down) {
        if (!queued_notifications.empty()) {
            std::string next = std::move(queued_notifications.front());
            queued_notifications.pop_front();
            handle_message(next.data(), next.size());
            continue;
        }
        inline_buffer message;
        if (!receive_on(channels.from_editor, message)) break;
        handle_message(message.data(), message.size());
    }
    shutting_down = true;
    fail_thread_waits();
    // A plugin thread still sending returns at once; once every one has left the channels, no
    // other may enter them, and they go after the interpreter.
    for (shm_channel* c : {channels.from_editor, channels.replies, channels.requests}) c->disconnect();
    gate.close();
    park_plugin_threads();

    for (auto& [op, list] : handlers)
        for (auto& [module, fn] : list) Py_DECREF(fn);
    handlers.clear();
    int code = Py_FinalizeEx() < 0 ? 1 : 0;
    for (shm_channel* c : {channels.from_editor, channels.replies, channels.requests}) shm_channel::destroy(c);
    return code;
}
