// links: ui
// max_len: 8192
// Theme files on any bytes: parsing never crashes, every kept rule has a class, keyframed values
// have frames and a positive frame time, every load is counted back, and the theme's textures
// all go with it. Texture paths read nothing here (no protocol is registered), so each load ends
// at once with the placeholder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/json.h"
#include "core/settings.h"
#include "px/texture.h"
#include "ui/theme.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    value v;
    if (!parse_json(substring(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size), v))
        return 0;
    const size_t textures_before = px_texture_count();
    {
        SP<::settings> s(new ::settings(value(value::object_t{{"on", value(true)}, {"off", value(false)}})));
        SP<theme> t(new theme);
        t->pending = 1;
        theme::load_from_value(t.get(), v, s.get());
        check(t->pending == 0);
        for (const theme_rule& r : t->rules) {
            check(!r.selector.class_name.empty());
            for (const auto& k : r.keyframed) check(!k.keyframes.empty() && k.frame_time > 0);
        }
    }
    check(px_texture_count() == textures_before);
    return 0;
}
