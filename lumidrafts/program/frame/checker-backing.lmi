version = 1.0
title = Checker backing
frame_file = checker-backing.png
frame_type = opaque_tile
