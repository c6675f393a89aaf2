// CBalloonList: the process-wide list of the balloon shapes that loaded from the balloon folder,
// sorted by title; a balloon object names its shape by its position here.
#pragma once

#include "lumidrafts/canvas/balloon.h"
#include "lumidrafts/common/clean_up.h"

#include <memory>
#include <string>
#include <vector>

// Names another balloon folder (tests, a portable set-up); unset, the folder beside the program.
constexpr const char* kBalloonFolderEnv = "LUMIDRAFTS_BALLOON_DIR";
// JoinPath(GetModuleFolder(), "balloon"), or the folder the environment names.
std::string GetBalloonFolder();

// The shape new balloons take, held by the new-object defaults (built in 0); the list sets it to
// the "hand_01" shape.
int GetNewBalloonShapeIndex();
void SetNewBalloonShapeIndex(int index);

class CBalloonList : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;

    // The list; with create, made and loaded on first use.
    static CBalloonList* GetInstance(bool create);
    ~CBalloonList() override;

    int GetCount() const { return int(m_balloons.size()); }
    // The first definition for an index outside the list; null only when the list is empty.
    CBalloon* GetAt(int index) const;
    // The position of the first definition of that exact title, or -1.
    int IndexOf(const std::string& title) const;

private:
    CBalloonList();
    void Load();

    std::vector<std::unique_ptr<CBalloon>> m_balloons;
};
