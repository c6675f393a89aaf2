version = 1.0
title = Wood
frame_file = wood.png
frame_type = opaque
frame_corner = 36 36 36 36
frame_blank = 36 36 36 36
frame_border = stretch
