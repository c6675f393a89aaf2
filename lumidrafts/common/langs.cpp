#include "lumidrafts/common/langs.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"

#ifndef LUMIDRAFTS_WEB_SITE_URL
#define LUMIDRAFTS_WEB_SITE_URL "https://lumidrafts.example.invalid/"
#endif

namespace {

CLangs* g_langs = nullptr;

// The codes of the built-in tables other than English and Korean.
const char* const kBuiltInCodes[] = {"cn", "tw", "de", "nl", "es", "mx", "fr", "jp", "ru", "pl",   "it",  "br",
                                     "ts", "hu", "tr", "ca", "sk", "cs", "no", "bg", "uk", "gr",   "se",  "ee",
                                     "dk", "ro", "pt", "he", "gl", "fi", "id", "cb", "ar", "srla", "srcy"};

// Pool keys filled from language keys; pairs with one name are the same key in both.
const char* const kPoolKeys[][2] = {
    {"shortcut.mydocuments", "mydocuments"},
    {"shortcut.desktop", "desktop"},
    {"folderlist.menunew", "folder.new"},
    {"folderlist.menudelete", "folder.delete"},
    {"folderlist.menurename", "rename.title"},
    {"folderlist.menurefresh", "refresh"},
    {"menu.edit", "editor.title"},
    {"menu.fullscreen", "fullscreen.title"},
    {"menu.slideshow", "slideshow.title"},
    {"menu.copy", "copytoclipboard"},
    {"menu.wallpaper", "wallpaper.title"},
    {"menu.wallpaperpaperfull", "wallpaper.paperfull"},
    {"menu.wallpapercenter", "wallpaper.center"},
    {"menu.wallpapertile", "wallpaper.tile"},
    {"menu.wallpaperstretch", "wallpaper.stretch"},
    {"menu.rotateright", "losslessrotate.right"},
    {"menu.rotateleft", "losslessrotate.left"},
    {"menu.rotate180", "losslessrotate.180"},
    {"menu.mirror", "losslessrotate.mirror"},
    {"menu.flip", "losslessrotate.flip"},
    {"menu.delete", "photo.delete"},
    {"menu.exifdelete", "exif.delete"},
    {"menu.rename", "rename.title"},
    {"query.exifdelete", "exif.querydelete"},
    {"query.wallpaper", "wallpaper.query"},
    {"rotatefail", "rotate.fail"},
    {"exifdeletefail", "exif.deletefail"},
    {"exifdeletesuccess", "exif.deletesuccess"},
    {"slideshow.title", "slideshow.title"},
    {"slideshow.menuclose", "close"},
    {"slideshow.menuprevious", "prevphoto"},
    {"slideshow.menunext", "nextphoto"},
    {"slideshow.menuzoomin", "zoom.zoomin"},
    {"slideshow.menuzoomout", "zoom.zoomout"},
    {"slideshow.menuzoomoriginal", "slideshow.menuzoomoriginal"},
    {"slideshow.menuedit", "editor.title"},
    {"slideshow.menudelete", "photo.delete"},
    {"slideshow.menustretch", "fill.stretch"},
    {"slideshow.menupaperfull", "fill.paperfull"},
    {"slideshow.menuimagefull", "fill.imagefull"},
    {"slideshow.menuimagefullfine", "fill.imagefullfine"},
    {"slideshow.menurotateright", "rotate.right"},
    {"slideshow.menurotateleft", "rotate.left"},
    {"slideshow.menuautolevel", "filter.autolevel"},
    {"slideshow.menublighten", "filter.brighten"},
    {"slideshow.menudarken", "filter.darken"},
    {"slideshow.menurestore", "slideshow.menurestore"},
    {"slideshow.menupause", "slideshow.menupause"},
    {"slideshow.menurestart", "slideshow.menurestart"},
    {"slideshow.menuduration", "slideshow.menuduration"},
    {"slideshow.menusec", "slideshow.menusec"},
    {"slideshow.menunoeffect", "slideshow.menunoeffect"},
    {"slideshow.menuoverlap", "slideshow.menuoverlap"},
    {"slideshow.menuoverlapslow", "slideshow.menuoverlapslow"},
    {"slideshow.menubgmopen", "slideshow.menubgmopen"},
    {"slideshow.menubgmplay", "slideshow.menubgmplay"},
    {"slideshow.menubgmpause", "slideshow.menubgmpause"},
    {"slideshow.menubgmstop", "slideshow.menubgmstop"},
    {"slideshow.menubgmautoplay", "slideshow.menubgmautoplay"},
    {"slideshow.menucolor", "slideshow.menucolor"},
    {"slideshow.menutitle", "slideshow.menutitle"},
    {"slideshow.menuexif", "slideshow.menuexif"},
    {"slideshow.menuwallpaper", "wallpaper.title"},
    {"slideshow.querywallpaper", "wallpaper.query"},
    {"photoedit.menuhide", "object.hide"},
    {"photoedit.menuprop", "object.properties"},
    {"photoedit.menuanchor", "object.anchor"},
    {"photoedit.menutopleft", "align.topleft"},
    {"photoedit.menutop", "align.top"},
    {"photoedit.menutopright", "align.topright"},
    {"photoedit.menuleft", "align.left"},
    {"photoedit.menucenter", "align.center"},
    {"photoedit.menuright", "align.right"},
    {"photoedit.menubottomleft", "align.bottomleft"},
    {"photoedit.menubottom", "align.bottom"},
    {"photoedit.menubottomright", "align.bottomright"},
    {"photoedit.menudelete", "delete"},
    {"photoedit.menufront", "object.front"},
    {"photoedit.menuback", "object.back"},
    {"photoedit.menurotate", "object.rotatedegree"},
    {"photoedit.menumirror", "rotate.mirror"},
    {"exif.make", "exif.make"},
    {"exif.model", "exif.model"},
    {"exif.datetime", "exif.datetime"},
    {"exif.software", "exif.software"},
    {"exif.artist", "exif.artist"},
    {"exif.copyright", "exif.copyright"},
    {"exif.editor", "exif.editor"},
    {"exif.resolution", "exif.resolution"},
    {"exif.orientation", "exif.orientation"},
    {"exif.flash", "exif.flash"},
    {"exif.focallength", "exif.focallength"},
    {"exif.digitalzoom", "exif.digitalzoom"},
    {"exif.ccdwidth", "exif.ccdwidth"},
    {"exif.exposuretime", "exif.exposuretime"},
    {"exif.aperturefnumber", "exif.aperturefnumber"},
    {"exif.isoequiv", "exif.isoequiv"},
    {"exif.exposurebias", "exif.exposurebias"},
    {"exif.whitebalance", "exif.whitebalance"},
    {"exif.lightsource", "exif.lightsource"},
    {"exif.meteringmode", "exif.meteringmode"},
    {"exif.exposure", "exif.exposure"},
    {"exif.exposuremode", "exif.exposuremode"},
    {"exif.description", "exif.description"},
    {"exif.comment", "exif.comment"},
    {"frame.none", "frame.empty"},
};

const char* const kDisplayNameKeys[][2] = {
    {"en", "language.english"},
    {"ko", "language.korean"},
    {"cn", "language.chinese"},
    {"tw", "language.traditional_chinese"},
    {"de", "language.german"},
    {"nl", "language.dutch"},
    {"es", "language.spanish"},
    {"mx", "language.spanishmx"},
    {"fr", "language.french"},
    {"jp", "language.japanese"},
    {"ru", "language.russian"},
    {"pl", "language.polish"},
    {"it", "language.italian"},
    {"br", "language.portugesebr"},
    {"ts", "language.thai"},
    {"hu", "language.hungarian"},
    {"tr", "language.turkish"},
    {"ca", "language.catalan"},
    {"sk", "language.slovak"},
    {"cs", "language.czech"},
    {"no", "language.norwegian"},
    {"bg", "language.bulgarian"},
    {"uk", "language.ukrainian"},
    {"gr", "language.greek"},
    {"se", "language.swedish"},
    {"ee", "language.estonian"},
    {"dk", "language.danish"},
    {"ro", "language.romanian"},
    {"pt", "language.portugesept"},
    {"he", "language.hebrew"},
    {"gl", "language.galician"},
    {"fi", "language.finnish"},
    {"id", "language.indonesian"},
    {"cb", "language.spanishcb"},
    {"ar", "language.arabic"},
    {"srla", "language.serbianlatin"},
    {"srcy", "language.serbiancyrillic"},
};

}  // namespace

