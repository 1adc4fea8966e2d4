#!/usr/bin/env python3
"""Checks the refusal probe that the release preset's compiler, flags and linker built.

usage: check_refusals.py PROBE DEFAULTS

1. The probe's unwind tables: the unwinder finds the frame description of an address through the
   sorted table of .eh_frame_hdr; every address of every function must lead there to a description
   that covers it, or an exception thrown there ends the program however it is caught.
2. The probe on app-group defaults that the readers refuse, each written from DEFAULTS (the demo's)
   with one change: every step must end with the refusal reported, the program must exit 0, and
   the file's bytes must stay as they were (in place, or for a file that is no property list at
   all, kept aside under the one name the store gives it).
"""
import bisect
import datetime
import os
import plistlib
import signal
import struct
import subprocess
import sys
import tempfile

GROUP = "group.com.vuriz"


# ---- unwind tables ------------------------------------------------------------------------------

def sections(image):
    """Returns {name: (address, file offset, size)} of a little-endian 64-bit ELF file."""
    if image[:6] != b"\x7fELF\x02\x01":
        raise ValueError("not a little-endian 64-bit ELF file")
    shoff, = struct.unpack_from("<Q", image, 0x28)
    entsize, count, names = struct.unpack_from("<HHH", image, 0x3A)
    headers = [struct.unpack_from("<IIQQQQ", image, shoff + i * entsize) for i in range(count)]
    strtab = headers[names][4]
    result = {}
    for name, _, _, address, offset, size in headers:
        end = image.index(b"\0", strtab + name)
        result[image[strtab + name:end].decode()] = (address, offset, size)
    return result


