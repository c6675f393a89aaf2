// ProgressListener: what long image operations report their progress to.
#pragma once

// (-1, 0) starts an operation, (-1, 1) ends it, any other pair is done units out of total.
// Called on the thread that runs the operation; the listener must not touch the image.
class ProgressListener {
public:
    virtual ~ProgressListener() = default;
    virtual void OnProgress(void* image, int total, int done) = 0;
};

// Operations report only for work areas above this many pixels (640 x 480).
constexpr long long kProgressPixelThreshold = 307200;
