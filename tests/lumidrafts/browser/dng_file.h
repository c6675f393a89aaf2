// A synthetic camera raw file for the raw decoder's tests: an uncompressed 16-bit DNG with an
// RGGB colour filter, its left half lit red and its right half grey.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace dng_file {

class TiffWriter {
public:
    // Types: 1 byte, 2 ascii, 3 short, 4 long, 5 rational, 10 signed rational.
    void Add(uint16_t tag, uint16_t type, const std::vector<uint32_t>& values) {
        std::vector<uint8_t> bytes;
        for (uint32_t v : values) {
            int size = type == 3 ? 2 : type == 1 || type == 2 ? 1 : 4;
            for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        }
        uint32_t count = type == 5 || type == 10 ? uint32_t(values.size() / 2) : uint32_t(values.size());
        entries.push_back({tag, type, count, bytes});
    }
    void AddText(uint16_t tag, const std::string& text) {
        std::vector<uint32_t> v(text.begin(), text.end());
        v.push_back(0);
        Add(tag, 2, v);
    }
    // Header, one IFD (tags in ascending order), its long values, then the pixel data, which
    // the tag 273 entry (added by the caller with any value) points at.
    std::string Build(const std::vector<uint8_t>& data) {
        const uint32_t ifdSize = 2 + uint32_t(entries.size()) * 12 + 4;
        uint32_t extra = 8 + ifdSize;
        for (auto& e : entries)
            if (e.bytes.size() > 4) extra += uint32_t((e.bytes.size() + 1) & ~size_t(1));
        for (auto& e : entries)
            if (e.tag == 273)
                e.bytes = {uint8_t(extra), uint8_t(extra >> 8), uint8_t(extra >> 16), uint8_t(extra >> 24)};
        std::string out = "II";
        Put16(out, 42);
        Put32(out, 8);
        Put16(out, uint16_t(entries.size()));
        uint32_t next = 8 + ifdSize;
        std::string tail;
        for (auto& e : entries) {
            Put16(out, e.tag);
            Put16(out, e.type);
            Put32(out, e.count);
            if (e.bytes.size() <= 4) {
                std::string v(e.bytes.begin(), e.bytes.end());
                v.resize(4, '\0');
                out += v;
            } else {
                Put32(out, next);
                tail.append(e.bytes.begin(), e.bytes.end());
                if (e.bytes.size() % 2) tail.push_back('\0');
                next += uint32_t((e.bytes.size() + 1) & ~size_t(1));
            }
        }
        Put32(out, 0);
        out += tail;
        out.append(data.begin(), data.end());
        return out;
    }

private:
    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        std::vector<uint8_t> bytes;
    };
    static void Put16(std::string& s, uint16_t v) { s.push_back(char(v)), s.push_back(char(v >> 8)); }
    static void Put32(std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
    }
    std::vector<Entry> entries;
};

// Writes the DNG; orientation is the TIFF orientation (1 upright, 6 turned a quarter).
inline bool WriteDng(const std::string& path, int width, int height, int orientation = 1) {
    std::vector<uint8_t> data;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool red = y % 2 == 0 && x % 2 == 0, blue = y % 2 == 1 && x % 2 == 1;
            uint16_t v = x < width / 2 ? (red ? 60000 : 2000) : (blue || red ? 20000 : 20000);
            data.push_back(uint8_t(v)), data.push_back(uint8_t(v >> 8));
        }
    TiffWriter t;
    t.Add(254, 4, {0});
    t.Add(256, 4, {uint32_t(width)});
    t.Add(257, 4, {uint32_t(height)});
    t.Add(258, 3, {16});
    t.Add(259, 3, {1});
    t.Add(262, 3, {32803});
    t.AddText(271, "TestMaker");
    t.AddText(272, "Synthetic One");
    t.Add(273, 4, {0});
    t.Add(274, 3, {uint32_t(orientation)});
    t.Add(277, 3, {1});
    t.Add(278, 4, {uint32_t(height)});
    t.Add(279, 4, {uint32_t(width * height * 2)});
    t.Add(284, 3, {1});
    t.Add(33421, 3, {2, 2});
    t.Add(33422, 1, {0, 1, 1, 2});
    t.Add(50706, 1, {1, 4, 0, 0});
    t.AddText(50708, "TestMaker Synthetic One");
    t.Add(50717, 4, {65535});
    t.Add(50721, 10, {1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1});
    t.Add(50728, 5, {1, 1, 1, 1, 1, 1});
    t.Add(50778, 3, {21});
    std::ofstream out(path, std::ios::binary);
    out << t.Build(data);
    return bool(out);
}

}  // namespace dng_file
