// Our thread writes bytes while a library that was not built with ThreadSanitizer copies them,
// with nothing ordering the two: ThreadSanitizer must report it (the test expects the report).
#include <chrono>
#include <cstddef>
#include <thread>

extern "C" void plain_copy(void* to, const void* from, std::size_t size);

namespace {
char from[64];
char to[64];
}  // namespace

int main() {
    std::thread writer([] {
        for (char& c : from) c = 'x';
    });
    // The order of the two does not matter, only that nothing orders them.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    plain_copy(to, from, sizeof from);
    writer.join();
    return to[0] == 'x' ? 0 : 1;
}
