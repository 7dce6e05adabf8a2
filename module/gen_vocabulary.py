#!/usr/bin/env python3
"""Generates the vocabulary module's tables from vocabulary.txt.

usage: gen_vocabulary.py vocabulary.txt out.cpp

The data file is checked before anything is written: element order, the
numbering of every attribute definition within its type, the agreement of
the structured and enumerated rows with the element lists, and the counts.
"""
import re
import sys

TYPE_COUNTS = {1: 191, 42: 85, 45: 85, 46: 1, 50: 46, 62: 2, 64: 36, 67: 4,
               74: 2, 75: 126, 77: 159, 78: 102}
DOCUMENT_ELEMENT = 'quorlandoc'
DOCUMENT_INDEX = 58
NAMESPACE_ID = 1
ELEMENT_ID = (74, 0)
# Where the converters the module binds are declared.
VALUE_TYPE_HEADERS = ['types/Enumerations.h', 'types/Lengths.h', 'types/Offsets.h', 'types/Colors.h',
                      'types/PixelSampleModel.h', 'types/DateValues.h', 'types/CellValues.h',
                      'types/Geometry.h', 'types/Lists.h']
MIXED_ID = (74, 1)
NAME_RE = re.compile(r'^[a-z][a-z0-9_.:]*$')


class DataError(Exception):
    pass


def sort_key(type_code, name):
    # String attributes sort by their local part: "xml:lang" among the l's.
    if type_code == 50 and name.startswith('xml:'):
        return name[4:]
    return name


def parse(path):
    elements, structs, enums = [], [], []
    with open(path, encoding='utf-8') as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith('#'):
                continue
            where = '%s:%d' % (path, lineno)
            kind, _, rest = line.partition(' ')
            if kind == 'element':
                m = re.match(r'^(\d+) (\S+): (.*)$', rest)
                if not m:
                    raise DataError('%s: bad element line' % where)
                attrs = []
                for item in m.group(3).split(', '):
                    am = re.match(r'^(\S+) (\d+)\.(\d+)$', item)
                    if not am:
                        raise DataError('%s: bad attribute "%s"' % (where, item))
                    attrs.append((am.group(1), int(am.group(2)), int(am.group(3))))
                elements.append((int(m.group(1)), m.group(2), attrs, where))
            elif kind in ('struct', 'enum'):
                f3 = rest.split(' ')
                if len(f3) != 3:
                    raise DataError('%s: bad %s row' % (where, kind))
                row = (int(f3[0]), f3[1], None if f3[2] == '-' else f3[2], where)
                (structs if kind == 'struct' else enums).append(row)
            else:
                raise DataError('%s: unknown line kind "%s"' % (where, kind))
    return elements, structs, enums


def check(elements, structs, enums):
    names = [e[1] for e in elements]
    for i, (index, name, attrs, where) in enumerate(elements):
        if index != i:
            raise DataError('%s: element index %d out of sequence' % (where, index))
        if not NAME_RE.match(name):
            raise DataError('%s: bad element name' % where)
    if names[DOCUMENT_INDEX] != DOCUMENT_ELEMENT:
        raise DataError('element %d must be %s' % (DOCUMENT_INDEX, DOCUMENT_ELEMENT))
    rest = names[:DOCUMENT_INDEX] + names[DOCUMENT_INDEX + 1:]
    for a, b in zip(rest, rest[1:]):
        if not a < b:
            raise DataError('element names out of order: %s, %s' % (a, b))

    definitions = {}  # (type, index) -> name
    pairs = 0
    for index, name, attrs, where in elements:
        attr_names = [a[0] for a in attrs]
        for a, b in zip(attr_names, attr_names[1:]):
            if not a < b:
                raise DataError('%s: attributes out of order: %s, %s' % (where, a, b))
        for aname, t, i in attrs:
            if t not in TYPE_COUNTS or t == 1:
                raise DataError('%s: unknown type %d' % (where, t))
            if not NAME_RE.match(aname):
                raise DataError('%s: bad attribute name %s' % (where, aname))
            prev = definitions.setdefault((t, i), aname)
            if prev != aname:
                raise DataError('%s: %d.%d is both %s and %s' % (where, t, i, prev, aname))
            pairs += 1
    if pairs != 1003:
        raise DataError('%d element/attribute pairs, expected 1003' % pairs)

    by_type = {}
    for t, expected in TYPE_COUNTS.items():
        if t == 1:
            continue
        idx = sorted(i for (tt, i) in definitions if tt == t)
        if idx != list(range(expected)):
            raise DataError('type %d: definitions %s, expected 0..%d' % (t, idx[:5], expected - 1))
        table = [definitions[(t, i)] for i in idx]
        keys = [sort_key(t, n) for n in table]
        for i, (a, b) in enumerate(zip(keys, keys[1:])):
            if a > b:
                raise DataError('type %d: %s before %s at %d' % (t, table[i], table[i + 1], i))
        by_type[t] = table
    if len(definitions) != 648:
        raise DataError('%d attribute definitions, expected 648' % len(definitions))

    for rows, t in ((structs, 77), (enums, 78)):
        if [r[0] for r in rows] != list(range(TYPE_COUNTS[t])):
            raise DataError('type %d rows out of sequence' % t)
        for i, aname, vtype, where in rows:
            if by_type[t][i] != aname:
                raise DataError('%s: row %d names %s, elements say %s' % (where, i, aname, by_type[t][i]))
            if vtype is not None and not re.match(r'^[A-Z][A-Za-z0-9]*$', vtype):
                raise DataError('%s: bad type name' % where)
            if t == 78 and (vtype is None or not vtype.startswith('E')):
                raise DataError('%s: enumerated attribute without an enumeration' % where)

    distinct = set(names) | {n for table in by_type.values() for n in table}
    if len(distinct) != 546:
        raise DataError('%d distinct names, expected 546' % len(distinct))
    return by_type