def uleb(image, at):
    value = shift = 0
    while True:
        byte = image[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def frame_descriptions(image, address, offset, size):
    """Returns the (start, end) of every frame description in .eh_frame."""
    pointer_sizes = {0x00: 8, 0x03: 4, 0x0B: 4}
    encodings, result, at = {}, [], offset
    while at < offset + size:
        length, = struct.unpack_from("<I", image, at)
        if length == 0:
            break
        if length == 0xFFFFFFFF:
            raise ValueError("a 64-bit .eh_frame record")
        body, cie = at + 4, struct.unpack_from("<I", image, at + 4)[0]
        if cie == 0:
            augmentation_end = image.index(b"\0", body + 5)
            augmentation = image[body + 5:augmentation_end].decode()
            p = uleb(image, augmentation_end + 1)[1]  # code alignment
            p = uleb(image, p)[1]  # data alignment (signed, of as many bytes)
            p = p + 1 if image[body + 4] == 1 else uleb(image, p)[1]  # return address register
            encoding = 0x00
            if augmentation.startswith("z"):
                p = uleb(image, p)[1]
                for letter in augmentation[1:]:
                    if letter == "R":
                        encoding = image[p]
                        p += 1
                    elif letter == "L":
                        p += 1
                    elif letter == "P":
                        p += 1 + pointer_sizes[image[p] & 0x0F]
            encodings[at] = encoding
        else:
            if encodings.get(body - cie) != 0x1B:  # pc-relative sdata4, what GCC and both linkers write
                raise ValueError("a frame description this check does not read")
            begin, span = struct.unpack_from("<iI", image, body + 4)
            begin += address + (body + 4 - offset)
            result.append((begin, begin + span))
        at = body + length
    return result


def unwind_table_faults(path):
    """Returns the addresses whose frame description the unwinder's search of .eh_frame_hdr misses."""
    with open(path, "rb") as f:
        image = f.read()
    found = sections(image)
    hdr_address, hdr_offset, _ = found[".eh_frame_hdr"]
    frame_address, frame_offset, frame_size = found[".eh_frame"]
    version, _, count_encoding, table_encoding = image[hdr_offset:hdr_offset + 4]
    # A udata4 count, then pairs of datarel sdata4: what GNU ld and lld write on x86-64.
    if (version, count_encoding, table_encoding) != (1, 0x03, 0x3B):
        raise ValueError("an .eh_frame_hdr this check does not read")
    count, = struct.unpack_from("<I", image, hdr_offset + 8)
    table = [struct.unpack_from("<ii", image, hdr_offset + 12 + 8 * i) for i in range(count)]
    starts, ranges = [], []
    for start, fde in table:
        at = frame_offset + hdr_address + fde - frame_address
        begin, span = struct.unpack_from("<iI", image, at + 8)
        begin += frame_address + (at + 8 - frame_offset)
        starts.append(hdr_address + start)
        ranges.append((begin, begin + span))

    def lookup(pc):
        # libgcc's search: the last entry that starts at or below pc.
        i = bisect.bisect_right(starts, pc) - 1
        return ranges[i] if i >= 0 else None

    missed = []
    for begin, end in frame_descriptions(image, frame_address, frame_offset, frame_size):
        for pc in (begin, end - 1) if end > begin else ():
            hit = lookup(pc)
            if not hit or not hit[0] <= pc < hit[1]:
                missed.append((pc, hit))
    names = function_names(path, [pc for pc, _ in missed])
    return ["%#x in %s (the search finds %s)" % (pc, name, "%#x..%#x" % hit if hit else "nothing")
            for (pc, hit), name in zip(missed, names)]


def function_names(path, addresses):
    """Returns the function at each address, as addr2line names it (or "?")."""
    if not addresses:
        return []
    try:
        lines = subprocess.run(["addr2line", "-f", "-C", "-e", path] + ["%#x" % a for a in addresses],
                               capture_output=True, text=True, check=True).stdout.splitlines()
        return lines[0::2] if len(lines) == 2 * len(addresses) else ["?"] * len(addresses)
    except (OSError, subprocess.CalledProcessError):
        return ["?"] * len(addresses)


# ---- refused defaults ---------------------------------------------------------------------------

def cases(defaults):
    """Returns [(name, bytes)]: the demo's defaults with one change each, as XML but for the last."""
    with open(defaults, "rb") as f:
        values = plistlib.load(f)

    def xml(extra):
        return plistlib.dumps({**values, "probe": extra}, fmt=plistlib.FMT_XML)

    def changed(extra, old, new):
        text = xml(extra)
        assert old in text, old
        return text.replace(old, new)

    integer = xml(12345)
    declaration = b'encoding="UTF-8"'
    attributes = b" ".join(b'a%d="x"' % i for i in range(300))
    date = datetime.datetime(2024, 5, 1, 10, 20, 30)
    return [
        ("an integer of 2^65", integer.replace(b"12345</", b"36893488147419103232</")),
        *[("encoding %s" % name, integer.replace(declaration, b'encoding="%s"' % name.encode()))
          for name in ("utf8", "ISO-8859-15", "windows-1252")],
        ("UTF-32", integer.replace(declaration, b'encoding="UTF-32"').decode().encode("utf-32-le")),
        ("a tag of 300 attributes", integer.replace(b"<integer>", b"<integer " + attributes + b">")),
        ("a plist element holding nothing", integer[:integer.index(b"<plist")] + b'<plist version="1.0"></plist>\n'),
        ("a date with a fraction", changed(date, b"30Z</date>", b"30.123Z</date>")),
        ("a date with an offset", changed(date, b"30Z</date>", b"30+09:00</date>")),
        ("a real 1,5", changed(1.5, b"<real>1.5</real>", b"<real>1,5</real>")),
        ("a binary list holding a UID", plistlib.dumps({**values, "probe": plistlib.UID(1)}, fmt=plistlib.FMT_BINARY)),
    ]


def check_case(probe, data):
    """Returns what went wrong with the probe on `data` as the group's defaults, or None."""
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "AppGroups", GROUP, "Library", "Preferences")
        os.makedirs(folder)
        path = os.path.join(folder, GROUP + ".plist")
        with open(path, "wb") as f:
            f.write(data)
        run = subprocess.run([probe, GROUP], capture_output=True, text=True, timeout=60,
                             env={**os.environ, "VURIZ_SYSTEM_ROOT": root})
        lines = run.stdout.splitlines()
        said = "\n      ".join(lines + run.stderr.splitlines())
        if run.returncode < 0:
            return "ended by %s:\n      %s" % (signal.Signals(-run.returncode).name, said)
        if run.returncode != 0:
            return "exit %d:\n      %s" % (run.returncode, said)
        if len(lines) != 3 or not lines[0].startswith("reader: refused "):
            return "the reader did not refuse it:\n      %s" % said
        # A file that is no property list at all is moved aside at the first change; any other is
        # left in place and the change refused.
        kept = [n for n in os.listdir(folder) if n.startswith(GROUP + ".plist.unreadable-")]
        if lines[0].startswith("reader: refused malformedData:") and len(kept) == 1:
            path = os.path.join(folder, kept[0])
        elif not lines[2].startswith("store: change refused: ") or kept:
            return "the store did not refuse the change:\n      %s" % said
        with open(path, "rb") as f:
            if f.read() != data:
                return "the file changed:\n      %s" % said
    return None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    probe, defaults = sys.argv[1:]
    failures = ["the unwinder's table misses " + fault for fault in unwind_table_faults(probe)]
    all_cases = cases(defaults)
    for name, data in all_cases:
        problem = check_case(probe, data)
        if problem:
            failures.append("%s: %s" % (name, problem))
    for failure in failures:
        print(failure)
    missed = sum(1 for failure in failures if failure.startswith("the unwinder's"))
    print("%d of %d refused defaults ended as refusals; %d addresses the unwinder's table misses" % (
        len(all_cases) - (len(failures) - missed), len(all_cases), missed))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
