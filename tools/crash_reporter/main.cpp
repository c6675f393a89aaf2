// The crash reporter: started by the editor after a crash with the platform tag and the dump's
// path. This one records what it was given beside the dump ("<dump>.report") and ends.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: crash_reporter <platform tag> <dump file>\n");
        return 2;
    }
    const std::string record = std::string(argv[2]) + ".report";
    FILE* f = fopen(record.c_str(), "wb");
    if (!f) return 1;
    fprintf(f, "%s\n%s\n", argv[1], argv[2]);
    return fclose(f) == 0 ? 0 : 1;
}
