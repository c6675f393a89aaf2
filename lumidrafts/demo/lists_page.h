// The demo's page of list views and the tree: a report with small icons, an icon view of
// glyphs and a folder tree filled as it opens, with a line telling the last notification. With
// a script it tells every notification on standard output and answers where its items are.
#pragma once

class CWnd;

// Makes and shows the page window; null without a display. The page lives until the process ends.
CWnd* MakeListsPage(bool script);
