// What a sheet that shows an image tells the status bar: its pixel size and file size, and when
// they change.
#pragma once

#include <cstdint>
#include <functional>

class image_status_source {
public:
    virtual ~image_status_source() = default;
    // False until both the pixel size and the file size are known.
    virtual bool image_status(int32_t& width, int32_t& height, uint64_t& file_bytes) const = 0;
    // Called whenever that information changes; an empty function clears it.
    virtual void set_information_callback(std::function<void()> callback) = 0;
};
