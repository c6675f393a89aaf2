version = 1.0
title = Soft oval
frame_file = soft-oval.png
frame_type = transparent_resize
