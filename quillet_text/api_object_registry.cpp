#include "quillet_text/api_object_registry.h"

uint64_t api_registry_hash::fnv(const void* bytes, size_t n) {
    uint64_t h = 14695981039346656037ull;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

api_object_registry::api_object_registry() {
    by_id_.set_empty_key(0);
    by_id_.set_deleted_key(1);
    by_object_.set_empty_key(nullptr);
    by_object_.set_deleted_key(reinterpret_cast<const void*>(uintptr_t{1}));
}

int32_t api_object_registry::id_of(const void* object) const {
    if (!object || object == reinterpret_cast<const void*>(uintptr_t{1})) return 0;
    auto it = by_object_.find(object);
    return it == by_object_.end() ? 0 : it->second;
}

int32_t api_object_registry::register_object(void* object) {
    if (!object || object == reinterpret_cast<const void*>(uintptr_t{1})) return 0;
    if (int32_t id = id_of(object)) return id;
    int32_t id = static_cast<int32_t>(++last_id_);
    by_id_[id] = object;
    by_object_[object] = id;
    return id;
}

void* api_object_registry::lookup(int32_t id) const {
    if (id == 0 || id == 1) return nullptr;
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

void api_object_registry::remove(const void* object) {
    int32_t id = id_of(object);
    if (id == 0) return;
    by_object_.erase(object);
    by_id_.erase(id);
}

std::vector<void*> api_object_registry::objects() const {
    std::vector<void*> out;
    out.reserve(by_id_.size());
    for (const auto& [id, object] : by_id_) out.push_back(object);
    return out;
}
