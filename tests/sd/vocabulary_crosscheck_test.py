"""The vocabulary module's tables against the element classes' table.

The two tables are kept apart on purpose (the module's names and ids in
module/vocabulary.txt, the element classes in vocabulary/gen/elements.txt);
this test reads both, resolving the classes' inherited attributes, and
requires the same elements, ids, attributes and value types.

usage: python3 vocabulary_crosscheck_test.py SOURCE_DIR
"""
import os
import re
import sys
import unittest

SOURCE_DIR = None


def module_table(path):
    elements, structs, enums = {}, {}, {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            kind, rest = line.split(' ', 1)
            if kind == 'element':
                m = re.match(r'^(\d+) (\S+): (.*)$', rest)
                attrs = {}
                for item in m.group(3).split(', '):
                    name, ref = item.split(' ')
                    t, i = (int(x) for x in ref.split('.'))
                    attrs[name] = t << 24 | 1 << 16 | i
                elements[int(m.group(1))] = (m.group(2), attrs)
            else:
                index, _name, vtype = rest.split(' ')
                (structs if kind == 'struct' else enums)[int(index)] = None if vtype == '-' else vtype
    return elements, structs, enums


def class_table(path):
    """Elements of the class table with every attribute their classes declare."""
    bases, own, elements = {}, {}, {}
    current = None
    with open(path, encoding='utf-8') as f:
        for raw in f:
            line = raw.split('#', 1)[0].rstrip()
            m = re.match(r'^abstract (\S+) : (\S+)', line)
            if m:
                current = m.group(1)
                bases[current] = m.group(2)
                own[current] = []
                continue
            m = re.match(r'^element (\d+) (0x[0-9A-Fa-f]+) (\S+) (\S+) : (\S+)', line)
            if m:
                current = m.group(4)
                bases[current] = m.group(5)
                own[current] = []
                elements[int(m.group(1))] = (m.group(3), int(m.group(2), 16), current)
                continue
            m = re.match(r'^\s+attr (\S+)\s+(\S+)\s+(0x[0-9A-Fa-f]+)', line)
            if m:
                own[current].append((m.group(1), m.group(2), int(m.group(3), 16)))
            elif line and not line.startswith(' '):
                current = None
    resolved = {}
    for index, (tag, element_id, cls) in elements.items():
        attrs = {}
        c = cls
        while c in own:
            for name, kind, attr_id in own[c]:
                attrs.setdefault(name, (kind, attr_id))  # the nearest class declares it
            c = bases.get(c)
        resolved[index] = (tag, element_id, attrs)
    return resolved


class CrossCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.module, cls.structs, cls.enums = module_table(os.path.join(SOURCE_DIR, 'module', 'vocabulary.txt'))
        cls.classes = class_table(os.path.join(SOURCE_DIR, 'vocabulary', 'gen', 'elements.txt'))

    def test_same_elements_and_ids(self):
        self.assertEqual(sorted(self.module), sorted(self.classes))
        for index, (name, _attrs) in self.module.items():
            tag, element_id, _ = self.classes[index]
            self.assertEqual(name, tag, 'element %d' % index)
            self.assertEqual(element_id, 0x01010000 | index, name)

    def test_same_attributes_and_ids(self):
        for index, (name, attrs) in self.module.items():
            mine = {n: i for n, i in attrs.items() if n != 'id'}  # the node's own id, not a class attribute
            theirs = {n: i for n, (_k, i) in self.classes[index][2].items()}
            self.assertEqual(mine, theirs, name)

    def test_same_value_types(self):
        checked = 0
        for index, (name, _element_id, attrs) in self.classes.items():
            for attr, (kind, attr_id) in attrs.items():
                if ':' not in kind:
                    continue
                family, vtype = kind.split(':', 1)
                row = attr_id & 0xFFFF
                if attr_id >> 24 == 77:
                    self.assertIn(family, ('value', 'owned'), '%s %s' % (name, attr))
                    expected = self.structs[row]
                else:
                    self.assertEqual(family, 'enum', '%s %s' % (name, attr))
                    expected = self.enums[row]
                if expected is not None:  # a row without conversions types nothing
                    self.assertEqual(vtype, expected, '%s %s' % (name, attr))
                checked += 1
        self.assertGreater(checked, 0)


if __name__ == '__main__':
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main()
