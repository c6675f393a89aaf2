/*
 * Hands one job at a time to a worker thread. A start method first makes sure that no run is
 * going, then stores the arguments in the fields, and the effects go on through StartEffect, which
 * adds job number and image and starts the thread. On the worker, Run picks the call by job number
 * and reads the same fields back. No lock guards them, so the check has to come before the first
 * write. The argument slots are shared between jobs: intArg1 is a size, a level, a mode or a
 * threshold depending on the operation.
 */
#include "lumidrafts/effects/bitmap_ex_thread.h"

#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/effects/bitmap_ex.h"

// The run works on this object and on the owner's image, so neither may go before it has ended.
BitmapExThread::~BitmapExThread() { StopAndWait(); }

bool BitmapExThread::StartFunction(HWND owner, BitmapExThreadFunc* work) {
    if (IsRunning()) return false;  // the run reads these fields
    // Job 0 makes Run use the function; an image left over from an earlier effect is then ignored.
    operation = 0;
    function = work;
    return Start(owner, WM_BITMAPEXTHREAD_END, 0, 0);
}

// Does not check for a run itself: each caller has done so before storing its arguments, so the
// handle closed here can belong only to a finished run.
bool BitmapExThread::StartEffect(HWND owner, int32_t job, BitmapEx* target) {
    operation = job;
    image = target;
    CloseThreadHandle();
    return Start(owner, WM_BITMAPEXTHREAD_END, 0, 0);
}

bool BitmapExThread::StartEngraving(HWND owner, BitmapEx* target, bool colour) {
    if (IsRunning()) return false;
    flagArg = colour;
    return StartEffect(owner, 1, target);
}

bool BitmapExThread::StartOilPainting(HWND owner, BitmapEx* target, int size) {
    if (IsRunning()) return false;
    intArg1 = size;
    return StartEffect(owner, 2, target);
}

bool BitmapExThread::StartWaterPainting(HWND owner, BitmapEx* target, int level) {
    if (IsRunning()) return false;
    intArg1 = level;
    return StartEffect(owner, 3, target);
}

bool BitmapExThread::StartSoftGlow(HWND owner, BitmapEx* target, int mode, int strength, float radius, int contrast) {
    if (IsRunning()) return false;
    intArg1 = mode;
    intArg2 = strength;
    floatArg1 = radius;
    intArg3 = contrast;
    return StartEffect(owner, 4, target);
}

bool BitmapExThread::StartSharpen(HWND owner, BitmapEx* target, float radius, float amount, int third) {
    if (IsRunning()) return false;
    floatArg1 = radius;
    floatArg2 = amount;
    // Kept as an integer and turned into a float only when Run passes it on.
    intArg1 = third;
    return StartEffect(owner, 5, target);
}

bool BitmapExThread::StartGaussianBlur(HWND owner, BitmapEx* target, float radius) {
    if (IsRunning()) return false;
    floatArg1 = radius;
    return StartEffect(owner, 6, target);
}

bool BitmapExThread::StartSmartBlur(HWND owner, BitmapEx* target, float radius, int threshold) {
    if (IsRunning()) return false;
    floatArg1 = radius;
    intArg1 = threshold;
    return StartEffect(owner, 7, target);
}

bool BitmapExThread::StartBlur(HWND owner, BitmapEx* target, int level) {
    if (IsRunning()) return false;
    intArg1 = level;
    return StartEffect(owner, 8, target);
}

bool BitmapExThread::StartCrystallize(HWND owner, BitmapEx* target, int cellSize) {
    if (IsRunning()) return false;
    intArg1 = cellSize;
    return StartEffect(owner, 9, target);
}

bool BitmapExThread::StartNewsprint(HWND owner, BitmapEx* target, int dotSize, int sampling) {
    if (IsRunning()) return false;
    intArg1 = dotSize;
    intArg2 = sampling;
    return StartEffect(owner, 10, target);
}

// The results of the effects are dropped, and the end message carries only zeros, so the owner
// cannot tell from it whether the effect succeeded. A null function or image simply ends the run.
void BitmapExThread::Run() {
    if (operation == 0) {
        if (function) function->Run();
        return;
    }
    if (!image) return;
    switch (operation) {
    case 1: image->Engraving(flagArg); break;
    case 2: image->OilPainting(intArg1); break;
    case 3: image->WaterPainting(intArg1); break;
    case 4: image->SoftGlow(intArg1, intArg2, floatArg1, intArg3); break;
    case 5: image->Sharpen(floatArg1, floatArg2, float(intArg1)); break;
    case 6: image->GaussianBlur(floatArg1, false); break;
    case 7: image->SmartBlur(floatArg1, intArg1); break;
    case 8: image->Blur(intArg1); break;
    case 9: image->Crystallize(intArg1); break;
    case 10: image->Newsprint(intArg1, intArg2); break;
    default: break;
    }
}
