// File-type associations: the record of one association, its registry writes and the one read,
// and the rules of the association dialog's four boxes (JPEG, PNG, GIF, BMP).
#pragma once

#include "lumidrafts/platform/registry.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// Stores the text as the named string value of the subkey, made when missing. False (nothing
// written) for a null root, an empty subkey or a null value name; "" is the unnamed value.
bool WriteRegistryString(HKEY root, const std::string& subKey, const char* valueName, const std::string& text);
// True and the text set when the key opens for reading and the string value exists.
bool ReadRegistryString(const std::string& subKey, const char* valueName, HKEY root, std::string& text);

// One association being written; the dialog reuses one record for every extension.
struct FileTypeAssociation {
    std::string m_extension;    // without the dot
    std::string m_openCommand;  // "path" "%1"
    std::string m_progId;       // prefix.extension
    std::string m_description;  // never filled: written as ""
    std::string m_defaultIcon;  // path,icon position

    // The extension's keys; false without writing when the extension is empty.
    bool WriteExtensionKeys();
    // The ProgID's keys; false without writing when the ProgID is empty.
    bool WriteProgIdKeys();
    // Fills the record and writes both halves, whatever each write reports.
    void Register(const std::string& extension, const std::string& programPath, const std::string& progIdPrefix,
                  int iconPosition);
};

inline constexpr const char* kProgIdPrefix = "Lumidrafts";

// Whether the extension's key names prefix.extension, byte for byte.
bool IsFileTypeAssociated(const std::string& extension, const std::string& progIdPrefix);
// Tells the desktop that associations changed. Its menus read the default applications file
// again by themselves, so there is nothing to send here.
void NotifyAssociationChanged();

// The dialog's check boxes, in their order.
struct AssociationBox {
    int id;
    const char* label;
    std::vector<std::string> extensions;  // written in this order
    int iconPosition;
    const char* mimeType;  // the desktop's name of the file kind
};
const std::array<AssociationBox, 4>& AssociationBoxes();

struct AssociationBoxState {
    bool checked = false;
    bool enabled = true;
};
// At the dialog's start: a box whose first extension is associated is checked and disabled.
std::array<AssociationBoxState, 4> AssociationBoxStatesAtStart();

// What the dialog's OK changes outside the registry store.
class AssociationDesktop {
public:
    virtual ~AssociationDesktop() = default;
    // Makes the program's desktop entry the default for the file kind, when one is installed.
    virtual void SetDefaultFor(const char* mimeType) = 0;
    virtual void NotifyChanged() = 0;
};
// The desktop over GIO: the per-user default applications file ($XDG_CONFIG_HOME/mimeapps.list)
// names the program's entry, and only when "lumidrafts.desktop" is installed.
AssociationDesktop& SystemAssociationDesktop();
inline constexpr const char* kDesktopEntryId = "lumidrafts.desktop";

// The dialog's OK: registers every extension of each checked box (a checked and disabled box
// is written again) and tells the desktop once after all writes; nothing is ever removed.
// True when at least one box was checked.
bool WriteCheckedAssociations(const std::array<bool, 4>& checked, const std::string& programPath,
                              AssociationDesktop& desktop);
