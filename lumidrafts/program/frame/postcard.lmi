version = 1.0
title = Postcard
frame_file = postcard.png
frame_type = transparent_resize
frame_rotate = on
