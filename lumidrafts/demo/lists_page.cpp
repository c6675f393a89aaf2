/*
 * Builds one window from a report list, an icon list, a folder tree and a status line, and lets a
 * script drive it. The child controls send their notifications to OnNotify, which updates the
 * status line, fills tree folders as they open and passes a line of text to Say. Script commands
 * come from standard input through OnInput to Answer, which replies through Say as well.
 * MakeListsPage sets the script flag before Make runs, so that notifications raised while the page
 * is being set up are printed too. The input watch, the timer and the caller share the one static
 * page object, so the caller must not delete it.
 */
#include "lists_page.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/tree_view.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum : UINT { kFilesId = 1596, kGlyphsId = 1285, kFoldersId = 1698, kStatusId = 1700 };

// Turns a state mask into letters so that a change fits in one word: an item going from no state
// to selected and focused is told as "->SF".
std::string States(UINT s) {
    std::string t;
    if (s & LVIS_SELECTED) t += "S";
    if (s & LVIS_FOCUSED) t += "F";
    return t.empty() ? "-" : t;
}

// A picture of the list's size: a colour swatch, or a glyph drawn black on white.
void Picture(CBitmap& bitmap, int size, COLORREF fill, const std::string& glyph) {
    // Four bytes a pixel, all 0xFF for white: a 16-pixel picture takes 16 * 16 * 4 = 1024 bytes.
    // What is not drawn over below stays white.
    std::vector<uint8_t> bits(static_cast<size_t>(size) * size * 4, 0xFF);
    bitmap.CreateBitmap(size, size, 1, 32, bits.data());
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    CRect all(0, 0, size, size);
    if (glyph.empty()) {
        // At size 16 the swatch covers (2, 3) to (14, 13), 12 by 10 pixels, which leaves a white
        // margin around it.
        CRect inner(2, 3, size - 2, size - 3);
        dc.FillSolidRect(&inner, fill);
        dc.Draw3dRect(&inner, RGB(90, 90, 90), RGB(90, 90, 90));
    } else {
        CFont font;
        // The size is in tenths of a point, so 150 is 15 points.
        font.CreatePointFont(150, "DejaVu Sans");
        CFont* was = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(glyph, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The font is destroyed at the end of this block, so it has to leave the device context
        // first.
        dc.SelectObject(was);
    }
    // The caller hands the bitmap to an image list next, and GDI wants it out of every device
    // context by then.
    dc.SelectObject(old);
}

class ListsPage : public CWnd {
public:
    // Read by Say alone. When false, the status line still follows the notifications but nothing
    // is printed.
    bool script = false;

    // The pictures come first, then the controls that use them, then the opening picks, and the
    // window is shown last. False means that the page window itself could not be created.
    bool Make() {
        if (!Create("lumidrafts.ListsPage", "List views and the tree", WS_POPUP, CRect(60, 40, 820, 500), nullptr, 0))
            return false;
        SetBackgroundColor(GetSysColor(COLOR_BTNFACE));

        // The small icons of the report, the glyphs of the icon view, the folders of the tree.
        smallIcons.Create(16, 16, ILC_COLOR24, 0, 1);
        const COLORREF swatches[] = {RGB(21, 101, 192), RGB(239, 108, 0), RGB(106, 27, 154), RGB(0, 131, 143)};
        for (COLORREF c : swatches) {
            CBitmap b;
            Picture(b, 16, c, "");
            smallIcons.Add(&b, static_cast<CBitmap*>(nullptr));
        }
        glyphs.Create(28, 28, ILC_COLOR24, 0, 1);
        const char* shapes[] = {"★", "♥", "♣", "☀", "☂", "♪", "✿", "☯", "⚑", "✈"};
        // Replace needs a slot that exists, so all ten are made up front. The count has to match
        // the shapes and the loop below.
        glyphs.SetImageCount(10);
        for (int i = 0; i < 10; ++i) {
            CBitmap b;
            Picture(b, 28, 0, shapes[i]);
            glyphs.Replace(i, &b, nullptr);
        }
        folderIcons.Create(16, 16, ILC_COLOR24, 0, 1);
        // The order matters: AddFolder uses picture 0 for a plain folder and picture 1 for the
        // selected one.
        for (COLORREF c : {RGB(240, 200, 60), RGB(250, 150, 40)}) {
            CBitmap b;
            Picture(b, 16, c, "");
            folderIcons.Add(&b, static_cast<CBitmap*>(nullptr));
        }

        files.Create(LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_VISIBLE, CRect(10, 10, 370, 230), this, kFilesId);
        CRect client;
        files.GetClientRect(&client);
        // The 110 pixels kept back hold the 80 of the Size column and 30 to spare.
        files.InsertColumn(0, "File name", LVCFMT_LEFT, client.Width() - 110);
        files.InsertColumn(1, "Size", LVCFMT_RIGHT, 80);
        files.SetImageList(&smallIcons, LVSIL_SMALL);
        const char* names[] = {"harbour.jpg",  "lighthouse.png", "market.tif", "mountains.jpg", "night sky.jpg",
                               "portrait.png", "river.gif",      "snow.bmp",   "street.jpg",    "sunset.jpg"};
        for (int i = 0; i < 10; ++i) {
            // The four swatches repeat down the rows: row 5, portrait.png, gets swatch 5 % 4 = 1
            // and the size 120 + 5 * 37 = 305 KB.
            files.InsertItem(i, names[i], i % 4);
            files.SetItemText(i, 1, (std::to_string(120 + i * 37) + " KB").c_str());
        }

        glyphList.Create(LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_VISIBLE,
                         CRect(10, 240, 370, 420), this, kGlyphsId);
        glyphList.SetImageList(&glyphs, LVSIL_NORMAL);
        // All ten items carry the same text, so only the index tells them apart; OnNotify adds it
        // to the status line for that reason.
        for (int i = 0; i < 10; ++i) glyphList.InsertItem(i, "Symbols", i);

        folders.Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS |
                           TVS_TRACKSELECT | WS_BORDER | WS_VISIBLE,
                       CRect(380, 10, 750, 420), this, kFoldersId);
        folders.SetImageList(&folderIcons, TVSIL_NORMAL);
        HTREEITEM desktop = AddFolder("Desktop", TVI_ROOT);
        // Expanding raises the notification on which OnNotify calls Fill, and that is how Desktop
        // gets its four folders.
        folders.Expand(desktop, TVE_EXPAND);

        // Has to exist before the picks below, because their notifications write to it.
        status.Create("Pick a row, a glyph or a folder", WS_VISIBLE, CRect(10, 428, 750, 450), this, kStatusId);

        // What the page shows when it opens: a row picked, a glyph picked, a folder opened.
        files.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        glyphList.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        HTREEITEM pictures = Find(desktop, "Pictures");
        // Find opens Pictures to look inside, which creates the year folders on the way. This pick
        // comes last, so its path is what the status line is left with.
        if (pictures != nullptr) folders.SelectItem(Find(pictures, "2026"));
        ShowWindow(SW_SHOW);
        return true;
    }

    // Each command ends in one reply of its own, but notifications it sets off may print their
    // lines before that reply.
    void Answer(const std::string& line) {
        // where list ROW | where glyph ITEM | where folder TEXT | where button TEXT | edit FOLDER | selected |
        // screenshot PATH | quit
        char what[32] = {0};
        char rest[512] = {0};
        // The second field runs to the end of the line, so names with spaces work. "where list"
        // without an argument matches one field only and ends as an unknown command.
        if (std::sscanf(line.c_str(), "where %31s %511[^\n]", what, rest) == 2) {
            CRect r;
            bool found = false;
            CWnd* in = nullptr;
            std::string kind = what;
            if (kind == "list" || kind == "glyph") {
                CListCtrl& list = kind == "list" ? files : glyphList;
                found = list.GetItemRect(std::atoi(rest), &r, kind == "list" ? LVIR_LABEL : LVIR_ICON);
                in = &list;
            } else if (kind == "folder" || kind == "button") {
                HTREEITEM item = FindShown(rest);
                found = item != nullptr && folders.GetItemRect(item, &r, TRUE);
                // The button sits in the middle of the indent before the folder's icon.
                int button = r.left - 16 - 3 - static_cast<int>(folders.GetIndent()) / 2 - 4;
                // The last 4 taken off in the sum above cancels the 4 added to r.left below. With
                // a label at 100 and an indent of 20, button is 100 - 16 - 3 - 10 - 4 = 67, and
                // the reply gives x = 71.
                if (found && kind == "button") r = CRect(button, r.top, button + 1, r.bottom);
                in = &folders;
            }
            // An unknown kind ends here too, with found still false, so "in" is never used while
            // null.
            if (!found) return Say("error no " + line);
            CPoint p(r.left + 4, (r.top + r.bottom) / 2);
            // The rectangle is in the child's coordinates. Going through the screen turns the
            // point into the page window's own coordinates, the ones a script can aim at.
            in->ClientToScreen(&p);
            ScreenToClient(&p);
            return Say("at " + std::to_string(p.x) + " " + std::to_string(p.y));
        }
        if (line.rfind("screenshot ", 0) == 0) {
            GdkWindow* w = gtk_widget_get_window(GetWidget());
            // Waits until the X server has handled the drawing sent so far, so that the picture
            // includes it.
            gdk_display_sync(gdk_window_get_display(w));
            GdkPixbuf* shot = gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w));
            bool saved = shot != nullptr && gdk_pixbuf_save(shot, line.c_str() + 11, "png", nullptr, nullptr);
            if (shot != nullptr) g_object_unref(shot);
            return Say(saved ? "saved" : "error not saved");
        }
        if (line.rfind("edit ", 0) == 0) {
            // The 5 skips "edit ". Only folders within opened ones are found, so a script has to
            // open the parent first.
            HTREEITEM item = FindShown(line.substr(5));
            return Say(item != nullptr && folders.EditLabel(item) != nullptr ? "editing" : "error no edit");
        }
        if (line == "selected") {
            // Replies with row, glyph and folder, such as "selected 2 3 2026" for the opening
            // picks. A list with nothing selected gives -1.
            return Say("selected " + std::to_string(files.GetNextItem(-1, LVNI_SELECTED)) + " " +
                       std::to_string(glyphList.GetNextItem(-1, LVNI_SELECTED)) + " " +
                       folders.GetItemText(folders.GetSelectedItem()));
        }
        if (line == "quit") {
            // Said before the window goes; OnInput then finds no window handle and drops its
            // watch.
            Say("bye");
            DestroyWindow();
            return;
        }
        Say("error unknown " + line);
    }

    void Say(const std::string& line) {
        if (!script) return;
        std::printf("%s\n", line.c_str());
        // Output to a pipe is held back in blocks, so without the flush a script waiting for its
        // reply would hang.
        std::fflush(stdout);
    }

