#!/usr/bin/env python3
"""What the photo editor's program test reads off the X screen and the files it made.

  program_screen.py photos FOLDER              solid-colour PNG photos, one per colour below
  program_screen.py tabs SHOT X Y W            centres "x,y" of the tabs in a strip at (X, Y), W wide
  program_screen.py colours SHOT L T R B       the photo colours found in the rectangle, by name
  program_screen.py first SHOT L T R B NAME    the top left "x y" of the first pixel of a photo colour
  program_screen.py strip SHOT X Y RIGHT       how many tabs of the strip hold a picture's colours
  program_screen.py halves W H                 a binary PPM photo, its left half warm, the right cold
  program_screen.py find SHOT BITMAP           the centre "x y" of a keyed (magenta) bitmap on the shot
  program_screen.py measure SHOT L T R B       "R G B WHITE SPARK GREY WARMTH DARK" of the rectangle (below)
  program_screen.py size FILE                  a JPEG's or PNG's "WIDTHxHEIGHT"
  program_screen.py swatches SHOT L T R B SPEC...  "TOP,HEIGHT" of each swatch's band, in order (below)
  program_screen.py pattern BITMAP             the colours of a pattern bitmap as a SPEC
  program_screen.py blank SHOT L T R B         the most rows in a row that are each one colour
  program_screen.py close WINDOW               sends the window WM_DELETE_WINDOW, as a manager does
  program_screen.py caught_up WINDOW           waits until the window manager and then the window's
                                               program have handled the input given before (below)

SHOT is a binary PPM (xwd | xwdtopnm). Exit status 1 when nothing is found.
"""
import ctypes
import os
import struct
import sys
import time
import zlib

# Photo colours, far from the program's greys and from each other.
PHOTOS = {"red": (220, 30, 30), "green": (30, 190, 60), "blue": (40, 60, 220)}


