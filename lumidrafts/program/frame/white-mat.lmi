version = 1.0
title = White mat
frame_file = white-mat.png
frame_type = transparent
frame_corner = 40 40 40 40
frame_blank = 24 24 24 24
frame_border = stretch