protected:
    // The header comes first in each of the larger structures, so its code decides which one
    // lParam is cast to. A result of 0 stands unless a branch changes it.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        *result = 0;
        std::string said;
        if (header->code == LVN_ITEMCHANGED) {
            auto* change = reinterpret_cast<NMLISTVIEW*>(header);
            said = std::string(header->idFrom == kFilesId ? "list " : "glyph ") + std::to_string(change->iItem) + " " +
                   States(change->uOldState) + ">" + States(change->uNewState);
            // The glyph list acts when an item becomes selected and focused.
            bool picked = (change->uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED);
            // Both bits have to be set in the new state. A change that leaves an item with focus
            // only is printed but does not touch the status line.
            if (picked) {
                CListCtrl& list = header->idFrom == kFilesId ? files : glyphList;
                // Gives "File: market.tif" for row 2 of the report and "Glyph Symbols 3" for item
                // 3 of the icon view.
                status.SetWindowText((header->idFrom == kFilesId ? "File: " : "Glyph ") +
                                     list.GetItemText(change->iItem, 0) +
                                     (header->idFrom == kFilesId ? "" : " " + std::to_string(change->iItem)));
            }
        } else if (header->code == TVN_ITEMEXPANDING) {
            auto* view = reinterpret_cast<NMTREEVIEW*>(header);
            said = std::string(view->action == TVE_EXPAND ? "folder expanding " : "folder collapsing ") +
                   folders.GetItemText(view->itemNew.hItem);
            // This notification comes before the folder opens, so children added now are there
            // when it does.
            if (view->action == TVE_EXPAND) Fill(view->itemNew.hItem);
        } else if (header->code == TVN_SELCHANGED) {
            auto* view = reinterpret_cast<NMTREEVIEW*>(header);
            said = "folder selected " + folders.GetItemText(view->itemNew.hItem);
            status.SetWindowText("Folder: " + Path(view->itemNew.hItem));
        } else if (header->code == TVN_ENDLABELEDIT) {
            auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
            // Null text means that the edit was cancelled. The result accepts the new name only
            // when it is not empty; an empty one is reported but refused.
            said =
                std::string("folder renamed ") + (info->item.pszText != nullptr ? info->item.pszText : "(cancelled)");
            *result = info->item.pszText != nullptr && *info->item.pszText != '\0';
        }
        if (!said.empty()) Say(said);
        return TRUE;
    }

