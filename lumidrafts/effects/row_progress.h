// RowProgress: the progress reports of one image operation that walks rows.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/progress_listener.h"

// Reports (-1, 0) when made, (total, done) at the rows Step is told, and (-1, 1) at End or when
// it goes; silent unless the image has a listener and the work covers more than a threshold of
// pixels. Reports go to the thread that calls it: one thread only.
class RowProgress {
public:
    // Over rect, silent at kProgressPixelThreshold pixels or fewer.
    RowProgress(BitmapEx& image, const Gdiplus::Rect& rect)
        : RowProgress(image, (long long)rect.Width * rect.Height, kProgressPixelThreshold) {}
    // Over pixels of work, silent at threshold pixels or fewer.
    RowProgress(BitmapEx& image, long long pixels, long long threshold) : m_image(&image) {
        if (pixels > threshold) m_listener = image.GetProgressListener();
        if (m_listener) m_listener->OnProgress(m_image, -1, 0);
    }
    ~RowProgress() { End(); }
    RowProgress(const RowProgress&) = delete;
    RowProgress& operator=(const RowProgress&) = delete;

    bool On() const { return m_listener != nullptr; }
    // Reports (total, done) when row is a multiple of every.
    void Step(int row, int every, int total, int done) {
        if (m_listener && row % every == 0) m_listener->OnProgress(m_image, total, done);
    }
    void End() {
        if (m_listener) m_listener->OnProgress(m_image, -1, 1);
        m_listener = nullptr;
    }

private:
    BitmapEx* m_image;
    ProgressListener* m_listener = nullptr;
};
