/*
 * Finds one JSON file's copies across the packages and joins them into one value. Each read gets
 * its own slot in a shared operation, and parsing fills that slot off the UI thread, while errors
 * and the count of open reads are touched only in the later file_read step. The last count_down
 * combines the slots in the order the files were found, calls back and deletes the operation. The
 * combining functions work on plain values and keep no state of their own.
 */
#include "ui/load_value.h"

#include "core/arena.h"
#include "core/file.h"
#include "core/io/async_file_system.h"
#include "core/json.h"
#include "core/log.h"
#include "ui/resource_loader.h"

class load_value_operation {
public:
    class read_callback;

    load_value_operation(substring name, int32_t merge_mode, load_value_callback* callback)
        : name(name.str()), merge_mode(merge_mode), callback(callback) {}
    ~load_value_operation() { delete callback; }

    // Called once per finished read and once by start_load_value itself. Reaching zero deletes the
    // operation, so nothing may touch its members after this call, which is why file_read records
    // its error first.
    void count_down() {
        if (--pending > 0) return;
        value combined;
        combine_values(values, merge_mode == load_value_merge_by_id, combined);
        callback->value_loaded(name, combined, errors);
        delete this;
    }

    std::string name;
    int32_t merge_mode;
    load_value_callback* callback;
    int32_t pending = 1;
    std::vector<value> values;  // sized before the first read: never resized while reads run
    std::vector<load_error> errors;
};

class load_value_operation::read_callback : public read_file_callback {
public:
    read_callback(load_value_operation* op, value* slot) : op_(op), slot_(slot) {}

    // Off the UI thread: only this copy's own slot and fields.
    void async_file_read(substring, const char* data, uint64_t size) override {
        substring text = data ? substring(data, data + size) : substring();
        ok_ = parse_json(text, *slot_, &line_, &column_, &message_);
    }

    void file_read(substring path, const char*, uint64_t) override {
        if (!ok_) {
            load_error error;
            error.action = "parse file";
            error.message = message_ ? message_ : "";
            error.add_location(path.str(), line_, column_);
            op_->errors.push_back(std::move(error));
        }
        op_->count_down();
    }

private:
    load_value_operation* op_;
    value* slot_;
    bool ok_ = true;
    int32_t line_ = -1;
    int32_t column_ = -1;
    const char* message_ = nullptr;
};

load_value_operation* start_load_value(substring name, int32_t merge_mode, resource_loader* loader,
                                       load_value_callback* callback) {
    auto* op = new load_value_operation(name, merge_mode, callback);
    std::vector<file_info> files;
    arena text(4096);
    find_package_resources(*loader, name, true, files, text);
    op->values.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // Counted before the read is issued and on top of the initial 1: two files bring pending
        // to 3, so reads that finish early cannot reach zero before the final count_down below.
        ++op->pending;
        loader->read_resource_async(files[i].path, new load_value_operation::read_callback(op, &op->values[i]),
                                    default_read_limit);
    }
    op->count_down();
    return op;
}

void combine_values(const std::vector<value>& values, bool by_id, value& out) {
    if (values.size() == 1) {
        out = values[0];
        return;
    }
    out = value(value::array_t());
    out.set_position(-1, -1);
    for (const value& v : values) {
        if (!v.is_array()) {
            LOG << "top level value must be an array";
            continue;
        }
        if (by_id) {
            merge_by_id(out, v);
        } else {
            value::array_t& all = out.array_ref();
            all.insert(all.end(), v.as_array().begin(), v.as_array().end());
        }
    }
}

namespace {

const value_string* id_of(const value& v) {
    const value* id = nullptr;
    if (!v.get_member("id", id) || !id->is_string()) return nullptr;
    return &id->as_string();
}

}  // namespace

// Both arrays are scanned forward once and the scan never goes back, so order matters. Destination
// a, b, c with source b, d: a is passed, b merges, c is passed, and d is appended, giving a, b, c,
// d. With source c, a instead, c merges at the end and a is appended as a second entry.
void merge_by_id(value& destination, const value& source) {
    if (destination.is_null()) destination = value(value::array_t());
    if (!destination.is_array() || !source.is_array()) return;
    value::array_t& dest = destination.array_ref();
    const value::array_t& src = source.as_array();
    size_t i = 0, j = 0;
    if (!dest.empty()) {
        while (j < src.size()) {
            const value_string* dest_id = id_of(dest[i]);
            const value_string* src_id = dest_id ? id_of(src[j]) : nullptr;
            if (!dest_id) {
                ++i;
            } else if (!src_id) {
                // Stepping i past the inserted entry keeps the scan at the same destination entry.
                // With destination a, b, a source entry without an id that follows a thus lands
                // between a and b.
                dest.insert(dest.begin() + ptrdiff_t(i), src[j]);
                ++i;
                ++j;
            } else if (*dest_id != *src_id) {
                ++i;
            } else {
                // Members are overwritten one by one, so those the source does not mention keep
                // their destination value.
                value::object_t& target = dest[i].object_ref();
                for (const auto& [key, member] : src[j].as_object()) {
                    if (key == "id") continue;
                    if (key == "children") {
                        value& children = target[key];
                        if (children.is_null()) children = value(value::array_t());
                        merge_by_id(children, member);
                    } else {
                        target[key] = member;
                    }
                }
                ++i;
                ++j;
            }
            // The loop reads dest[i], so it must stop here; the source entries left over are
            // appended below.
            if (i >= dest.size()) break;
        }
    }
    dest.insert(dest.begin() + ptrdiff_t(i), src.begin() + ptrdiff_t(j), src.end());
}
