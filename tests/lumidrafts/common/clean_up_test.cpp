/*
 * Exercises a process-wide registry of heap objects that one static call empties. The helper
 * classes register themselves and log a name to a shared vector from their destructors, so the
 * vector shows the order of deletion. The fixture drains the registry before and after a test,
 * because its content would otherwise carry over to the next one.
 */
#include "lumidrafts/common/clean_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_deleted;

class Named : public CCleanUp {
public:
    Named(const char* name, int priority) : CCleanUp(priority), m_name(name) { Register(this); }
    ~Named() override { g_deleted.push_back(m_name); }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

// Registers a further object while it is being deleted.
class Spawner : public CCleanUp {
public:
    Spawner() : CCleanUp(3) { Register(this); }
    ~Spawner() override {
        g_deleted.push_back("spawner");
        // Joins the registry while DeleteAll is still looping. Its priority 5 puts it behind
        // "first" with priority 2, so it has to be deleted next.
        new Named("late", 5);
    }
};

int g_calls = 0;
void CountCall() { ++g_calls; }

class CleanUpRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // Destructors run here may append to g_deleted, so the clear has to come second.
        CCleanUp::DeleteAll();
        g_deleted.clear();
    }
    void TearDown() override { CCleanUp::DeleteAll(); }
};

}  // namespace

TEST_F(CleanUpRegistry, OrdersByPriorityThenRegistrationAndDeletesLastFirst) {
    Named* a = new Named("A", 3);
    Named* b = new Named("B", 2);
    Named* c = new Named("C", 3);
    Named* d = new Named("D", 4);
    // Ascending priority, ties in order of registration: B (2), A (3), C (3), D (4). Deleting from
    // the back then gives D, C, A, B.
    EXPECT_EQ(CCleanUp::GetList(), (std::vector<CCleanUp*>{b, a, c, d}));
    CCleanUp::DeleteAll();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"D", "C", "A", "B"}));
    EXPECT_TRUE(CCleanUp::GetList().empty());
}

TEST_F(CleanUpRegistry, EmptyRegistryReturnsAtOnce) {
    CCleanUp::DeleteAll();
    EXPECT_TRUE(g_deleted.empty());
}

TEST_F(CleanUpRegistry, ObjectRegisteredDuringDeletionIsDeletedInSameLoop) {
    new Named("first", 2);
    new Spawner();
    CCleanUp::DeleteAll();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"spawner", "late", "first"}));
}

TEST_F(CleanUpRegistry, FunctionEntryRunsOnceAndFreesItself) {
    g_calls = 0;
    new CCleanUpFunctionAutoDelete(4, CountCall);
    EXPECT_EQ(CCleanUp::GetList().size(), 1u);
    CCleanUp::DeleteAll();
    // The second call would raise the count to 2 if the entry had stayed in the list.
    CCleanUp::DeleteAll();
    EXPECT_EQ(g_calls, 1);
}
