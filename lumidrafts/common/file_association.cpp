/*
 * Registers the program as the handler of image file types and tells whether it already is. The
 * dialog's OK goes through WriteCheckedAssociations, which has one record write the registry keys
 * of every extension in a checked box and then sets the desktop default for the box's MIME type.
 * IsFileTypeAssociated reads back the ProgID stored under the extension, and the boxes take their
 * starting state from that. AssociationBoxes, the state array and the checked array belong
 * together by index.
 */
#include "lumidrafts/common/file_association.h"

#include "lumidrafts/common/string_format.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

bool WriteRegistryString(HKEY root, const std::string& subKey, const char* valueName, const std::string& text) {
    if (root == nullptr || subKey.empty() || valueName == nullptr) return false;
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return false;
    // The length includes the closing NUL, as REG_SZ data should.
    LONG set = RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return set == ERROR_SUCCESS;
}

bool ReadRegistryString(const std::string& subKey, const char* valueName, HKEY root, std::string& text) {
    CRegistry registry;
    if (!registry.Open(subKey.c_str(), root, KEY_QUERY_VALUE)) return false;
    // The entry belongs to the local registry object, so its text is copied out before that object
    // goes away. On failure text keeps its old value.
    CRegEntry& entry = registry[valueName != nullptr ? valueName : ""];
    if (!entry.IsString()) return false;
    text = entry.GetString();
    return true;
}

bool FileTypeAssociation::WriteExtensionKeys() {
    if (m_extension.empty()) return false;
    const std::string key = "." + m_extension;
    // The results of the single writes are dropped: true means that there was an extension to
    // write for, not that the keys were stored.
    WriteRegistryString(HKEY_CLASSES_ROOT, key, "", m_progId);
    if (!m_openCommand.empty())
        WriteRegistryString(HKEY_CLASSES_ROOT, key + "\\shell\\open\\command", "", m_openCommand);
    WriteRegistryString(HKEY_CURRENT_USER, "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" + key,
                        "ProgID", m_progId);
    return true;
}

bool FileTypeAssociation::WriteProgIdKeys() {
    if (m_progId.empty()) return false;
    WriteRegistryString(HKEY_CLASSES_ROOT, m_progId, "", m_description);
    if (!m_defaultIcon.empty()) WriteRegistryString(HKEY_CLASSES_ROOT, m_progId + "\\DefaultIcon", "", m_defaultIcon);
    if (!m_openCommand.empty())
        WriteRegistryString(HKEY_CLASSES_ROOT, m_progId + "\\shell\\open\\command", "", m_openCommand);
    return true;
}

void FileTypeAssociation::Register(const std::string& extension, const std::string& programPath,
                                   const std::string& progIdPrefix, int iconPosition) {
    m_extension = extension;
    // With the program /opt/app, extension jpg, prefix Lumidrafts and icon 1 the record holds
    // "/opt/app" "%1", Lumidrafts.jpg and /opt/app,1. The quotes keep a path with blanks together
    // as one argument. All fields but the description are set again on each call, so a reused
    // record carries nothing over from the previous extension.
    m_openCommand = "\"" + programPath + "\" \"%1\"";
    m_progId = progIdPrefix + "." + extension;
    m_defaultIcon = programPath + "," + IntToString(iconPosition);
    WriteExtensionKeys();
    WriteProgIdKeys();
}

bool IsFileTypeAssociated(const std::string& extension, const std::string& progIdPrefix) {
    std::string value;
    if (!ReadRegistryString("." + extension, "", HKEY_CLASSES_ROOT, value)) return false;
    return value == progIdPrefix + "." + extension;
}

void NotifyAssociationChanged() {}

const std::array<AssociationBox, 4>& AssociationBoxes() {
    // Moving a row changes which box an index means to callers. Each row needs at least one
    // extension, because the start state reads the first.
    static const std::array<AssociationBox, 4> boxes = {{
        {1994, ".jpg .jpe .jpeg", {"jpg", "jpe", "jpeg"}, 1, "image/jpeg"},
        {1995, ".png", {"png"}, 2, "image/png"},
        {1996, ".gif", {"gif"}, 3, "image/gif"},
        {1997, ".bmp", {"bmp"}, 4, "image/bmp"},
    }};
    return boxes;
}

std::array<AssociationBoxState, 4> AssociationBoxStatesAtStart() {
    std::array<AssociationBoxState, 4> states;
    for (size_t i = 0; i < states.size(); ++i) {
        // The JPEG box asks for its first extension only.
        bool associated = IsFileTypeAssociated(AssociationBoxes()[i].extensions.front(), kProgIdPrefix);
        states[i].checked = associated;
        states[i].enabled = !associated;
    }
    return states;
}

namespace {

class GioAssociationDesktop : public AssociationDesktop {
public:
    void SetDefaultFor(const char* mimeType) override {
        GDesktopAppInfo* entry = g_desktop_app_info_new(kDesktopEntryId);
        // Null when no such desktop entry is installed; the system default then stays as it is.
        if (entry == nullptr) return;
        // No error is collected, so a failure here goes unreported. The entry is a reference of
        // our own and is released below.
        g_app_info_set_as_default_for_type(G_APP_INFO(entry), mimeType, nullptr);
        g_object_unref(entry);
    }
    void NotifyChanged() override { NotifyAssociationChanged(); }
};

}  // namespace

AssociationDesktop& SystemAssociationDesktop() {
    static GioAssociationDesktop desktop;
    return desktop;
}

bool WriteCheckedAssociations(const std::array<bool, 4>& checked, const std::string& programPath,
                              AssociationDesktop& desktop) {
    FileTypeAssociation association;
    bool any = false;
    for (size_t i = 0; i < checked.size(); ++i) {
        if (!checked[i]) continue;
        any = true;
        const AssociationBox& box = AssociationBoxes()[i];
        // The JPEG box registers three extensions with one icon position, but sets its MIME type
        // only once.
        for (const std::string& extension : box.extensions)
            association.Register(extension, programPath, kProgIdPrefix, box.iconPosition);
        desktop.SetDefaultFor(box.mimeType);
    }
    if (any) desktop.NotifyChanged();
    return any;
}
