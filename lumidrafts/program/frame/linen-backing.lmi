version = 1.0
title = Linen backing
frame_file = linen-backing.png
frame_type = opaque_resize
