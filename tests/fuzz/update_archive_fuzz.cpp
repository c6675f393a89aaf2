// links: update
// max_len: 65536
// What the updater reads from the network and the update folder, on any bytes: PACK validation
// and everything read from a valid archive, a binary patch applied to fixed old data, an xz
// stream under a small cap and the completion list. No crash, and the checks hold what they claim.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "update/completion_list.h"
#include "update/pack.h"
#include "update/patch.h"
#include "update/xz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (pack_validate(bytes)) {
        pack_identity(bytes);
        pack_entry e;
        for (const char* name : {"a", "changelog.txt", ""})
            if (pack_find(bytes, name, e) && (e.data < bytes.data() || e.data + e.length > bytes.data() + bytes.size()))
                std::abort();
    }

    const std::string old = "the installed file's bytes";
    const int64_t new_length = size >= 2 ? (data[0] | data[1] << 8) : 0;
    std::string out(static_cast<size_t>(new_length), '\0');
    patch_stream stream(bytes.data(), bytes.size());
    bspatch(old.data(), static_cast<int64_t>(old.size()), out.data(), new_length, stream);

    std::string decoded;
    if (xz_decode(bytes, 1u << 20, decoded) && decoded.size() > (1u << 20)) std::abort();

    std::vector<manifest_file> files;
    if (parse_completion_list(bytes, files))
        for (const manifest_file& f : files)
            if (!is_safe_update_name(f.name)) std::abort();
    return 0;
}
