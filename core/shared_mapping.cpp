#include "core/shared_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

bool object_name_of(const char* name, std::string& out) {
    if (!name || !*name || std::strchr(name, '/')) return false;
    std::string_view text(name);
    if (text.size() > 250) return false;
    out.assign(text.size() + 1, '/');
    text.copy(out.data() + 1, text.size());
    return true;
}

// A block that only this user can reach; anything else under the name is not ours to use.
bool is_private(int fd, struct stat& st) {
    return fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Removes a block left under the name by an earlier process of this user.
bool remove_stale(const std::string& object_name) {
    int fd = shm_open(object_name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return errno == ENOENT;
    struct stat st;
    bool ours = fstat(fd, &st) == 0 && st.st_uid == geteuid();
    ::close(fd);
    return ours && (shm_unlink(object_name.c_str()) == 0 || errno == ENOENT);
}

}  // namespace

bool shared_mapping::create(const char* name, uint32_t bytes) {
    close();
    std::string object;
    if (!object_name_of(name, object) || bytes == 0) return false;
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && (errno != EEXIST || !remove_stale(object))) return false;
    }
    if (fd < 0) return false;
    void* p = MAP_FAILED;
    if (ftruncate(fd, bytes) == 0) p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        shm_unlink(object.c_str());
        return false;
    }
    view = p;
    handle = fd;
    size = bytes;
    object_name = std::move(object);
    return true;
}

bool shared_mapping::open(const char* name, uint32_t bytes) {
    close();
    std::string object;
    if (!object_name_of(name, object) || bytes == 0) return false;
    int fd = shm_open(object.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st;
    void* p = MAP_FAILED;
    if (is_private(fd, st) && st.st_size >= static_cast<off_t>(bytes))
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);  // the view keeps the block alive
    if (p == MAP_FAILED) return false;
    view = p;
    size = bytes;
    object_name = std::move(object);
    return true;
}

void shared_mapping::close() {
    if (view) munmap(view, size);
    if (handle >= 0) {
        ::close(handle);
        shm_unlink(object_name.c_str());
    }
    view = nullptr;
    handle = -1;
    size = 0;
    object_name.clear();
}
