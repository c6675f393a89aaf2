// The private window messages by which workers, hooks and long operations talk to windows, and
// the thumbnail list's private clipboard format; registered once by the static initialisers.
#pragma once

#include "lumidrafts/platform/win_defs.h"

// Senders and message maps use these variables, never a number: the same name always gives the
// same number, so a message registered by a sender and by a receiver is one message.
extern const UINT WM_BATCHPHOTO_THREADNOTI;  // the batch page's preview is ready
extern const UINT UWM_MOUSEMOVE_MSG;         // the capture tool's mouse hook: a move
extern const UINT UWM_LBUTTONDOWN_MSG;       // a left button press
extern const UINT UWM_LBUTTONUP_MSG;         // a left button release
extern const UINT UWM_KEYDOWN_MSG;           // the keyboard hook: a key press (wParam: key code)
extern const UINT WM_BITMAPEXTHREAD_END;     // an image operation's worker ended
extern const UINT WM_THREAD_END;             // the other workers ended (wParam: the request kind)
extern const UINT WM_PROGRESS_NOTI;          // progress of a long image operation (total, done)

// The thumbnail list's drag data beside the file list: the identity of the source list.
extern const UINT CF_THUMBLIST_DROPTARGET;

namespace registered_names {
inline constexpr const char* kBatchPhotoThreadNoti = "BatchPhotoDlg_ThreadNoti";
inline constexpr const char* kMouseMove = "UWM_MOUSEMOVE_MSG-44E531B1_14D3_11d5_A025_006067718D04";
inline constexpr const char* kLButtonDown = "UWM_LBUTTONDOWN_MSG-44E531B1_14D3_11d5_A025_006067718D04";
inline constexpr const char* kLButtonUp = "UWM_LBUTTONUP_MSG-44E531B1_14D3_11d5_A025_006067718D04";
inline constexpr const char* kKeyDown = "UWM_KEYDOWN_MSG-44E531B1_14D3_11d5_A025_006067718D04";
inline constexpr const char* kBitmapExThreadEnd = "WM_BITMAPEXTHREAD_END";
inline constexpr const char* kThreadEnd = "WM_THREAD_END";
inline constexpr const char* kProgressNoti = "WM_PROGRESS_NOTI";
inline constexpr const char* kThumbListDropTarget = "TavixLib.ThumbList.DropTarget";
}  // namespace registered_names
