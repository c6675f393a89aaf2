// The ids plugins know editor objects by: one registry per kind of object (windows, views,
// settings objects, sheets), handing out int32 ids that start at 2 and are never reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sparsehash/dense_hash_map>

// 64-bit FNV-1a over the key's bytes, folded to the table's width.
struct api_registry_hash {
    size_t operator()(int32_t id) const { return fold(fnv(&id, sizeof id)); }
    size_t operator()(const void* p) const { return fold(fnv(&p, sizeof p)); }
    static uint64_t fnv(const void* bytes, size_t n);
    static size_t fold(uint64_t h) { return static_cast<size_t>(h ^ (h >> 32)); }
};

// Both maps are each other's inverse. Id 0 means "no object" and id 1 is never handed out (they
// mark empty and deleted slots of the id map, as the null address and address 1 do in the other).
// The registry holds no reference to its objects.
class api_object_registry {
public:
    api_object_registry();

    int32_t id_of(const void* object) const;
    // The existing id, or the next one.
    int32_t register_object(void* object);
    void* lookup(int32_t id) const;
    // Nothing when the object is not registered.
    void remove(const void* object);
    size_t size() const { return by_id_.size(); }
    // The registered objects, in no particular order.
    std::vector<void*> objects() const;

private:
    google::dense_hash_map<int32_t, void*, api_registry_hash> by_id_;
    google::dense_hash_map<const void*, int32_t, api_registry_hash> by_object_;
    uint32_t last_id_ = 1;
};

// The same over one type of object.
template <class T>
class api_registry {
public:
    int32_t id_of(const T* object) const { return registry_.id_of(object); }
    int32_t register_object(T* object) { return registry_.register_object(object); }
    T* lookup(int32_t id) const { return static_cast<T*>(registry_.lookup(id)); }
    void remove(const T* object) { registry_.remove(object); }
    size_t size() const { return registry_.size(); }
    std::vector<T*> objects() const {
        std::vector<T*> out;
        for (void* p : registry_.objects()) out.push_back(static_cast<T*>(p));
        return out;
    }

private:
    api_object_registry registry_;
};
