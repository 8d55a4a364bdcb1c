#!/usr/bin/env python3
"""Runs one ImageMagick `convert` drawing, scaled down to fit an exhibit box.

    fit_convert.py WIDTHxHEIGHT convert-arguments...

The drawing is written for the canvas its `-size` names; when that canvas is
larger than the box, every coordinate, text size and stroke width is scaled
by the same factor, so the picture is drawn afresh at the smaller size (text
stays sharp) instead of being resized as pixels. Pictures that fit are drawn
as written.
"""
import re
import subprocess
import sys

# Primitives whose trailing numbers are angles, not coordinates.
ANGLES = {"ellipse": 2, "arc": 2}


def fmt(value):
    return f"{value:.2f}".rstrip("0").rstrip(".")


def scale_numbers(text, factor, keep_last=0):
    numbers = list(re.finditer(r"-?\d+(?:\.\d+)?", text))
    scaled_count = len(numbers) - keep_last
    out, pos = [], 0
    for i, m in enumerate(numbers):
        out.append(text[pos:m.start()])
        out.append(fmt(float(m.group()) * factor) if i < scaled_count else m.group())
        pos = m.end()
    out.append(text[pos:])
    return "".join(out)


def scale_draw(primitive, factor):
    name = primitive.split(None, 1)[0]
    if name == "text":   # text X,Y 'string': only the place
        head, quote, rest = primitive.partition("'")
        return scale_numbers(head, factor) + quote + rest
    return scale_numbers(primitive, factor, ANGLES.get(name, 0))


def scale_arguments(args, factor):
    out = []
    i = 0
    while i < len(args):
        option = args[i]
        value = args[i + 1] if i + 1 < len(args) else None
        if option == "-size":
            w, h = (int(v) for v in value.split("x"))
            out += [option, f"{round(w * factor)}x{round(h * factor)}"]
        elif option in ("-pointsize", "-interline-spacing"):
            out += [option, fmt(float(value) * factor)]
        elif option == "-strokewidth":
            out += [option, fmt(max(1.0, float(value) * factor))]
        elif option == "-annotate":
            place = re.sub(r"([+-]\d+(?:\.\d+)?)([+-]\d+(?:\.\d+)?)$",
                           lambda m: "%+.1f%+.1f" % (float(m.group(1)) * factor, float(m.group(2)) * factor),
                           value)
            out += [option, place]
        elif option == "-draw":
            out += [option, scale_draw(value, factor)]
        else:
            out.append(option)
            i += 1
            continue
        i += 2
    return out


def main():
    box_w, box_h = (int(v) for v in sys.argv[1].split("x"))
    args = sys.argv[2:]
    w, h = (int(v) for v in args[args.index("-size") + 1].split("x"))
    factor = min(1.0, box_w / w, box_h / h)
    if factor < 1.0:
        args = scale_arguments(args, factor)
    sys.exit(subprocess.call(["convert"] + args))


if __name__ == "__main__":
    main()
