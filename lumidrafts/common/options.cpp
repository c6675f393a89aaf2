#include "lumidrafts/common/options.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/system_info.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#ifndef LUMIDRAFTS_UPDATE_URL
#define LUMIDRAFTS_UPDATE_URL "https://update.lumidrafts.example.invalid/"
#endif

namespace {

COptions* g_options = nullptr;

// Typed reading and writing of one field; the overload is picked by the field's kind.
struct String {};
struct Int {};
struct Int64 {};
struct Real {};
struct Switch {};
struct Colour {};
struct Rect {};
struct Name {};

void Load(String, const StringVector& k, const StringVector& v, const char* key, std::string& f, const char* const*,
          int) {
    GetKeyValueString(k, v, key, f);
}
void Load(Int, const StringVector& k, const StringVector& v, const char* key, int& f, const char* const*, int) {
    GetKeyValueInt(k, v, key, f);
}
void Load(Int64, const StringVector& k, const StringVector& v, const char* key, int64_t& f, const char* const*, int) {
    std::string text;
    if (!GetKeyValueString(k, v, key, text)) return;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() && errno == 0) f = value;
}
void Load(Real, const StringVector& k, const StringVector& v, const char* key, float& f, const char* const*, int) {
    GetKeyValueFloat(k, v, key, f);
}
void Load(Switch, const StringVector& k, const StringVector& v, const char* key, bool& f, const char* const*, int) {
    GetKeyValueBool(k, v, key, f);
}
void Load(Colour, const StringVector& k, const StringVector& v, const char* key, COLORREF& f, const char* const*, int) {
    GetKeyValueColour(k, v, key, f);
}
void Load(Rect, const StringVector& k, const StringVector& v, const char* key, RECT& f, const char* const*, int) {
    GetKeyValueRect(k, v, key, f);
}
void Load(Name, const StringVector& k, const StringVector& v, const char* key, int& f, const char* const* names,
          int count) {
    GetKeyValueEnum(k, v, key, names, count, f);
}

void Save(String, StringVector& k, StringVector& v, const char* key, const std::string& f, const char* const*, int) {
    AddKeyValueString(k, v, key, f);
}
void Save(Int, StringVector& k, StringVector& v, const char* key, int f, const char* const*, int) {
    AddKeyValueInt(k, v, key, f);
}
void Save(Int64, StringVector& k, StringVector& v, const char* key, int64_t f, const char* const*, int) {
    AddKeyValueString(k, v, key, std::to_string(f));
}
void Save(Real, StringVector& k, StringVector& v, const char* key, float f, const char* const*, int) {
    AddKeyValueDouble(k, v, key, f);
}
void Save(Switch, StringVector& k, StringVector& v, const char* key, bool f, const char* const*, int) {
    AddKeyValueBool(k, v, key, f);
}
void Save(Colour, StringVector& k, StringVector& v, const char* key, COLORREF f, const char* const*, int) {
    AddKeyValueColour(k, v, key, f);
}
void Save(Rect, StringVector& k, StringVector& v, const char* key, const RECT& f, const char* const*, int) {
    AddKeyValueRect(k, v, key, f);
}
void Save(Name, StringVector& k, StringVector& v, const char* key, int f, const char* const* names, int count) {
    AddKeyValueEnum(k, v, key, f, names, count);
}

// Keeps a settings file that could not be read beside it, so that the save at exit does not
// silently replace it with defaults.
void KeepDamagedFile(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
    std::string bytes;
    if (ReadWholeFile(path, bytes)) WriteFileReplacing(path + ".bad", bytes);
}

}  // namespace

std::string GetUpdateServiceUrl() { return LUMIDRAFTS_UPDATE_URL; }

COptions* COptions::GetInstance(bool create) {
    if (!g_options && create) Create();
    return g_options;
}

COptions* COptions::Create() {
    if (g_options) return nullptr;
    COptions* options = new COptions();
    options->LoadConfig();
    return options;
}

COptions::COptions() : CCleanUp(kCleanUpPriority) {
    g_options = this;
    Register(this);
    std::string pictures = GetSpecialFolderPath(CSIDL_MYPICTURES);
    for (std::string* path : {&viewerPath, &singlePath, &batchPath, &pagePath, &joinPath, &composePath, &aniPath,
                              &printPath, &inwhaPath, &splitterPath, &renamePath, &rawPath, &clipartPath})
        *path = pictures;
    batchFolderLoc = splitterFolderLoc = JoinPath(pictures, "output");
    photoAddMsDefaultOn = IsWindowsAboveVersion5();
    lineCap = 3;
}

// Forgetting the instance here keeps a late lookup from reaching freed memory.
COptions::~COptions() {
    if (g_options == this) g_options = nullptr;
}

std::string COptions::GetConfigPath() {
    std::string folder = GetAppDataFolder();
    if (folder.empty()) return std::string();
    return JoinPath(folder, "lumidrafts.cfg");
}

