// BitmapExThread: runs one image operation (an effect of BitmapEx or the owner's own function)
// on a worker thread and posts WM_BITMAPEXTHREAD_END to the owner window when it has finished.
#pragma once

#include "lumidrafts/common/tavix_thread.h"

#include <cstdint>

class BitmapEx;

// Work of the owner's own (a dialog's full-size result), run on the worker thread.
class BitmapExThreadFunc {
public:
    virtual void Run() = 0;

protected:
    ~BitmapExThreadFunc() = default;
};

class BitmapExThread : public CTavixThread {
public:
    BitmapExThread() = default;
    // Stops the run and waits until it has ended, serving what it sends to the UI thread
    // meanwhile: the owner frees the image only after the worker is gone.
    ~BitmapExThread() override;

    // Each stores its arguments and starts a run that posts WM_BITMAPEXTHREAD_END (0, 0) to the
    // owner when it ends; false while a run of this object is going or, for the function, its
    // handle is still open. The effects first let go of a finished run themselves. The owner
    // leaves the image alone until the message has arrived.
    bool StartFunction(HWND owner, BitmapExThreadFunc* function);
    bool StartFunc(HWND owner, BitmapExThreadFunc* function) { return StartFunction(owner, function); }
    bool StartEngraving(HWND owner, BitmapEx* image, bool colour);
    bool StartOilPainting(HWND owner, BitmapEx* image, int size);
    bool StartWaterPainting(HWND owner, BitmapEx* image, int level);
    bool StartSoftGlow(HWND owner, BitmapEx* image, int mode, int strength, float radius, int contrast);
    bool StartSharpen(HWND owner, BitmapEx* image, float radius, float amount, int third);
    bool StartGaussianBlur(HWND owner, BitmapEx* image, float radius);
    bool StartSmartBlur(HWND owner, BitmapEx* image, float radius, int threshold);
    bool StartBlur(HWND owner, BitmapEx* image, int level);
    bool StartCrystallize(HWND owner, BitmapEx* image, int cellSize);
    bool StartNewsprint(HWND owner, BitmapEx* image, int dotSize, int sampling);

    // The job of the current or last run: 0 the function, 1 engraving, 2 oil painting, 3 water
    // painting, 4 soft glow, 5 sharpen, 6 Gaussian blur, 7 smart blur, 8 blur, 9 crystallize,
    // 10 newsprint; any other number does nothing.
    int32_t operation = 0;
    BitmapExThreadFunc* function = nullptr;  // not owned
    BitmapEx* image = nullptr;               // not owned
    int32_t intArg1 = 0, intArg2 = 0, intArg3 = 0, intArg4 = 0, intArg5 = 0, intArg6 = 0;
    float floatArg1 = 0, floatArg2 = 0;
    bool flagArg = false;

protected:
    void Run() override;
    // An effect cannot be cut short: the stop only keeps the message from being posted.
    bool RequestStop() override { return true; }

private:
    bool StartEffect(HWND owner, int32_t job, BitmapEx* target);
};
