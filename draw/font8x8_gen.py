#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Generates draw/font8x8.cpp, the built-in 8x8 code page 437 font.

Usage: font8x8_gen.py FONT [-o draw/font8x8.cpp] [--ascii]

FONT is FullGreek-VGA8.psf.gz from Debian's console-setup-linux package (see
FONT-LICENSE beside this script): a public-domain PSF font of 512 glyphs of
8x8 pixels with a Unicode table. Each code page 437 character is looked up
by its Unicode value, except where that table is wrong or lacks the
character: those characters are taken from an explicit glyph index or from
rows written out below. The result is checked against the rows and style
the drawing code relies on before anything is written. --ascii prints the
whole table as a sheet of text instead, for looking at every glyph.

Python 3 standard library only.
"""

import argparse
import gzip
import hashlib
import struct
import sys

# SHA-256 of the uncompressed font file this table is made from.
SOURCE_SHA256 = "30c943dd473d84c97acb7be337bfb72e5d4989b3b76368e05de72cb738fcbe39"

# Characters whose glyph the source holds under another Unicode value, or
# whose Unicode entry leads to a glyph that is wrong or drawn in another
# style. Each maps to the index of the right glyph; the comment names what
# the source's table says about that index.
GLYPH_INDEX = {
    0x00: 32,   # blank: the table has no U+0000; glyph 32 is the space
    # The table lacks U+25BA and U+25C4; the same pointers are listed as
    # U+25B6 and U+25C0.
    0x10: 268,  # right pointer (listed as U+25B6)
    0x11: 267,  # left pointer (listed as U+25C0)
    # Box drawing mixing single and double lines: the table leads to glyphs
    # drawn with one-pixel lines that do not meet the two-pixel lines of
    # the other box characters. These are the two-pixel versions.
    0xB5: 304,  # single vertical, double left (listed as U+03F4)
    0xB6: 274,  # double vertical, single left (listed as U+0386)
    0xB8: 275,  # single down, double left (listed as U+0388)
    0xBE: 279,  # single up, double left (listed as U+038E)
    0xC6: 8,    # single vertical, double right (listed as U+0396)
    0xC7: 9,    # double vertical, single right (listed as U+0397)
    0xCF: 16,   # single up, double horizontal (listed as U+039F)
    0xD0: 17,   # double up, single horizontal (listed as U+03A0)
    0xD1: 18,   # single down, double horizontal (listed as U+03A1)
    0xD3: 228,  # double up, single right (listed as U+03A3)
    0xD4: 19,   # single up, double right (listed as U+03A4)
    0xD5: 22,   # single down, double right (listed as U+03A5)
    0xD6: 232,  # double down, single right (listed as U+03A6)
    0xD7: 23,   # double vertical, single horizontal (listed as U+03A7)
    0xD8: 26,   # single vertical, double horizontal (listed as U+03A8)
    # Greek letters and mathematical signs: the table's entries for these
    # lead to box-drawing pieces, a second sharp s and other signs (U+03B1
    # to a sharp s, U+03A3 to a box piece, U+03C0 to the identity sign).
    # The glyphs drawn as these characters are listed under other Greek
    # letters.
    0xE0: 282,  # alpha (listed as U+03B0)
    0xE2: 283,  # capital gamma (listed as U+03B2)
    0xE3: 284,  # pi (listed as U+03B3)
    0xE4: 235,  # capital sigma (listed as U+03B4)
    0xE5: 238,  # sigma (listed as U+03B5)
    0xE7: 286,  # tau (listed as U+03B7)
    0xE8: 287,  # capital phi (listed as U+03B8)
    0xE9: 288,  # capital theta (listed as U+03B9)
    0xEA: 289,  # capital omega (listed as U+03BA)
    0xEB: 290,  # delta (listed as U+03BB)
    0xEC: 127,  # infinity (listed as U+03BC; the table has no U+221E)
    0xED: 128,  # phi (listed as U+03BD)
    0xEE: 291,  # epsilon (listed as U+03BE)
    0xEF: 292,  # intersection (listed as U+03BF; the table has no U+2229)
    0xF0: 227,  # identical to (listed as U+03C0; the table has no U+2261)
    # The table's glyphs for these are in another style: off centre with a
    # short bar (unlike the plus-minus sign beside them), one-pixel
    # strokes, or a dot off centre.
    0xF2: 294,  # greater than or equal to (listed as U+03C2)
    0xF3: 229,  # less than or equal to (listed as U+03C3)
    0xF4: 231,  # top half integral (listed as U+03C4)
    0xF5: 295,  # bottom half integral (listed as U+03C5)
    0xF7: 296,  # almost equal to (listed as U+03C7)
    0xF9: 298,  # bullet operator (listed as U+03C9)
    0xFC: 300,  # superscript n (listed as U+03CC)
}

# Characters the source lacks, as rows. The first four are the rows of the
# same characters in Uni2-VGA8.psf.gz of the same package, a font of the
# same design; the others are drawn here in the source's style (two-pixel
# strokes, single lines in columns 3-4, double lines in columns 2-3 and 5-6
# and rows 2 and 4).
PATCHES = {
    0x86: [0x38, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x76, 0x00],  # a with ring (Uni2-VGA8)
    0x8D: [0x30, 0x18, 0x00, 0x38, 0x18, 0x18, 0x3C, 0x00],  # i with grave (Uni2-VGA8)
    0x8F: [0x38, 0x00, 0x7C, 0xC6, 0xFE, 0xC6, 0xC6, 0x00],  # A with ring (Uni2-VGA8)
    0x95: [0x30, 0x18, 0x7C, 0xC6, 0xC6, 0xC6, 0x7C, 0x00],  # o with grave (Uni2-VGA8)
    0x9E: [0xF0, 0xD8, 0xDA, 0xF7, 0xC2, 0xC2, 0xC3, 0x00],  # peseta sign (drawn)
    0xA9: [0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00],  # reversed not sign (drawn)
    0xB7: [0x00, 0x00, 0x00, 0x00, 0xFE, 0x36, 0x36, 0x36],  # double down, single left (drawn)
    0xBD: [0x36, 0x36, 0x36, 0x36, 0xFE, 0x00, 0x00, 0x00],  # double up, single left (drawn)
    0xD2: [0x00, 0x00, 0x00, 0x00, 0xFF, 0x36, 0x36, 0x36],  # double down, single horizontal (drawn)
    0xFB: [0x0F, 0x0C, 0x0C, 0x0C, 0xCC, 0x6C, 0x3C, 0x1C],  # square root (drawn)
}

# Rows the table must hold exactly.
TELLING_ROWS = {
    0x01: [0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E],
    0x41: [0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00],
    0x61: [0x00, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x76, 0x00],
    0xB0: [0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88],
    0xDB: [0xFF] * 8,
}

# Unicode of the code page 437 pictographs 0x01..0x1F and the house 0x7F,
# which Python's cp437 codec decodes as control characters.
PICTOGRAPHS = [
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6,
    0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2,
    0x25BC,
]


def codepoint(code):
    if 0x01 <= code <= 0x1F:
        return PICTOGRAPHS[code - 1]
    if code == 0x7F:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


def read_psf(path):
    """Returns the glyphs (8 rows each) of a PSF1 or PSF2 file of 8x8 glyphs
    and its Unicode table as a map from code point to glyph index."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    digest = hashlib.sha256(data).hexdigest()
    if digest != SOURCE_SHA256:
        sys.exit(f"{path}: unexpected font (SHA-256 {digest})")
    if data[:2] == b"\x36\x04":
        mode, height, first, width = data[2], data[3], 4, 8
        count, size, psf2 = (512 if mode & 1 else 256), height, False
        if not mode & 2:
            sys.exit(f"{path}: no Unicode table")
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, first, flags, count, size, height, width = struct.unpack("<7I", data[4:32])
        psf2 = True
        if not flags & 1:
            sys.exit(f"{path}: no Unicode table")
    else:
        sys.exit(f"{path}: not a PSF font")
    if (width, height, size) != (8, 8, 8):
        sys.exit(f"{path}: need glyphs of 8x8, one byte a row, found {width}x{height}")
    glyphs = [list(data[first + 8 * c:first + 8 * c + 8]) for c in range(count)]
    table = {}
    pos = first + count * size
    for index in range(count):
        # Single code points come first; a sequence (a base and combining
        # marks drawn as one glyph) follows a separator and is skipped.
        in_sequence = False
        while True:
            if psf2:
                if data[pos] == 0xFF:
                    pos += 1
                    break
                if data[pos] == 0xFE:
                    in_sequence = True
                    pos += 1
                    continue
                length = 1 + (data[pos] >= 0xC0) + (data[pos] >= 0xE0) + (data[pos] >= 0xF0)
                value = ord(data[pos:pos + length].decode("utf-8"))
                pos += length
            else:
                (value,) = struct.unpack("<H", data[pos:pos + 2])
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True
                    continue
            if not in_sequence:
                if value in table:
                    sys.exit(f"{path}: U+{value:04X} listed for glyphs {table[value]} and {index}")
                table[value] = index
    return glyphs, table


