version = 1.0
title = Torn paper
frame_file = torn-paper.png
frame_type = transparent
frame_corner = 32 32 32 32
frame_blank = 12 12 12 12
frame_border = tile
