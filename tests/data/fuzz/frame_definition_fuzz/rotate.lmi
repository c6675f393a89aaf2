version = 1.0
title = {en}Spin
frame_file = f.png
frame_type = transparent_resize
frame_rotate = cc