def build(glyphs, table):
    out = []
    for code in range(256):
        if code in PATCHES:
            rows = PATCHES[code]
        elif code in GLYPH_INDEX:
            rows = glyphs[GLYPH_INDEX[code]]
        elif codepoint(code) in table:
            rows = glyphs[table[codepoint(code)]]
        else:
            sys.exit(f"0x{code:02X} (U+{codepoint(code):04X}) is not in the font")
        out.append(list(rows))
    return out


def check(glyphs):
    problems = []
    for code, rows in TELLING_ROWS.items():
        if glyphs[code] != rows:
            problems.append(f"0x{code:02X} is not {rows}")
    for code in (0x00, 0x20, 0xFF):
        if any(glyphs[code]):
            problems.append(f"0x{code:02X} is not blank")
    for code in range(0x21, 0x7F):
        if code not in (0x2A, 0x5F) and any(row & 1 for row in glyphs[code]):
            problems.append(f"0x{code:02X} reaches the rightmost column")
    for code in range(0x01, 0xFF):
        if code != 0x20 and not any(glyphs[code]):
            problems.append(f"0x{code:02X} is blank")
    if problems:
        sys.exit("font check failed:\n  " + "\n  ".join(problems))


def ascii_art(glyphs):
    out = []
    for first in range(0, 256, 8):
        codes = range(first, first + 8)
        out.append("  ".join(f"{code:02X} {source(code):<5}" for code in codes))
        for r in range(8):
            out.append("  ".join(
                "".join("#" if glyphs[code][r] >> (7 - j) & 1 else "." for j in range(8))
                for code in codes))
        out.append("")
    return "\n".join(out)