private:
    HTREEITEM AddFolder(const char* name, HTREEITEM under) {
        TVINSERTSTRUCT insert;
        insert.hParent = under;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        // The structure wants a writable pointer although the names are string literals, so
        // nothing may write through it.
        insert.item.pszText = const_cast<char*>(name);
        insert.item.iImage = 0;
        insert.item.iSelectedImage = 1;
        // Every folder of this made-up disk may hold more, until it is opened.
        insert.item.cChildren = 1;
        return folders.InsertItem(&insert);
    }
    // Filled when first opened: the made-up folders under each name.
    void Fill(HTREEITEM item) {
        // Children already there mean that the folder was filled before; filling it again would
        // double them.
        if (folders.GetChildItem(item) != nullptr) return;
        std::string name = folders.GetItemText(item);
        std::vector<const char*> kids;
        // The current name decides: a four-character name starting with 2, such as 2026, gets the
        // year's folders, and Music gets none.
        if (name == "Desktop") kids = {"Documents", "Pictures", "Music", "Downloads"};
        else if (name == "Pictures") kids = {"2024", "2025", "2026", "Wallpapers"};
        else if (name.size() == 4 && name[0] == '2') kids = {"January", "February", "Holidays"};
        for (const char* k : kids) AddFolder(k, item);
        if (kids.empty()) {
            // Nothing inside: the button goes.
            TVITEM none;
            none.mask = TVIF_CHILDREN;
            none.hItem = item;
            none.cChildren = 0;
            folders.SetItem(&none);
        }
    }
    HTREEITEM Find(HTREEITEM under, const std::string& text) {
        if (under == nullptr) return nullptr;
        // Children do not exist until their folder is first opened, so it is expanded before the
        // search and stays open even when nothing matches. Only direct children are compared.
        folders.Expand(under, TVE_EXPAND);
        for (HTREEITEM k = folders.GetChildItem(under); k != nullptr; k = folders.GetNextSiblingItem(k))
            if (folders.GetItemText(k) == text) return k;
        return nullptr;
    }
    HTREEITEM FindShown(const std::string& text) {
        // Goes down the rows of opened folders from the top. With two years open, "January" finds
        // the upper one.
        for (HTREEITEM k = folders.GetRootItem(); k != nullptr; k = folders.GetNextItem(k, TVGN_NEXTVISIBLE))
            if (folders.GetItemText(k) == text) return k;
        return nullptr;
    }
    std::string Path(HTREEITEM item) {
        std::string path;
        // Climbs to the root and puts each name in front: "2026", then "Pictures / 2026", then
        // "Desktop / Pictures / 2026".
        for (HTREEITEM k = item; k != nullptr; k = folders.GetParentItem(k))
            path = folders.GetItemText(k) + (path.empty() ? "" : " / " + path);
        return path;
    }

    // Declared before the controls that use them, so they are destroyed after those controls.
    CImageList smallIcons, glyphs, folderIcons;
    CListCtrl files, glyphList;
    CTreeCtrl folders;
    CStatic status;
};

