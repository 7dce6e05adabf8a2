#!/usr/bin/env python3
"""Generates the content-stream record structs and the replay filter's field
table from one record list.

  gen_records.py <so_records.txt> <SoRecordTypes.h> <filter_records.inc> [--check]

Both outputs are checked in (the engine's libraries and the platform layer
include them); --check fails when either is stale.
"""
import re
import sys

SCALARS = {
    # kind: (C type, bytes, filter kind)
    'u8': ('uint8_t', 1, 'FIELD_UNSIGNED'),
    'u16': ('uint16_t', 2, 'FIELD_UNSIGNED'),
    'u32': ('uint32_t', 4, 'FIELD_UNSIGNED'),
    'i8': ('int8_t', 1, 'FIELD_SIGNED'),
    'i16': ('int16_t', 2, 'FIELD_SIGNED'),
    'i32': ('int32_t', 4, 'FIELD_SIGNED'),
    'f32': ('float', 4, 'FIELD_FLOAT'),
    'f64': ('double', 8, 'FIELD_FLOAT'),
    'f80': ('uint8_t', 10, 'FIELD_FLOAT'),
}
TEXTS = {'text8': ('char', 1, 'FIELD_TEXT8'), 'text16': ('uint16_t', 2, 'FIELD_TEXT16')}


class DataError(Exception):
    pass


class Field:
    def __init__(self, names, offset, kind, flags, where):
        self.names = names
        self.name = names[0]
        self.offset = offset
        self.flags = flags
        self.where = where
        self.count = 1
        self.record = None   # nested record name
        self.union = None    # [(name, record)]
        self.scalar = None
        self.text = None
        m = re.match(r'^union\((.*)\)$', kind)
        if m:
            self.union = [tuple(a.split(':')) for a in m.group(1).split(',')]
            if not all(len(a) == 2 for a in self.union):
                raise DataError('%s: a union lists name:RECORD pairs' % where)
            return
        m = re.match(r'^(\w+)(?:\[(\d+)\])?$', kind)
        if not m:
            raise DataError('%s: cannot read the kind "%s"' % (where, kind))
        base, count = m.group(1), m.group(2)
        if count is not None:
            self.count = int(count)
            if self.count < 1:
                raise DataError('%s: an array of no elements' % where)
        if base in SCALARS:
            self.scalar = base
        elif base in TEXTS:
            if count is None:
                raise DataError('%s: a text field needs its size in units' % where)
            self.text = base
        else:
            self.record = base


class Record:
    def __init__(self, name, ctype, size, where):
        self.name = name
        self.ctype = ctype
        self.size = size
        self.where = where
        self.fields = []
        self.consts = []


def read(path):
    records = {}
    order = []
    current = None
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            text = raw.split('#', 1)[0].rstrip()
            if not text.strip():
                continue
            where = '%s:%d' % (path, number)
            if not text.startswith(' '):
                m = re.match(r'^(\w+)\s+((?:SO|tagSO)\w*)\s+(\d+)$', text)
                if not m:
                    raise DataError('%s: cannot read the record line "%s"' % (where, text))
                if m.group(1) in records:
                    raise DataError('%s: %s given twice' % (where, m.group(1)))
                current = Record(m.group(1), m.group(2), int(m.group(3)), where)
                records[current.name] = current
                order.append(current)
                continue
            if current is None:
                raise DataError('%s: a field before any record' % where)
            parts = text.split()
            if parts[0] == 'const':
                if len(parts) != 3:
                    raise DataError('%s: const <NAME> <value>' % where)
                current.consts.append((parts[1], parts[2]))
                continue
            if len(parts) < 3:
                raise DataError('%s: <field> <offset> <kind> [flags]' % where)
            flags = set(parts[3:])
            unknown = flags - {'size', 'flat', 'view'}
            if unknown:
                raise DataError('%s: unknown flags %s' % (where, sorted(unknown)))
            current.fields.append(Field(parts[0].split('/'), int(parts[1]), parts[2], flags, where))
    for r in order:
        check(r, records)
    return order, records


def field_bytes(f, records):
    if f.union:
        return max(records[rec].size for _, rec in f.union)
    if f.scalar:
        return SCALARS[f.scalar][1] * f.count
    if f.text:
        return TEXTS[f.text][1] * f.count
    return records[f.record].size * f.count


def field_align(f, records):
    if f.scalar:
        return min(SCALARS[f.scalar][1], 8) if f.scalar != 'f80' else 1
    if f.text:
        return TEXTS[f.text][1]
    return 4


def check(r, records):
    seen = {}
    known = [x.name for x in records.values()]
    for f in r.fields:
        for sub in ([f.record] if f.record else []) + [rec for _, rec in (f.union or [])]:
            if sub not in records or known.index(sub) >= known.index(r.name):
                raise DataError('%s: %s must be a record defined above' % (f.where, sub))
        if f.offset % field_align(f, records) != 0:
            raise DataError('%s: %s is not aligned' % (f.where, f.name))
        if f.offset + field_bytes(f, records) > r.size:
            raise DataError('%s: %s runs past the record\'s %d bytes' % (f.where, f.name, r.size))
        for n in f.names + ([a for a, _ in f.union] if f.union else []):
            if n in seen and n != '-':
                raise DataError('%s: the name %s is used twice' % (f.where, n))
            seen[n] = f
        if 'size' in f.flags and not (f.scalar == 'u32' and f.count == 1):
            raise DataError('%s: the size field is a 32-bit word' % f.where)
    # Fields of the struct may not share bytes.
    held = [f for f in r.fields if 'view' not in f.flags]
    held.sort(key=lambda f: f.offset)
    end = 0
    for f in held:
        if f.offset < end:
            raise DataError('%s: %s overlaps the field before it (mark a second reading "view")' % (f.where, f.name))
        end = f.offset + field_bytes(f, records)