def write_png(path, width, height, colour):
    row = b"\x00" + bytes(colour) * width
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        if end == pos:
            raise SystemExit("not an 8-bit binary PPM: " + path)
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("not an 8-bit binary PPM: " + path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    # A grab cut short would read as a picture with its lower part missing.
    if len(pixels) != width * height * 3:
        raise SystemExit("a cut picture (%d of %d bytes): %s" % (len(pixels), width * height * 3, path))
    return width, height, pixels


def pixel(shot, x, y):
    width, _, pixels = shot
    i = (y * width + x) * 3
    return tuple(pixels[i:i + 3])


def tabs(shot, x0, y0, w):
    # Each tab ends in a one-pixel edge line, darker than any tab face, over the strip's height;
    # the row just below the top edge holds nothing else.
    edges = []
    for x in range(x0, x0 + w):
        if all(sum(pixel(shot, x, y0 + dy)) < 3 * 200 for dy in (1, 10, 18)):
            edges.append(x)
    centres, left = [], x0
    for edge in edges:
        if edge - left > 8:
            centres.append("%d,%d" % ((left + edge) // 2, y0 + 10))
        left = edge + 1
    return centres


def colours(shot, l, t, r, b):
    found = set()
    for y in range(t, b, 2):
        for x in range(l, r, 2):
            p = pixel(shot, x, y)
            for name, c in PHOTOS.items():
                if all(abs(p[k] - c[k]) <= 6 for k in range(3)):
                    found.add(name)
    return sorted(found)


def first(shot, l, t, r, b, name):
    c = PHOTOS[name]
    for y in range(t, b):
        for x in range(l, r):
            p = pixel(shot, x, y)
            if all(abs(p[k] - c[k]) <= 6 for k in range(3)):
                return x, y
    return None


# The tab pictures' colours (the red roof, yellow wall, blue, green and light blue of their art).
PICTURE_COLOURS = [(200, 60, 50), (235, 185, 40), (50, 100, 190), (60, 150, 70), (140, 190, 235), (230, 120, 30)]


def strip(shot, x0, y0, right):
    # Tabs are told apart by the saturated pixels between their edges: a run of columns holding a
    # picture colour, separated by at least the width of a title.
    columns = []
    for x in range(x0, right + 12):
        if any(pixel(shot, x, y0 + dy) in PICTURE_COLOURS for dy in range(2, 18)):
            columns.append(x)
    runs, last = 0, None
    for x in columns:
        if last is None or x - last > 12:
            runs += 1
        last = x
    return runs


def measure(shot, l, t, r, b):
    # The mean red, green and blue; the pixels near white (a balloon) and near the bomb's yellow
    # spark (a picture); the mean of all three channels; the mean of red less blue; the pixels
    # near black (a caption of an enabled control: a disabled one draws it grey).
    sums, white, spark, warmth, dark = [0, 0, 0], 0, 0, 0, 0
    for y in range(t, b):
        for x in range(l, r):
            p = pixel(shot, x, y)
            for c in range(3):
                sums[c] += p[c]
            white += min(p) > 240
            spark += p[0] > 200 and 140 < p[1] < 230 and p[2] < 110
            warmth += p[0] - p[2]
            dark += max(p) < 60
    n = (r - l) * (b - t)
    return [str(s // n) for s in sums] + [str(white), str(spark), str(sum(sums) // (3 * n)), str(warmth // n),
                                         str(dark)]


def swatch_rows(shot, l, t, r, b, colours):
    # The rows holding a run of at least 12 pixels of the swatch's colours, every one of them
    # among the run's pixels (a pattern's two colours, not the white around it), with other
    # pixels on both ends inside the rectangle: a margin reaching the rectangle's edge is none.
    rows = []
    for y in range(t, b):
        run, seen = 0, set()
        for x in range(l, r):
            p = pixel(shot, x, y)
            if p in colours:
                if run == 0:
                    start = x
                run += 1
                seen.add(p)
                continue
            if run >= 12 and len(seen) == len(colours) and start > l:
                rows.append(y)
                break
            run, seen = 0, set()
    return rows


def swatches(shot, l, t, r, b, specs):
    # Each swatch's band, sought below the one before: the longest block of rows in a row that
    # hold it, as "TOP,HEIGHT"; "none" when no row does. SPEC: RRGGBB, or colours joined by "+".
    found = []
    for spec in specs:
        colours = {tuple(int(c[i:i + 2], 16) for i in (0, 2, 4)) for c in spec.split("+")}
        best, top, last = (0, 0), None, None
        for y in swatch_rows(shot, l, t, r, b, colours):
            if last is None or y != last + 1:
                top = y
            last = y
            if y - top + 1 > best[1]:
                best = (top, y - top + 1)
        found.append("%d,%d" % best if best[1] else "none")
        if best[1]:
            t = best[0] + best[1]
    return found


def blank(shot, l, t, r, b):
    # The most rows in a row inside the rectangle that hold one colour each.
    most, now = 0, 0
    for y in range(t, b):
        first = pixel(shot, l, y)
        if all(pixel(shot, x, y) == first for x in range(l, r)):
            now += 1
            most = max(most, now)
        else:
            now = 0
    return most


def read_bmp(path):
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        raise SystemExit("only 24-bit bitmaps: " + path)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        src = (abs(height) - 1 - y) if height > 0 else y
        line = data[offset + src * stride:offset + src * stride + width * 3]
        rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, width * 3, 3)])
    return width, abs(height), rows


def find(shot, bitmap):
    sw, sh, _ = shot
    bw, bh, rows = bitmap
    opaque = [(x, y, rows[y][x]) for y in range(bh) for x in range(bw) if rows[y][x] != (255, 0, 255)]
    first = opaque[0]
    for y in range(sh - bh):
        for x in range(sw - bw):
            if pixel(shot, x + first[0], y + first[1]) != first[2]:
                continue
            if all(pixel(shot, x + px, y + py) == c for px, py, c in opaque):
                return x + bw // 2, y + bh // 2
    return None


def image_size(path):
    data = open(path, "rb").read()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack_from(">II", data, 16)
    pos = 2
    while pos + 9 < len(data):
        marker, length = data[pos + 1], struct.unpack_from(">H", data, pos + 2)[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack_from(">HH", data, pos + 5)
            return width, height
        pos += 2 + length
    raise SystemExit("no picture size in " + path)


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def close(window):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("no display")
    e = XEvent()
    e.xclient.type = 33  # ClientMessage
    e.xclient.window = window
    e.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    e.xclient.format = 32
    e.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    e.xclient.data[1] = 0  # CurrentTime
    x.XSendEvent(display, window, 0, 0, ctypes.byref(e))
    x.XFlush(display)
    x.XCloseDisplay(display)


class XPropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class XAnyEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent), ("xproperty", XPropertyEvent),
                ("pad", ctypes.c_long * 24)]


