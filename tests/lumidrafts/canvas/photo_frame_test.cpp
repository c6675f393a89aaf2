#include "lumidrafts/canvas/photo_frame.h"

#include <gtest/gtest.h>

TEST(PhotoFrame, NewFrameIsEmpty) {
    CPhotoFrame frame;
    EXPECT_EQ(frame.GetState(), CPhotoFrame::kNew);
}