def ident(name):
    return 'NAME__' + re.sub(r'[^A-Za-z0-9]', '_', name)


def units(name):
    return ', '.join("'%s'" % c for c in name) + ', 0'


def generate(elements, structs, enums, by_type):
    out = []
    w = out.append
    w('// Generated by module/gen_vocabulary.py from module/vocabulary.txt; do not edit.')
    w('#include "module/VocabularyTables.h"')
    for h in VALUE_TYPE_HEADERS:
        w('#include "%s"' % h)
    w('')
    w('namespace {')
    # The registry calls every converter through one pointer type, while the
    # value types declare their records typed; a thunk of the registry's type
    # converts the record pointer, so no converter is called through a pointer
    # of another function type.
    w('template <typename T> struct RecordOf;')
    w('template <typename T> struct RecordOf<uint32_t (*)(const wchar16 *, T *)> { typedef T *type; };')
    w('template <typename T> struct RecordOf<uint32_t (*)(const T *, XOSIZEDSTRINGtag *)> { typedef const T *type; };')
    w('template <auto F>')
    w('uint32_t fromString(const wchar16 *text, void *out) {')
    w('  return F(text, static_cast<typename RecordOf<decltype(F)>::type>(out));')
    w('}')
    w('template <auto F>')
    w('uint32_t toString(const void *value, XOSIZEDSTRINGtag *out) {')
    w('  return F(static_cast<typename RecordOf<decltype(F)>::type>(value), out);')
    w('}')
    w('')
    names = sorted({e[1] for e in elements} | {n for t in by_type.values() for n in t})
    idents = {}
    for n in names:
        i = ident(n)
        if i in idents.values():
            raise DataError('names %s collide as %s' % (n, i))
        idents[n] = i
        w('const wchar16 %s_TEXT[] = {%s};' % (i, units(n)))
        w('const SDSIZEDNAME %s = {%d, %s_TEXT};' % (i, len(n), i))
    w('')
    w('const SDSIZEDNAME *const XO_TYPE_ELEMENT_NAMES[] = {')
    for e in elements:
        w('    &%s,' % idents[e[1]])
    w('    nullptr};')
    for t in sorted(by_type):
        w('const SDSIZEDNAME *const XO_TYPE_%d_NAMES[] = {' % t)
        for n in by_type[t]:
            w('    &%s,' % idents[n])
        w('    nullptr};')
    w('')
    for index, name, attrs, where in elements:
        w('const SDATTRIBUTEPAIR ATTRIBS_%d[] = {  // %s' % (index, name))
        for aname, t, i in attrs:
            if (t, i) == MIXED_ID:
                # The engine writes every element's id under the first ID
                # definition; a file read back must carry the same identifier
                # it was produced with.  The second definition keeps its name.
                t, i = ELEMENT_ID
            w('    {&%s, 0x%08Xu},' % (idents[aname], (t << 24) | (NAMESPACE_ID << 16) | i))
        w('};')
    w('}  // namespace')
    w('')
    w('const uint32_t COUNTS_BY_TYPE[SD_TYPE_SLOTS] = {')
    counts = ['0'] * 80
    for t, c in TYPE_COUNTS.items():
        counts[t] = str(c)
    w('    ' + ', '.join(counts) + '};')
    w('')
    w('const SDSIZEDNAME *const *const NAMES_BY_TYPE[SD_TYPE_SLOTS] = {')
    for t in range(80):
        if t == 1:
            w('    XO_TYPE_ELEMENT_NAMES,')
        elif t in by_type:
            w('    XO_TYPE_%d_NAMES,' % t)
        else:
            w('    nullptr,')
    w('};')
    w('')
    w('const uint32_t ATTRIB_COUNTS_BY_ELEMENT[SD_ELEMENT_SLOTS] = {')
    w('    ' + ', '.join(str(len(e[2])) for e in elements) + ', 0};')
    w('const SDATTRIBUTEPAIR *const ATTRIB_NAMES_BY_ELEMENT[SD_ELEMENT_SLOTS] = {')
    for e in elements:
        w('    ATTRIBS_%d,' % e[0])
    w('    nullptr};')
    w('')
    for rows, table in ((structs, 'XO_TYPE_STRUCT_ATTRIBUTE_ATTRDEFS'), (enums, 'XO_TYPE_ENUM_ATTRIBUTE_ATTRDEFS')):
        w('const SDATTRDEF %s[] = {' % table)
        for i, aname, vtype, where in rows:
            if vtype is None:
                w('    {nullptr, nullptr},  // %d %s' % (i, aname))
            else:
                w('    {toString<SDquorlandoc_%sToString>, fromString<SDquorlandoc_%sFromString>},  // %d %s' % (vtype, vtype, i, aname))
        w('    {nullptr, nullptr}};')
        w('')
    return '\n'.join(out) + '\n'


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        elements, structs, enums = parse(argv[1])
        by_type = check(elements, structs, enums)
        text = generate(elements, structs, enums, by_type)
    except DataError as e:
        sys.stderr.write('gen_vocabulary: %s\n' % e)
        return 1
    with open(argv[2], 'w', encoding='utf-8') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
