version = 1.0
title = Film strip
frame_file = film.png
frame_type = opaque
frame_corner = 24 24 24 24
frame_blank = 24 24 24 24
frame_border = tile