ListsPage s_page;

// Script lines arrive on standard input, one command a line.
gboolean OnInput(GIOChannel* channel, GIOCondition, gpointer) {
    gchar* line = nullptr;
    gsize length = 0;
    GIOStatus read = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    // The end of input closes the page like a quit, so a script that stops early does not leave
    // the demo running.
    if (read != G_IO_STATUS_NORMAL) {
        g_free(line);
        if (s_page.GetSafeHwnd() != nullptr) s_page.DestroyWindow();
        return G_SOURCE_REMOVE;
    }
    std::string text(line, length);
    g_free(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    s_page.Answer(text);
    return s_page.GetSafeHwnd() != nullptr ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace

CWnd* MakeListsPage(bool script) {
    s_page.script = script;
    if (!s_page.Make()) return nullptr;
    if (script) {
        GIOChannel* in = g_io_channel_unix_new(0);
        g_io_add_watch(in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnInput, nullptr);
        // The watch holds its own reference, so the channel lives until OnInput removes it.
        g_io_channel_unref(in);
        // Ready once on the screen, with the X window for the input to aim at.
        g_timeout_add(
            50,
            +[](gpointer) -> gboolean {
                GdkWindow* w = s_page.GetWidget() != nullptr ? gtk_widget_get_window(s_page.GetWidget()) : nullptr;
                // Looks again every 50 ms until the window is on the screen. Scripts wait for
                // "ready" and its window number before they send input.
                if (w == nullptr || !gdk_window_is_viewable(w)) return G_SOURCE_CONTINUE;
                gdk_display_sync(gdk_window_get_display(w));
                s_page.Say("ready " + std::to_string(GDK_WINDOW_XID(w)));
                return G_SOURCE_REMOVE;
            },
            nullptr);
    }
    return &s_page;
}
