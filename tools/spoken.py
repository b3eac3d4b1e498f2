"""Reads what Orca has spoken from its debug file: every SPEECH OUTPUT line,
in order, as one utterance each.

  spoken.py FILE find N UTTERANCE...  prints the count of utterances up to
      the last of UTTERANCE..., found in this order after the first N
      utterances (others may come between); fails if they are not all there.
  spoken.py FILE count N M UTTERANCE  prints how often UTTERANCE is among
      utterances N+1 to M.
  spoken.py FILE since N              prints the utterances after the first N.
"""

import re
import sys

# The debug file indents the continuation lines of a record by 18 blanks.
UTTERANCE = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*?)' ?\{", re.S | re.M)
CONTINUATION = "\n" + " " * 18


def utterances(path):
    with open(path, encoding="utf-8", errors="replace") as debug:
        text = debug.read()
    return [m.group(1).replace(CONTINUATION, "\n") for m in UTTERANCE.finditer(text)]


def find(spoken, start, expected):
    position = start
    for utterance in expected:
        try:
            position = spoken.index(utterance, position) + 1
        except ValueError:
            return None
    return position


def main(argv):
    spoken = utterances(argv[1])
    command, args = argv[2], argv[3:]
    if command == "find":
        position = find(spoken, int(args[0]), args[1:])
        if position is None:
            return 1
        print(position)
    elif command == "count":
        print(spoken[int(args[0]):int(args[1])].count(args[2]))
    elif command == "since":
        for utterance in spoken[int(args[0]):]:
            print(repr(utterance))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
