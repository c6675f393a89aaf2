version = 1.0
title = Wood
frame_file = f.png
frame_type = opaque
frame_corner = 4 3 4 3
frame_blank = 2 2 2 2
frame_border = tile