def caught_up(window):
    # Input reaches each client in order. The manager answers a frame-extents request for a window
    # of ours after the input it had before; the program answers pings (_NET_WM_PING) as it reads
    # its events, and the third answer comes after it handled what it read before the first.
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + \
        [ctypes.c_ulong] * 2
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XPending.argtypes = x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("no display")
    root = x.XDefaultRootWindow(display)
    atom = lambda name: x.XInternAtom(display, name, 0)

    def send(target, about, message_type, data, mask):
        e = XEvent()
        e.xclient.type = 33  # ClientMessage
        e.xclient.window = about
        e.xclient.message_type = message_type
        e.xclient.format = 32
        for i, d in enumerate(data):
            e.xclient.data[i] = d
        x.XSendEvent(display, target, 0, mask, ctypes.byref(e))
        x.XFlush(display)

    def wait(matches):
        end = time.monotonic() + 60
        e = XAnyEvent()
        while time.monotonic() < end:
            while x.XPending(display):
                x.XNextEvent(display, ctypes.byref(e))
                if matches(e):
                    return True
            time.sleep(0.01)
        return False

    substructure = (1 << 19) | (1 << 20)  # SubstructureNotifyMask | SubstructureRedirectMask
    probe = x.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    x.XSelectInput(display, probe, 1 << 22)  # PropertyChangeMask
    extents = atom(b"_NET_FRAME_EXTENTS")
    send(root, probe, atom(b"_NET_REQUEST_FRAME_EXTENTS"), [], substructure)
    if not wait(lambda e: e.type == 28 and e.xproperty.window == probe and e.xproperty.atom == extents):
        raise SystemExit("the window manager never answered")
    x.XSelectInput(display, root, 1 << 19)
    protocols, ping = atom(b"WM_PROTOCOLS"), atom(b"_NET_WM_PING")
    for stamp in (1, 2, 3):
        send(window, window, protocols, [ping, stamp, window], 0)
        if not wait(lambda e: e.type == 33 and e.xclient.message_type == protocols and e.xclient.data[0] == ping and
                    e.xclient.data[1] == stamp):
            raise SystemExit("the program never answered a ping")
    x.XCloseDisplay(display)


def main(argv):
    command = argv[1]
    if command == "photos":
        os.makedirs(argv[2], exist_ok=True)
        for i, (name, colour) in enumerate(PHOTOS.items()):
            write_png(os.path.join(argv[2], "%d-%s.png" % (i + 1, name)), 160 + 40 * i, 120, colour)
        return 0
    if command == "halves":
        w, h = int(argv[2]), int(argv[3])
        row = b"".join(bytes((200, 120, 60) if x < w // 2 else (40, 120, 200)) for x in range(w))
        sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (w, h) + row * h)
        return 0
    if command == "size":
        print("%dx%d" % image_size(argv[2]))
        return 0
    if command == "close":
        close(int(argv[2], 0))
        return 0
    if command == "caught_up":
        caught_up(int(argv[2], 0))
        return 0
    if command == "pattern":
        _, _, rows = read_bmp(argv[2])
        print("+".join(sorted("%02X%02X%02X" % c for c in {c for row in rows for c in row})))
        return 0
    shot = read_ppm(argv[2])
    if command == "tabs":
        found = tabs(shot, *map(int, argv[3:6]))
    elif command == "colours":
        found = colours(shot, *map(int, argv[3:7]))
    elif command == "first":
        at = first(shot, *map(int, argv[3:7]), argv[7])
        found = ["%d %d" % at] if at else []
    elif command == "strip":
        found = [str(strip(shot, *map(int, argv[3:6])))]
    elif command == "measure":
        found = measure(shot, *map(int, argv[3:7]))
    elif command == "swatches":
        found = swatches(shot, *map(int, argv[3:7]), argv[7:])
    elif command == "blank":
        found = [str(blank(shot, *map(int, argv[3:7])))]
    elif command == "find":
        at = find(shot, read_bmp(argv[3]))
        found = ["%d %d" % at] if at else []
    else:
        raise SystemExit("unknown command " + command)
    print(" ".join(found))
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
