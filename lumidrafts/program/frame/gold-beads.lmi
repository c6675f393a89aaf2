version = 1.0
title = Gold beads
frame_file = gold-beads.png
frame_type = opaque
frame_corner = 32 32 32 32
frame_blank = 32 32 32 32
frame_border = tile
