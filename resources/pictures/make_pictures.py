#!/usr/bin/env python3
"""Turns the text pictures in this folder into the binary resources.

    make_pictures.py logo SOURCE.txt OUT.bin
    make_pictures.py icon OUT.ico SOURCE32.txt SOURCE16.txt
    make_pictures.py cursor SOURCE.txt OUT.cur

Text pictures: lines starting with ';' are comments, other lines are pixel
rows from top to bottom, one character a pixel.  A cursor picture also has a
line "hotspot X Y".  Standard library only.
"""
import struct
import sys

# The Windows 16-colour palette, in palette order, and the letter for each.
PALETTE = [
    ("K", (0, 0, 0)), ("r", (128, 0, 0)), ("g", (0, 128, 0)), ("y", (128, 128, 0)),
    ("b", (0, 0, 128)), ("m", (128, 0, 128)), ("c", (0, 128, 128)), ("s", (192, 192, 192)),
    ("k", (128, 128, 128)), ("R", (255, 0, 0)), ("G", (0, 255, 0)), ("Y", (255, 255, 0)),
    ("B", (0, 0, 255)), ("M", (255, 0, 255)), ("C", (0, 255, 255)), ("W", (255, 255, 255)),
]
TRANSPARENT = "."

LOGO_ROWS = 32
LOGO_STRIDE = 20
LOGO_READ_BYTES = 17


class PictureError(Exception):
    pass


def read_picture(path):
    """Returns (rows, directives) of a text picture."""
    rows, directives = [], {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith(";"):
                continue
            if line.startswith("hotspot"):
                parts = line.split()
                if len(parts) != 3:
                    raise PictureError(f"{path}:{number}: expected 'hotspot X Y'")
                directives["hotspot"] = (int(parts[1]), int(parts[2]))
                continue
            rows.append(line)
    return rows, directives


def check_size(path, rows, width, height):
    if len(rows) != height:
        raise PictureError(f"{path}: {len(rows)} rows, expected {height}")
    for y, row in enumerate(rows):
        if len(row) != width:
            raise PictureError(f"{path}: row {y} has {len(row)} pixels, expected {width}")


def pack_bits(bits):
    """Most significant bit first; pads the last byte with zeros."""
    out = bytearray((len(bits) + 7) // 8)
    for x, bit in enumerate(bits):
        if bit:
            out[x // 8] |= 0x80 >> (x % 8)
    return bytes(out)


def padded(row_bytes):
    """Bitmap rows are padded to a multiple of four bytes."""
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def make_logo(source):
    rows, _ = read_picture(source)
    if len(rows) != LOGO_ROWS:
        raise PictureError(f"{source}: {len(rows)} rows, expected {LOGO_ROWS}")
    out = bytearray()
    # Stored bottom-up: the first row written is the bottom of the picture.
    for y, row in enumerate(reversed(rows)):
        if len(row) > LOGO_READ_BYTES * 8:
            raise PictureError(f"{source}: row {LOGO_ROWS - 1 - y} is wider than {LOGO_READ_BYTES * 8} pixels")
        bad = set(row) - {"#", "."}
        if bad:
            raise PictureError(f"{source}: unexpected characters {sorted(bad)}")
        bits = [c == "#" for c in row.ljust(LOGO_READ_BYTES * 8, ".")]
        out += pack_bits(bits).ljust(LOGO_STRIDE, b"\0")
    assert len(out) == LOGO_ROWS * LOGO_STRIDE
    return bytes(out)


def bitmap_header(width, height, bit_count, colours):
    # The height covers the colour bitmap and the AND mask below it.
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bit_count, 0, 0, 0, 0, colours, 0)


def rgbquads(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)


def and_mask(rows, transparent):
    return b"".join(padded(pack_bits([c in transparent for c in row])) for row in reversed(rows))


def icon_image(path):
    rows, _ = read_picture(path)
    size = len(rows)
    if size not in (16, 32):
        raise PictureError(f"{path}: icons are 16 or 32 pixels square, found {size} rows")
    check_size(path, rows, size, size)
    index = {letter: i for i, (letter, _) in enumerate(PALETTE)}
    index[TRANSPARENT] = 0
    colour_rows = []
    for row in reversed(rows):
        nibbles = []
        for c in row:
            if c not in index:
                raise PictureError(f"{path}: unknown colour letter {c!r}")
            nibbles.append(index[c])
        packed = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        colour_rows.append(padded(packed))
    image = (bitmap_header(size, size, 4, 16) + rgbquads(rgb for _, rgb in PALETTE) + b"".join(colour_rows) +
             and_mask(rows, {TRANSPARENT}))
    return size, image


def make_icon(sources):
    images = [icon_image(path) for path in sources]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return out + b"".join(image for _, image in images)


def make_cursor(source):
    rows, directives = read_picture(source)
    check_size(source, rows, 32, 32)
    if "hotspot" not in directives:
        raise PictureError(f"{source}: no 'hotspot X Y' line")
    hx, hy = directives["hotspot"]
    bad = set("".join(rows)) - {"#", "o", "."}
    if bad:
        raise PictureError(f"{source}: unexpected characters {sorted(bad)}")
    # Colour bit 1 is white; transparent pixels are 0 in colour, 1 in the mask.
    colour = b"".join(padded(pack_bits([c == "o" for c in row])) for row in reversed(rows))
    image = bitmap_header(32, 32, 1, 2) + rgbquads([(0, 0, 0), (255, 255, 255)]) + colour + and_mask(rows, {"."})
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hx, hy, len(image), 6 + 16)
    return header + entry + image


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "logo":
            write(argv[3], make_logo(argv[2]))
        elif len(argv) >= 4 and argv[1] == "icon":
            write(argv[2], make_icon(argv[3:]))
        elif len(argv) == 4 and argv[1] == "cursor":
            write(argv[3], make_cursor(argv[2]))
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (PictureError, OSError, ValueError) as e:
        print(f"make_pictures: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
