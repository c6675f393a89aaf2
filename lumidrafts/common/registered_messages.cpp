#include "lumidrafts/common/registered_messages.h"

#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/ui_thread.h"

// The registrations depend on nothing but the message table, which is ready before any static
// object, so their order among the static initialisers does not matter.
const UINT WM_BATCHPHOTO_THREADNOTI = RegisterWindowMessage(registered_names::kBatchPhotoThreadNoti);
const UINT UWM_MOUSEMOVE_MSG = RegisterWindowMessage(registered_names::kMouseMove);
const UINT UWM_LBUTTONDOWN_MSG = RegisterWindowMessage(registered_names::kLButtonDown);
const UINT UWM_LBUTTONUP_MSG = RegisterWindowMessage(registered_names::kLButtonUp);
const UINT UWM_KEYDOWN_MSG = RegisterWindowMessage(registered_names::kKeyDown);
const UINT WM_BITMAPEXTHREAD_END = RegisterWindowMessage(registered_names::kBitmapExThreadEnd);
const UINT WM_THREAD_END = RegisterWindowMessage(registered_names::kThreadEnd);
const UINT WM_PROGRESS_NOTI = RegisterWindowMessage(registered_names::kProgressNoti);
const UINT CF_THUMBLIST_DROPTARGET = RegisterClipboardFormatA(registered_names::kThumbListDropTarget);
