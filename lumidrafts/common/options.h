// COptions: every user setting of the photo editor and its settings file.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/option_keys.h"

#include <string>

// One field per key of the settings file, named after the key ("jpeg.quality" is jpegQuality),
// holding its default until the file is read. Enumerations hold the index into their name list.
struct COptionsFields {
#define LUMIDRAFTS_OPTION_FIELD(kind, type, field, key, def, names, count) type field = def;
    LUMIDRAFTS_OPTION_KEYS(LUMIDRAFTS_OPTION_FIELD)
#undef LUMIDRAFTS_OPTION_FIELD
};

// Every user setting of the photo editor, kept in "lumidrafts.cfg" in the user data folder. Built
// with defaults on first use, filled from the file, changed in memory by the program and written
// back when it ends. Deleted by the clean-up registry.
class COptions : public CCleanUp, public COptionsFields {
public:
    static constexpr int kCleanUpPriority = 2;
    static constexpr int kMaxEntries = 512;

    // The settings, or null while none exist and create is false.
    static COptions* GetInstance(bool create);
    // Builds the settings once with their defaults, then reads the file; null when they exist.
    static COptions* Create();

    // JoinPath(GetAppDataFolder(), "lumidrafts.cfg"); empty when there is no data folder.
    static std::string GetConfigPath();

    // Reads the file and applies every key it names. A file that cannot be read as a whole
    // changes nothing; one that exists but is damaged is first copied to "lumidrafts.cfg.bad"
    // so that the next save does not destroy it.
    bool LoadConfig();
    // Writes every key in table order; an enumeration outside its list is left out.
    bool SaveConfig();

    // Folders and thumbnail sizes of the tabs by tab name ("viewer", "single", "anigif", ...).
    std::string GetFolderPath(const std::string& tab) const;
    void SetFolderPath(const std::string& tab, const std::string& path);
    int GetThumbSize(const std::string& tab) const;
    void SetThumbSize(const std::string& tab, int size);

    std::string GetViewerPath() const { return viewerPath; }
    std::string GetSinglePath() const { return singlePath; }
    std::string GetPagePath() const { return pagePath; }
    std::string GetComposePath() const { return composePath; }
    std::string GetPrintPath() const { return printPath; }
    std::string GetInwhaPath() const { return inwhaPath; }
    std::string GetSplitterPath() const { return splitterPath; }
    std::string GetRenamePath() const { return renamePath; }
    std::string GetRawPath() const { return rawPath; }

    // Addresses of the program's web services.
    std::string GetUpdateUrl(const std::string& query) const;
    std::string GetIntroPhotoUrl(int count) const;
    std::string GetHelpUrl(const std::string& topic) const;
    std::string GetLinkUrl(const std::string& topic) const;
    std::string GetOrbellineMacLink() const { return GetLinkUrl("orbelline.mac"); }
    std::string GetPollavinMacLink() const { return GetLinkUrl("pollavin.mac"); }
    std::string GetImbrelloAndroidLink() const { return GetLinkUrl("imbrello.android"); }
    std::string GetTessaroyIosLink() const { return GetLinkUrl("tessaroy.ios"); }
    std::string GetTessaroyAndroidLink() const { return GetLinkUrl("tessaroy.android"); }
    std::string GetQuemossAndroidLink() const { return GetLinkUrl("quemoss.android"); }
    std::string GetDravoniAndroidLink() const { return GetLinkUrl("dravoni.android"); }
    std::string GetHalvistraIosLink() const { return GetLinkUrl("halvistra.ios"); }
    std::string GetHalvistraAndroidLink() const { return GetLinkUrl("halvistra.android"); }
    std::string GetWhoLink() const { return GetLinkUrl("who"); }
    std::string GetInwhaLink() const { return GetLinkUrl("inwha"); }
    std::string GetPpinwhaLink() const { return GetLinkUrl("ppinwha"); }
    std::string GetTrguideLink() const { return GetLinkUrl("trguide"); }

private:
    COptions();
    ~COptions() override;

    std::string* FolderField(const std::string& tab);
    int* ThumbField(const std::string& tab);
};

// The base address of the update service (a build setting).
std::string GetUpdateServiceUrl();
