#!/usr/bin/env python3
"""Writes a Python file of about N lines: classes, functions, comprehensions, strings of every
kind and a sprinkling of style faults. usage: gen_python.py N OUT"""
import sys

BLOCK = '''

class Widget{i}(Base):
    """A widget with a docstring that says what it holds."""

    limit = {i} * 2 + 1

    def __init__(self, name, size=3, *args, **kwargs):
        self.name = name
        self.size = size
        self.items = [x * 2 for x in range(size) if x % 3 != 0]
        self.table = {{"key{i}": size, 'other': name, "n": len(args)}}

    def render(self, width: int = 80) -> str:
        text = f"{{self.name!r:>{{width}}}} has {{len(self.items)}} items"
        if self.size>width or self.size == None:
            return text  # too wide
        for index, item in enumerate(self.items):
            text += "\\n" + str(index) + ":" + str(item)
        return rb'\\d+'.decode() + text


def helper_{i}(values, key=None):
    total = 0
    for v in values:
        if not v in (1, 2, 3):
            total += v
        elif v is not None:
            total -= 1
    result = sorted(values, key=lambda item: (item, -item))
    return total, result[1:-1] , key
'''


def main():
    n, out = int(sys.argv[1]), sys.argv[2]
    lines_per_block = BLOCK.count("\n")
    with open(out, "w") as f:
        f.write('"""Generated module."""\nimport os\nimport sys\n')
        for i in range(max(1, n // lines_per_block)):
            f.write(BLOCK.format(i=i))


if __name__ == "__main__":
    main()
