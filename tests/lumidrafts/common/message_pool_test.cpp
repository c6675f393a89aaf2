#include "lumidrafts/common/message_pool.h"

#include <gtest/gtest.h>

namespace {

class MessagePool : public ::testing::Test {
protected:
    void SetUp() override { CCleanUp::DeleteAll(); }
    void TearDown() override { CCleanUp::DeleteAll(); }
};

}  // namespace

TEST_F(MessagePool, SingletonCreatedOnlyWhenAskedAndForgottenAtExit) {
    EXPECT_EQ(CMessagePool::GetInstance(false), nullptr);
    CMessagePool* pool = CMessagePool::GetInstance(true);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(CMessagePool::GetInstance(false), pool);
    EXPECT_EQ(CMessagePool::Create(), nullptr);
    CCleanUp::DeleteAll();
    EXPECT_EQ(CMessagePool::GetInstance(false), nullptr);
}

TEST_F(MessagePool, LookupAndGetText) {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    EXPECT_EQ(pool->GetText("menu.edit"), "<menu.edit>");
    EXPECT_EQ(pool->Lookup("menu.edit"), "");
    pool->SetText("k", "a\\nb\\tc");
    EXPECT_EQ(pool->GetText("k"), "a\nb\tc");
    EXPECT_EQ(pool->Lookup("k"), "a\\nb\\tc");
    pool->SetText("k", "second");
    EXPECT_EQ(pool->Lookup("k"), "second");
}
