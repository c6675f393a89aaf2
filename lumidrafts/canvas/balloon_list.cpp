/*
 * Builds the sorted shape list on first request and sets the default shape for new balloons.
 * GetInstance constructs the list, whose constructor publishes it through g_instance, and then
 * runs Load once. Shape indexes are positions after sorting, so they shift when definition files
 * are added or removed.
 */
#include "lumidrafts/canvas/balloon_list.h"

#include "lumidrafts/canvas/definition_files.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Set by the constructor and cleared by the destructor; it is null before the first creating call.
CBalloonList* g_instance = nullptr;

}  // namespace

std::string GetBalloonFolder() {
    const char* env = std::getenv(kBalloonFolderEnv);
    // A variable set to an empty string counts as unset.
    if (env != nullptr && *env != '\0') return env;
    return JoinPath(GetModuleFolder(), "balloon");
}

int GetNewBalloonShapeIndex() {
    CPhoObjOptions* options = CPhoObjOptions::GetInstance(true);
    return options != nullptr ? options->balloonShapeIndex : 0;
}

void SetNewBalloonShapeIndex(int index) {
    if (CPhoObjOptions* options = CPhoObjOptions::GetInstance(true)) options->balloonShapeIndex = index;
}

CBalloonList::CBalloonList() : CCleanUp(kCleanUpPriority) {
    g_instance = this;
    Register(this);
}

CBalloonList::~CBalloonList() {
    if (g_instance == this) g_instance = nullptr;
}

CBalloonList* CBalloonList::GetInstance(bool create) {
    if (g_instance != nullptr || !create) return g_instance;
    CBalloonList* list = new CBalloonList();
    list->Load();
    return list;
}

CBalloon* CBalloonList::GetAt(int index) const {
    if (m_balloons.empty()) return nullptr;
    // An out-of-range index falls back to the first shape, so an outdated index still draws
    // something.
    if (index < 0 || index >= GetCount()) index = 0;
    return m_balloons[size_t(index)].get();
}

int CBalloonList::IndexOf(const std::string& title) const {
    for (size_t i = 0; i < m_balloons.size(); ++i)
        if (m_balloons[i]->GetTitle() == title) return int(i);
    return -1;
}

void CBalloonList::Load() {
    if (!m_balloons.empty()) return;
    const std::string folder = GetBalloonFolder();
    std::vector<std::string> names = ListDefinitionFiles(folder, ".lmb");
    // The list then stays empty and the default shape index is left untouched.
    if (names.empty()) return;
    // Equal titles keep their file-name order, so a stored shape index names the same balloon
    // from one start to the next while the folder stays as it is.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto balloon = std::make_unique<CBalloon>();
        // A definition that fails to load is skipped and takes up no index.
        if (!balloon->Load(JoinPath(folder, name))) continue;
        balloon->MakeThumbnail();
        m_balloons.push_back(std::move(balloon));
    }
    // std::string compares bytes as unsigned char.
    std::stable_sort(m_balloons.begin(), m_balloons.end(),
                     [](const auto& a, const auto& b) { return a->GetTitle() < b->GetTitle(); });
    // Looked up only after sorting, since the index must be the final position. Without that title
    // the default stays as it was.
    const int hand = IndexOf("hand_01");
    if (hand >= 0) SetNewBalloonShapeIndex(hand);
}