def source(code):
    if code in PATCHES:
        return "patch"
    if code in GLYPH_INDEX:
        return f"#{GLYPH_INDEX[code]}"
    return ""


def label(code):
    if 0x21 <= code <= 0x7E and code != 0x5C:
        return f"0x{code:02X} '{chr(code)}'"
    return f"0x{code:02X} U+{codepoint(code):04X}"


def cpp(glyphs):
    lines = [
        "// The built-in 8x8 font, code page 437: 256 glyphs of 8 rows, top row",
        "// first, one byte a row with the leftmost pixel in the most significant",
        "// bit. Generated by font8x8_gen.py from the public-domain console font",
        "// named in FONT-LICENSE; change the script and regenerate rather than",
        "// edit.",
        '#include "draw/text_p.h"',
        "",
        "namespace pelgra {",
        "",
        "const Uint8 builtinFont8x8[2048] = {",
    ]
    for code, rows in enumerate(glyphs):
        lines.append("    " + ", ".join(f"0x{r:02X}" for r in rows) + ",  // " + label(code))
    lines += ["};", "", "} // namespace pelgra", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("font")
    parser.add_argument("-o", "--output")
    parser.add_argument("--ascii", action="store_true")
    args = parser.parse_args()
    glyphs = build(*read_psf(args.font))
    check(glyphs)
    text = ascii_art(glyphs) if args.ascii else cpp(glyphs)
    if args.output:
        with open(args.output, "w", encoding="ascii") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
