#include "lumidrafts/platform/mci_audio_player.h"

#include "support/temp_dir.h"
#include "tests/lumidrafts/platform/wav_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class MciAudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { CMciAudioPlayer::SetAudioSinkDescription("fakesink sync=false"); }
    void TearDown() override { CMciAudioPlayer::SetAudioSinkDescription(""); }

    // Polls until the position reaches the length; false when it does not within the deadline.
    static bool WaitForEnd(const CMciAudioPlayer& player) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (player.GetPosition() < player.GetLength()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    }

    support::temp_dir temp;
};

// Without a clock to keep pace the sink plays the tone at once, so the end comes while the
// pipeline is still on its way to playing: the moment a looping caller acts on.
TEST_F(MciAudioPlayerTest, AtTheEndThePositionStaysAtTheLengthUntilPlayedAgain) {
    const std::string wav = temp / "tone.wav";
    ASSERT_TRUE(WriteToneWav(wav, 200));
    CMciAudioPlayer player;
    ASSERT_TRUE(player.Open(wav));
    EXPECT_NEAR(double(player.GetLength()), 200.0, 20.0);
    EXPECT_LT(player.GetPosition(), player.GetLength());
    ASSERT_TRUE(player.Play());
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(WaitForEnd(player));
        int below = 0;
        for (int i = 0; i < 500; ++i) {
            if (player.GetPosition() < player.GetLength()) ++below;
            std::this_thread::yield();
        }
        ASSERT_EQ(below, 0);
        player.SeekAndPlay(0);
    }
    EXPECT_TRUE(player.Pause());
    EXPECT_TRUE(player.Close());
    EXPECT_EQ(player.GetPosition(), 0u);
}

}  // namespace
