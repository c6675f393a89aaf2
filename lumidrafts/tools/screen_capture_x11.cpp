#include "lumidrafts/tools/screen_capture_x11.h"

struct CScreenGrab::State {};

bool IsScreenCaptureAvailable() { return false; }
RECT GetCaptureScreenRect() { return RECT{0, 0, 0, 0}; }
cairo_surface_t* ReadScreenPixels(const RECT&) { return nullptr; }
bool ReadScreenPixel(const POINT&, COLORREF*) { return false; }
bool GetScreenPointer(POINT*) { return false; }
std::vector<CaptureWindowNode> ListScreenWindows() { return {}; }
unsigned long ScreenWindowOf(HWND) { return 0; }

CScreenGrab::CScreenGrab() = default;
CScreenGrab::~CScreenGrab() = default;
bool CScreenGrab::Begin(Listener) { return false; }
void CScreenGrab::End() {}
bool CScreenGrab::IsActive() const { return false; }