std::string GetLanguageFilePath() { return JoinPath(GetModuleFolder(), "lang_3_7.txt"); }

bool LanguageFileExists() { return FileExists(GetLanguageFilePath()); }

CLangs* CLangs::GetInstance(bool create) {
    if (!g_langs && create) Create();
    return g_langs;
}

CLangs* CLangs::Create() {
    if (g_langs) return nullptr;
    return new CLangs();
}

CLangs::CLangs() : CCleanUp(kCleanUpPriority) {
    g_langs = this;
    Register(this);
    std::string code = GetLanguageCode();
    ReadKeyValueMap("IDR_LANG_EN", m_table, kMaxEntries);
    m_korean = code == "ko";
    if (m_korean) {
        ReadKeyValueMap("IDR_LANG_KO", m_table, kMaxEntries);
    } else if (code == "file") {
        ReadKeyValueMap(GetLanguageFilePath(), m_table, kMaxEntries);
    } else {
        for (const char* builtIn : kBuiltInCodes) {
            if (code == builtIn) {
                ReadKeyValueMap("IDR_LANG_" + ToUpper(code), m_table, kMaxEntries);
                break;
            }
        }
    }
    FillMessagePool();
}

// Forgetting the instance here keeps a late lookup from reaching freed memory.
CLangs::~CLangs() {
    if (g_langs == this) g_langs = nullptr;
}

