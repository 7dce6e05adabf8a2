"""The table checker accepts the vocabulary table and rejects broken copies."""

import os
import re
import tempfile
import unittest

import gen_elements
import vocab_table

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                     'vocabulary', 'gen', 'elements.txt')


def load_text(text):
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write(text)
    try:
        return vocab_table.load(f.name)
    finally:
        os.unlink(f.name)


# (what is broken, pattern to replace, replacement, expected message part)
BROKEN = [
    ('element id off by one', r'element 58 0x0101003A', 'element 58 0x0101003B', 'has id'),
    ('index not the list position', r'element 2 0x01010002', 'element 3 0x01010002', 'has index'),
    ('empty flag on an element with children', r'(ar\.folder ArFolder : ArAbstractEntry flags) 4', r'\1 6',
     'flag 2 of ar.folder'),
    ('flag count', r'(tx\.s TxS : AbstractObject flags) 12', r'\1 4', 'flag counts'),
    ('unknown child', r'children ar\.folder ar\.file', 'children ar.folder ar.fil', 'not an element'),
    ('child listed twice', r'children ar\.folder ar\.file', 'children ar.folder ar.folder', 'twice'),
    ('orphan element', r'children doc_property_table style_tables content', 'children style_tables content',
     'doc_property_table has 0 parents'),
    ('class name not derived from the tag', r'ar\.file ArFile :', 'ar.file ArchiveFile :', 'expected ArFile'),
    ('kind does not fit the type code', r'attr length( +)int( +)0x4001000E', r'attr length\1boolean\2 0x4001000E',
     'does not fit kind'),
    ('gap in a name list', r'0x4001000E', '0x40010024', 'without gaps'),
    ('attributes out of write order', r'(  attr hidden .*\n)(  attr locked .*\n)', r'\2\1', 'write order'),
    ('base chain through an element class', r'ArFolder : ArAbstractEntry', 'ArFolder : ArFile', 'element class'),
    ('unknown kind', r'attr length( +)int', r'attr length\1integer', 'unknown kind'),
]


class NameDerivationTest(unittest.TestCase):
    def test_class_names_from_tags(self):
        for tag, cls in [('ss.col_major_worksheet', 'SsColMajorWorksheet'), ('tx.s', 'TxS'),
                         ('quorlandoc', 'Quorlandoc'), ('ch.three_d_graph_style', 'ChThreeDGraphStyle'),
                         ('doc_property_table', 'DocPropertyTable')]:
            self.assertEqual(cls, vocab_table.class_name_of(tag))

    def test_accessor_stems_from_attribute_names(self):
        for name, stem in [('xml:space', 'XmlSpace'), ('x_interval', 'XInterval'), ('basedon', 'Basedon'),
                           ('scale_factor', 'ScaleFactor'), ('leap_year_1900', 'LeapYear1900'),
                           ('xml:lang', 'XmlLang')]:
            self.assertEqual(stem, vocab_table.accessor_stem(name))


class GenerationHooksTest(unittest.TestCase):
    """Hand-written additions reach the generated class without editing it."""

    def generate(self, text):
        return gen_elements.Gen(load_text(text)).outputs()

    def test_partial_and_custom_operations(self):
        with open(TABLE, encoding='ascii') as f:
            text = f.read()
        text = text.replace('ar.file ArFile : ArAbstractEntry flags 6',
                            'ar.file ArFile : ArAbstractEntry flags 6 partial vocabulary/archive/ArFileExtra.h '
                            'custom writeAttributes,dataHashCode')
        text = text.replace('border_table BorderTable : AbstractElement flags 4',
                            'border_table BorderTable : AbstractElement flags 4 partial vocabulary/common/T.h '
                            'custom dataEquals')
        out = self.generate(text)
        header = out['vocabulary/archive/ArchiveElements.h']
        body = header[header.index('class ArFile '):]
        body = body[:body.index('};')]
        self.assertIn('#include "vocabulary/archive/ArFileExtra.h"', body)
        self.assertIn('uint32_t writeAttributes(', body)
        source = out['vocabulary/archive/ArchiveElements.cpp']
        self.assertNotIn('ArFile::writeAttributes', source)
        self.assertNotIn('ArFile::dataHashCode', source)
        self.assertIn('ArFile::dataEquals', source)
        # A class without attributes of its own declares what it takes over.
        common = out['vocabulary/common/CommonElements.h']
        table = common[common.index('class BorderTable '):]
        self.assertIn('bool dataEquals(', table[:table.index('};')])
        self.assertNotIn('BorderTable::dataEquals', out['vocabulary/common/CommonElements.cpp'])

    def test_unknown_custom_operation_is_refused(self):
        with open(TABLE, encoding='ascii') as f:
            text = f.read().replace('ar.file ArFile : ArAbstractEntry flags 6',
                                    'ar.file ArFile : ArAbstractEntry flags 6 partial a.h custom clone')
        with self.assertRaises(vocab_table.TableError):
            load_text(text)


class TableCheckerTest(unittest.TestCase):
    def setUp(self):
        with open(TABLE, encoding='ascii') as f:
            self.text = f.read()

    def test_vocabulary_table_passes(self):
        t = load_text(self.text)
        self.assertEqual(len(t.elements), 191)
        self.assertEqual([k.tag for k in t.klass('TxR').children],
                         [k.tag for k in t.klass('TxP').children][2:])
        self.assertEqual(len(t.klass('StyleTables').children), 26)

    def test_broken_tables_are_rejected(self):
        for what, pattern, repl, message in BROKEN:
            with self.subTest(what):
                broken, n = re.subn(pattern, repl, self.text, count=1)
                self.assertEqual(n, 1, 'pattern not found')
                with self.assertRaises(vocab_table.TableError) as cm:
                    load_text(broken)
                self.assertIn(message, str(cm.exception))


if __name__ == '__main__':
    unittest.main()