def ctype_of(f, records):
    if f.scalar:
        return SCALARS[f.scalar][0]
    if f.text:
        return TEXTS[f.text][0]
    return records[f.record].ctype


def struct_text(r, records):
    out = ['struct %s {\n' % r.ctype]
    at = 0
    held = sorted([f for f in r.fields if 'view' not in f.flags], key=lambda f: f.offset)
    for f in held:
        if f.offset > at:
            out.append('  uint8_t unused%d[%d];\n' % (at, f.offset - at))
        if f.union:
            name = '' if f.name == '-' else ' ' + f.name
            out.append('  union {\n')
            for alt, rec in f.union:
                out.append('    %s %s;\n' % (records[rec].ctype, alt))
            out.append('  }%s;\n' % name)
        else:
            count = f.count
            if f.scalar == 'f80':
                count *= 10
            suffix = '[%d]' % count if count > 1 or f.text else ''
            out.append('  %s %s%s;\n' % (ctype_of(f, records), f.name, suffix))
        at = f.offset + field_bytes(f, records)
    if at < r.size:
        out.append('  uint8_t unused%d[%d];\n' % (at, r.size - at))
    if r.consts:
        out.append('\n')
    for name, value in r.consts:
        out.append('  static constexpr uint32_t %s = %s;\n' % (name, value))
    out.append('};\n')
    out.append('static_assert(sizeof(%s) == %d, "%s record layout");\n' % (r.ctype, r.size, r.name))
    for f in held:
        if f.name != '-':
            out.append('static_assert(offsetof(%s, %s) == %d, "%s.%s");\n' % (r.ctype, f.name, f.offset, r.name, f.name))
    return ''.join(out)


def header(order, records):
    out = ['// Generated by engine/intake/gen_records.py from engine/intake/so_records.txt; do not edit.\n',
           '// The records of the content stream, as the source filter hands them over:\n',
           '// native-endian, valid only for the duration of the call that passes them.\n',
           '#pragma once\n#include <cstddef>\n#include <cstdint>\n\n']
    for r in order:
        out.append(struct_text(r, records))
        out.append('\n')
    return ''.join(out)


def capital(name):
    return name[:1].upper() + name[1:]


def entries(r, records, index):
    """The filter's field entries of one record: every name of every field,
    and the flattened names of "flat" nested records."""
    out = []

    def add(name, f, offset):
        if f.scalar:
            kind = SCALARS[f.scalar][2]
            width = SCALARS[f.scalar][1]
            sub = -1
        elif f.text:
            kind, width, sub = TEXTS[f.text][2], TEXTS[f.text][1], -1
        else:
            kind, width, sub = 'FIELD_RECORD', records[f.record].size, index[f.record]
        out.append('{"%s", %d, %s, %d, %d, %d}' % (name, offset, kind, width, f.count, sub))

    for f in r.fields:
        if f.union:
            for alt, rec in f.union:
                out.append('{"%s", %d, FIELD_RECORD, %d, 1, %d}' % (alt, f.offset, records[rec].size, index[rec]))
            continue
        for n in f.names:
            add(n, f, f.offset)
        if 'flat' in f.flags:
            sub = records[f.record]
            for g in sub.fields:
                if g.union:
                    continue
                for n in g.names:
                    add(f.name + capital(n), g, f.offset + g.offset)
    return out


def filter_table(order, records):
    index = {r.name: i for i, r in enumerate(order)}
    out = ['// Generated by engine/intake/gen_records.py from engine/intake/so_records.txt; do not edit.\n',
           '// The replay filter\'s records: {name, offset, kind, width, count, record} per\n',
           '// field, then {name, size, fields, field count, size-field offset} per record.\n']
    for r in order:
        e = entries(r, records, index)
        if e:
            out.append('const RecordField kFields_%s[] = {\n' % r.name)
            out += ['    %s,\n' % x for x in e]
            out.append('};\n')
    out.append('const RecordLayout kRecordLayouts[] = {\n')
    for r in order:
        size_field = [f.offset for f in r.fields if 'size' in f.flags]
        e = entries(r, records, index)
        fields = 'kFields_%s' % r.name if e else 'nullptr'
        out.append('    {"%s", %d, %s, %d, %s},\n' % (r.name, r.size, fields, len(e),
                                                      size_field[0] if size_field else 'NO_SIZE_FIELD'))
    out.append('};\n')
    return ''.join(out)


def main(argv):
    if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] != '--check'):
        sys.stderr.write(__doc__)
        return 2
    try:
        order, records = read(argv[1])
    except DataError as e:
        sys.stderr.write('%s\n' % e)
        return 1
    outputs = [(argv[2], header(order, records)), (argv[3], filter_table(order, records))]
    if len(argv) == 5:
        stale = False
        for path, text in outputs:
            try:
                with open(path, encoding='utf-8') as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                sys.stderr.write('%s is stale: regenerate it with\n  %s %s %s %s\n' % (path, argv[0], argv[1], argv[2], argv[3]))
                stale = True
        return 1 if stale else 0
    for path, text in outputs:
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