void CLangs::FillMessagePool() const {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    for (const auto& pair : kPoolKeys) pool->SetText(pair[0], GetText(pair[1]));
}

std::string CLangs::GetText(const std::string& key) const {
    auto it = m_table.find(key);
    if (it == m_table.end()) return "<" + key + "-unknown>";
    return ReplaceAll(ReplaceAll(it->second, "\\n", "\n"), "\\t", "\t");
}

std::string CLangs::ExpandText(const std::string& t) const {
    std::string result;
    size_t start = 0;
    size_t p = t.find('{');
    for (;;) {
        if (p == std::string::npos || t.size() < p + 3) {
            result.append(t, start, std::string::npos);
            return result;
        }
        result.append(t, start, p - start);
        size_t next = t.find_first_of("{}", p + 1);
        if (next == std::string::npos) {
            result.append(t, p, std::string::npos);
            return result;
        }
        size_t cont;
        if (t[next] == '{') {
            result.append(t, p, next - p);
            cont = next;
        } else {
            result += GetText(t.substr(p + 1, next - p - 1));
            cont = next + 1;
        }
        start = cont;
        p = t.find('{', cont);
    }
}

std::string CLangs::GetProductTitle() const { return GetText("lumidrafts") + " v3.7"; }

std::string CLangs::GetLanguageDisplayName() const {
    std::string code = GetSystemLanguageCode();
    for (const auto& pair : kDisplayNameKeys)
        if (code == pair[0]) return GetText(pair[1]);
    return std::string();
}

std::string CLangs::GetLanguageCode() {
    COptions* options = COptions::GetInstance(true);
    std::string stored = options ? options->languageLang : std::string();
    std::string system = GetSystemLanguageCode();
    if (stored == "file") return LanguageFileExists() ? "file" : system;
    if (stored == "en" || stored == system) return stored;
    return LanguageFileExists() ? "file" : system;
}

std::string CLangs::GetFormatText(const std::string& key, const char* builtIn) const {
    return CheckedFormat(GetText(key), builtIn);
}

std::string CLangs::GetHomePageUrl() { return LUMIDRAFTS_WEB_SITE_URL; }

std::string CLangs::GetCopyrightText() { return "Copyright (C) The Lumidrafts developers. All rights reserved."; }

std::string LangText(const std::string& key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : key;
}

std::string LangFormat(const std::string& key, const char* builtIn) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetFormatText(key, builtIn) : std::string(builtIn);
}
