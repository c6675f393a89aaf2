// The demo's page of the shell's small windows: a progress dialog of an operation under way
// with the about box over it. Escape closes the about box; cancelling the progress ends the demo.
#pragma once

class CWnd;

// Makes and shows the progress dialog and opens the about box once the loop runs; null when the
// dialog could not be made. Both live until the process ends.
CWnd* MakeAboutPage();