bool COptions::LoadConfig() {
    std::string path = GetConfigPath();
    if (path.empty()) return false;
    StringVector keys, values;
    if (!ReadKeyValueFileUnquoted(path, keys, values, kMaxEntries)) {
        KeepDamagedFile(path);
        return false;
    }
#define LUMIDRAFTS_OPTION_LOAD(kind, type, field, key, def, names, count) \
    Load(kind{}, keys, values, key, field, names, count);
    LUMIDRAFTS_OPTION_KEYS(LUMIDRAFTS_OPTION_LOAD)
#undef LUMIDRAFTS_OPTION_LOAD
    // Every file stores every key, so the old default comes back as a value: it means the default.
    const std::string output = JoinPath(GetSpecialFolderPath(CSIDL_MYPICTURES), "output");
    for (std::string* folder : {&batchFolderLoc, &splitterFolderLoc})
        if (*folder == kOldFixedOutputFolder) *folder = output;
    return true;
}

bool COptions::SaveConfig() {
    std::string path = GetConfigPath();
    if (path.empty()) return false;
    StringVector keys, values;
#define LUMIDRAFTS_OPTION_SAVE(kind, type, field, key, def, names, count) \
    Save(kind{}, keys, values, key, field, names, count);
    LUMIDRAFTS_OPTION_KEYS(LUMIDRAFTS_OPTION_SAVE)
#undef LUMIDRAFTS_OPTION_SAVE
    return WriteKeyValueFile(path, keys, values);
}

std::string* COptions::FolderField(const std::string& tab) {
    const struct {
        const char* tab;
        std::string COptionsFields::*field;
    } table[] = {
        {"viewer", &COptionsFields::viewerPath},   {"single", &COptionsFields::singlePath},
        {"batch", &COptionsFields::batchPath},     {"page", &COptionsFields::pagePath},
        {"join", &COptionsFields::joinPath},       {"compose", &COptionsFields::composePath},
        {"anigif", &COptionsFields::aniPath},      {"print", &COptionsFields::printPath},
        {"inwha", &COptionsFields::inwhaPath},     {"splitter", &COptionsFields::splitterPath},
        {"rename", &COptionsFields::renamePath},   {"raw", &COptionsFields::rawPath},
        {"clipart", &COptionsFields::clipartPath},
    };
    for (const auto& row : table)
        if (tab == row.tab) return &(this->*row.field);
    return nullptr;
}

int* COptions::ThumbField(const std::string& tab) {
    const struct {
        const char* tab;
        int COptionsFields::*field;
    } table[] = {
        {"viewer", &COptionsFields::viewerThumbSize}, {"single", &COptionsFields::singleThumbSize},
        {"batch", &COptionsFields::batchThumbSize},   {"page", &COptionsFields::pageThumbSize},
        {"join", &COptionsFields::joinThumbSize},     {"compose", &COptionsFields::composeThumbSize},
        {"anigif", &COptionsFields::aniThumbSize},    {"print", &COptionsFields::printThumbSize},
        {"inwha", &COptionsFields::inwhaThumbSize},
    };
    for (const auto& row : table)
        if (tab == row.tab) return &(this->*row.field);
    return nullptr;
}

std::string COptions::GetFolderPath(const std::string& tab) const {
    const std::string* field = const_cast<COptions*>(this)->FolderField(tab);
    return field ? *field : GetSpecialFolderPath(CSIDL_MYPICTURES);
}

void COptions::SetFolderPath(const std::string& tab, const std::string& path) {
    if (std::string* field = FolderField(tab)) *field = path;
}

int COptions::GetThumbSize(const std::string& tab) const {
    const int* field = const_cast<COptions*>(this)->ThumbField(tab);
    return field ? *field : 90;
}

void COptions::SetThumbSize(const std::string& tab, int size) {
    if (int* field = ThumbField(tab)) *field = size;
}

std::string COptions::GetUpdateUrl(const std::string& query) const {
    std::string url = GetUpdateServiceUrl() + "update.php?app=lumidrafts&version=" + versionName;
    if (!query.empty()) url += "&" + query;
    return url;
}

std::string COptions::GetIntroPhotoUrl(int count) const {
    return CLangs::GetHomePageUrl() + "link/image.php?topic=intro&count=" + IntToString(count);
}

std::string COptions::GetHelpUrl(const std::string& topic) const {
    return CLangs::GetHomePageUrl() + "link/help.php?app=lumidrafts&version=" + versionName + "&topic=" + topic;
}

std::string COptions::GetLinkUrl(const std::string& topic) const {
    std::string code = CLangs::GetLanguageCode();
    if (code == "file") code = GetSystemLanguageCode();
    return CLangs::GetHomePageUrl() + "link/link.php?app=lumidrafts&version=" + versionName + "&topic=" + topic +
           "&lang=" + code;
}
