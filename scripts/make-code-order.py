#!/usr/bin/env python3
"""Writes cmake/host-code-order.ld: the list of code sections that the host libraries' linker script
puts first in their code, the functions a host runs when it loads, sets up and plays the plug-in.

The kernel maps a library's code into a process in windows of several pages around each page the
process touches, so functions touched at load and in every block, scattered over megabytes of
code, keep most of it resident. Placed together they take about the room of their own size.

Usage, in an optimised build tree whose host libraries were linked with their link map
(build/release: maps/brv_vst3_library.map):

    valgrind --tool=callgrind --dump-instr=yes --compress-pos=no --compress-strings=no \\
        --callgrind-out-file=/tmp/run.cg build/release/tools/memory/brenvatica-memory --instances 2
    scripts/make-code-order.py build/release/maps/brv_vst3_library.map /tmp/run.cg [more.cg ...]

Every input section of code (one per function, as the project compiles with
-ffunction-sections) that holds an executed instruction is named in the script, in the order it
has in the map; a function the profile did not see, or one added since, simply stays in .text.
"""
import bisect
import os
import re
import sys

LIBRARY = 'Brenvatica.so'
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'cmake', 'host-code-order.ld')
# The sections that start-up code is already grouped in; every one of them runs at load.
STARTUP = '*(.text.startup .text.startup.*)'


def read_map(path):
    """(address, size, section name) of each code input section, in address order."""
    sections = []
    pending = None
    head = re.compile(r'^ (\.text\.\S+)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S+)?\s*$')
    tail = re.compile(r'^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S+\s*$')
    with open(path) as lines:
        for line in lines:
            if pending is not None:
                match = tail.match(line)
                if match:
                    sections.append((int(match.group(1), 16), int(match.group(2), 16), pending))
                pending = None
                continue
            match = head.match(line)
            if not match:
                continue
            if match.group(2) is None:
                pending = match.group(1)  # a long name: address and size on the next line
            else:
                sections.append((int(match.group(2), 16), int(match.group(3), 16), match.group(1)))
    return sorted(s for s in sections if s[0] != 0 and s[1] != 0)


def executed_addresses(path):
    """Addresses of the library's executed instructions in a callgrind profile (--dump-instr=yes)."""
    addresses = set()
    current = None
    owner = None
    with open(path) as lines:
        for line in lines:
            if line.startswith('ob='):
                current = line[3:].strip()
            elif line.startswith('fn='):
                owner = current
            elif line.startswith('0x') and owner is not None and owner.endswith('/' + LIBRARY):
                addresses.add(int(line.split()[0], 16))
    return addresses


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    sections = read_map(argv[1])
    addresses = set()
    for profile in argv[2:]:
        addresses |= executed_addresses(profile)
    # The profile's addresses are the library's own (it is linked at 0), as in the map.
    starts = [s[0] for s in sections]
    hot = set()
    for address in addresses:
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < sections[i][0] + sections[i][1]:
            hot.add(i)
    names = []
    seen = set()
    for i in sorted(hot):
        name = sections[i][2]
        if name.startswith(('.text.startup', '.text.unlikely', '.text.exit')) or name in seen:
            continue
        seen.add(name)
        names.append(name)
    # A kernel runs in the form the processor takes (SSE2, AVX2 or AVX-512), so each form of a
    # kernel the profile saw is named.
    forms = ('12YKernelsSse2', '12YKernelsAvx2', '14YKernelsAvx512')
    for name in list(names):
        for form in forms:
            if form in name:
                for other in forms:
                    sibling = name.replace(form, other)
                    if sibling not in seen:
                        seen.add(sibling)
                        names.append(sibling)
    size = sum(sections[i][1] for i in hot)
    with open(OUTPUT, 'w') as out:
        out.write('/* The functions a host runs when it loads, sets up and plays the plug-in, side by side at the\n'
                  '   front of the code: the input sections that the host libraries\' linker script includes first\n'
                  '   in .text (written by scripts/make-code-order.py from a profile: %d functions, %d kB). */\n'
                  % (len(names), size // 1024))
        out.write('    %s\n' % STARTUP)
        for name in names:
            out.write('    *(%s)\n' % name)
    print('%d sections, %d kB of code, written to %s' % (len(names), size // 1024, os.path.normpath(OUTPUT)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
