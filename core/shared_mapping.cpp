#include "core/shared_mapping.h"

#include <fcntl.h>
#include <sys/file.h>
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

// Removes a block left under the name by a process of this user that has ended. A creator
// holds a lock on its block for as long as it has it open, so a lock that can be taken means
// that nobody owns the block any more.
bool remove_stale(const std::string& object_name) {
    int fd = shm_open(object_name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return errno == ENOENT;
    struct stat st;
    bool stale = fstat(fd, &st) == 0 && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0;
    stale = stale && (shm_unlink(object_name.c_str()) == 0 || errno == ENOENT);
    ::close(fd);  // also releases the lock
    return stale;
}

// Whether the name still leads to the block of this descriptor: a remover may have unlinked it
// between its making and its locking.
bool is_named_block(const std::string& object_name, int fd) {
    int named = shm_open(object_name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (named < 0) return false;
    struct stat a, b;
    bool same = fstat(fd, &a) == 0 && fstat(named, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    ::close(named);
    return same;
}

}  // namespace

bool shared_mapping::create(const char* name, uint32_t bytes) {
    close();
    std::string object;
    if (!object_name_of(name, object) || bytes == 0) return false;
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST || !remove_stale(object)) return false;  // a live creator keeps its name
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !is_named_block(object, fd)) {
            ::close(fd);
            fd = -1;
        }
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

void shared_mapping::remove_name() {
    if (handle >= 0 && !object_name.empty() && is_named_block(object_name, handle)) shm_unlink(object_name.c_str());
    object_name.clear();
}

void shared_mapping::close() {
    if (view) munmap(view, size);
    if (handle >= 0) {
        ::close(handle);
        if (!object_name.empty()) shm_unlink(object_name.c_str());
    }
    view = nullptr;
    handle = -1;
    size = 0;
    object_name.clear();
}
