version = 1.0
title = Lace
frame_file = lace.png
frame_type = transparent_tile
