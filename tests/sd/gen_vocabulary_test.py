"""The module's table generator accepts its data file and rejects broken copies.

usage: python3 gen_vocabulary_test.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = None

# (what is broken, pattern, replacement, part of the expected message)
BROKEN = [
    ('elements out of order', r'element 3 border:', 'element 3 brush_table:', 'out of order'),
    ('document element moved', r'element 58 quorlandoc:', 'element 58 quorlandoc2:', 'must be quorlandoc'),
    ('attributes out of order', r'hidden 42.19, id 74.0, locked 42.36, name 50.18\n',
     'id 74.0, hidden 42.19, locked 42.36, name 50.18\n', 'attributes out of order'),
    ('one definition with two names', r'ar.archive: hidden 42.19', 'ar.archive: hiddem 42.19', 'is both'),
    ('a gap in a type', r'z_margin 77.158', 'z_margin 77.159', 'expected 0..158'),
    ('a structured row naming another attribute', r'struct 3 back_color', 'struct 3 fore_color', 'row 3 names'),
    ('an enumerated row without its enumeration', r'enum 0 anchor EFrameAnchor', 'enum 0 anchor -',
     'without an enumeration'),
    ('a pair lost', r'(ar.archive: hidden 42.19, id 74.0), locked 42.36', r'\1', '1002 element/attribute pairs'),
    ('unknown type code', r'bytes_per_line 64.0', 'bytes_per_line 63.0', 'unknown type'),
]


def generate(text):
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, 'vocabulary.txt')
        with open(data, 'w', encoding='utf-8') as f:
            f.write(text)
        return subprocess.run([sys.executable, os.path.join(SOURCE_DIR, 'module', 'gen_vocabulary.py'), data,
                               os.path.join(d, 'out.cpp')], capture_output=True, text=True)


class Generator(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE_DIR, 'module', 'vocabulary.txt'), encoding='utf-8') as f:
            cls.text = f.read()

    def test_accepts_the_data_file(self):
        r = generate(self.text)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_rejects_broken_copies(self):
        for what, pattern, replacement, message in BROKEN:
            with self.subTest(what):
                broken, n = re.subn(pattern, replacement, self.text, count=1)
                self.assertEqual(n, 1, 'pattern of "%s" not found' % what)
                r = generate(broken)
                self.assertEqual(r.returncode, 1, what)
                self.assertIn(message, r.stderr, what)


if __name__ == '__main__':
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main()
