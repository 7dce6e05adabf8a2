"""Reads and checks the vocabulary table (elements.txt).

The checks hold the table to the facts the vocabulary fixes elsewhere: the
element list and its ids, the flag counts, the class tree, child lists that
resolve, and attribute ids that number each type's name list without gaps in
the byte order of the local names.  A table that fails them is not generated.
"""

import re

ELEMENT_BASE_ID = 0x01010000
ELEMENT_COUNT = 191
ID_ATTRIBUTE = 0x4A010000

# Type code of each attribute kind (bits 24-31 of the attribute id).
KIND_CODES = {
    'boolean': 0x2A,
    'float': 0x2D,
    'double': 0x2E,
    'string': 0x32,
    'char': 0x32,
    'nonNegativeInteger': 0x3E,
    'int': 0x40,
    'positiveInteger': 0x43,
    'idref': 0x4B,
    'value': 0x4D,
    'owned': 0x4D,
    'byte': 0x4D,
    'enum': 0x4E,
}
OWNED_TYPES = ('ColorValue', 'PixelSampleModel')
CUSTOM_OPS = ('writeAttributes', 'dataEquals', 'dataHashCode', 'copyAttributes')

# Flag words in use and on how many elements.
FLAG_COUNTS = {4: 68, 6: 54, 12: 43, 14: 25, 5: 1}
MIXED_ELEMENTS = ('doc_property', 'dr.tile', 'ss.format_run', 'tx.field_run',
                  'tx.p', 'tx.r', 'wp.note_ref')
ROOT_TAG = 'quorlandoc'
STYLE_TABLE_COUNT = 26
ABSTRACT_ELEMENT_CONCRETE_CHILDREN = 103


class TableError(Exception):
    pass


class Attribute:
    def __init__(self, name, kind, attr_id, line):
        self.name = name          # XML name, "xml:lang" included
        self.kind = kind          # boolean, ..., enum, value, owned, ...
        self.type = None          # ETYPE / TYPE for enum, value, owned
        self.attr_id = attr_id
        self.line = line
        if ':' in kind:
            self.kind, self.type = kind.split(':', 1)

    @property
    def local(self):
        return self.name[4:] if self.name.startswith('xml:') else self.name

    @property
    def ident(self):
        return self.name.replace(':', '_')


class Klass:
    def __init__(self, name, base, line):
        self.name = name
        self.base = base
        self.line = line
        self.attrs = []
        self.partial = None
        self.custom = ()
        self.abstract = True
        # Elements only:
        self.tag = None
        self.index = None
        self.element_id = None
        self.flags = None
        self.children_spec = []
        self.children = []
        self.parents = []

    @property
    def mixed(self):
        return self.base_chain()[-1] == 'AbstractMixedElement'

    def base_chain(self):
        return self._chain

    @property
    def family(self):
        return family_of(self)


FAMILIES = (('Ar', 'archive'), ('Tx', 'text'), ('Wp', 'wp'), ('Ss', 'sheet'),
            ('Dr', 'draw'), ('Ch', 'chart'), ('Pr', 'pres'))


def family_of(k):
    if k.tag is not None and '.' not in k.tag:
        return 'common'
    for prefix, fam in FAMILIES:
        if k.name.startswith(prefix) and k.name[len(prefix):len(prefix) + 1].isupper():
            return fam
    return 'common'


def class_name_of(tag):
    return ''.join(p[:1].upper() + p[1:] for p in re.split(r'[._]', tag) if p)


def accessor_stem(attr_name):
    name = attr_name[4:] if attr_name.startswith('xml:') else attr_name
    if attr_name.startswith('xml:'):
        name = 'xml_' + name
    return ''.join(p[:1].upper() + p[1:] for p in name.split('_') if p)


def name_key(name):
    local = name[4:] if name.startswith('xml:') else name
    return local.encode('ascii')


class Table:
    def __init__(self):
        self.order = []
        self.lists = {}
        self.classes = {}      # name -> Klass
        self.elements = []     # by index

    def klass(self, name):
        return self.classes[name]


def parse(path):
    t = Table()
    current = None   # ('order',) / ('list', name) / ('class', Klass)
    with open(path, encoding='ascii') as f:
        for no, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].rstrip()
            if not line.strip():
                continue
            where = '%s:%d' % (path, no)
            words = line.split()
            if not raw[0].isspace():
                current = _parse_head(t, words, where)
                continue
            if current is None:
                raise TableError('%s: continuation line outside a block' % where)
            if current[0] == 'order':
                t.order.extend(words)
            elif current[0] == 'list':
                t.lists[current[1]].extend(words)
            else:
                k = current[1]
                if words[0] == 'children' and not k.abstract:
                    k.children_spec.extend(words[1:])
                elif words[0] == 'attr' and len(words) == 4:
                    try:
                        attr_id = int(words[3], 16)
                    except ValueError:
                        raise TableError('%s: bad attribute id %r' % (where, words[3]))
                    k.attrs.append(Attribute(words[1], words[2], attr_id, where))
                else:
                    raise TableError('%s: unknown line in %s' % (where, k.name))
    return t


def _parse_head(t, words, where):
    if words == ['order']:
        return ('order',)
    if words[0] == 'list' and len(words) == 2:
        t.lists[words[1]] = []
        return ('list', words[1])
    if words[0] == 'abstract' and len(words) >= 4 and words[2] == ':':
        k = Klass(words[1], words[3], where)
        rest = words[4:]
    elif words[0] == 'element' and len(words) >= 9 and words[5] == ':' and words[7] == 'flags':
        k = Klass(words[4], words[6], where)
        k.abstract = False
        try:
            k.index = int(words[1])
            k.element_id = int(words[2], 16)
            k.flags = int(words[8])
        except ValueError:
            raise TableError('%s: bad number in element line' % where)
        k.tag = words[3]
        rest = words[9:]
    else:
        raise TableError('%s: unknown line %r' % (where, ' '.join(words)))
    while rest:
        if rest[0] == 'partial' and len(rest) >= 2:
            k.partial = rest[1]
        elif rest[0] == 'custom' and len(rest) >= 2:
            k.custom = tuple(rest[1].split(','))
            bad = [op for op in k.custom if op not in CUSTOM_OPS]
            if bad:
                raise TableError('%s: unknown custom operation %s' % (where, bad))
        else:
            raise TableError('%s: unknown hook %r' % (where, rest[0]))
        rest = rest[2:]
    if k.name in t.classes:
        raise TableError('%s: class %s defined twice' % (where, k.name))
    t.classes[k.name] = k
    return ('class', k)


def check(t):
    """Resolves references and raises TableError on the first broken fact."""
    errors = []
    err = errors.append

    # The element list and the elements.
    if len(t.order) != ELEMENT_COUNT or len(set(t.order)) != ELEMENT_COUNT:
        err('element list holds %d tags, %d distinct; expected %d'
            % (len(t.order), len(set(t.order)), ELEMENT_COUNT))
    elems = [k for k in t.classes.values() if not k.abstract]
    by_tag = {}
    for k in elems:
        if k.tag in by_tag:
            err('%s: tag %s defined twice' % (k.line, k.tag))
        by_tag[k.tag] = k
    for i, tag in enumerate(t.order):
        k = by_tag.get(tag)
        if k is None:
            err('element %s of the list has no definition' % tag)
            continue
        if k.index != i:
            err('%s: %s has index %s, the list gives %d' % (k.line, tag, k.index, i))
        if k.element_id != ELEMENT_BASE_ID + i:
            err('%s: %s has id 0x%08X, expected 0x%08X'
                % (k.line, tag, k.element_id, ELEMENT_BASE_ID + i))
        if k.name != class_name_of(tag):
            err('%s: class of %s is %s, expected %s' % (k.line, tag, k.name, class_name_of(tag)))
    for k in elems:
        if k.tag not in t.order:
            err('%s: %s is not in the element list' % (k.line, k.tag))
    t.elements = sorted(elems, key=lambda k: k.index if k.index is not None else -1)

    # The class tree.
    for k in t.classes.values():
        chain = []
        cur = k
        seen = set()
        while cur.base != 'XElementNode':
            if cur.base not in t.classes:
                err('%s: base %s of %s is not defined' % (k.line, cur.base, k.name))
                break
            cur = t.classes[cur.base]
            if not cur.abstract:
                err('%s: %s derives from the element class %s' % (k.line, k.name, cur.name))
            if cur.name in seen:
                err('%s: base cycle at %s' % (k.line, cur.name))
                break
            seen.add(cur.name)
            chain.append(cur.name)
        k._chain = chain or [k.name]
        if k.base == 'XElementNode' and k.name not in ('AbstractElement', 'AbstractMixedElement'):
            err('%s: only the two element roots derive from XElementNode' % k.line)
    for k in t.classes.values():
        if k.abstract and not any(c.base == k.name for c in t.classes.values()):
            err('%s: abstract %s has no subclass' % (k.line, k.name))
    mixed = sorted(k.tag for k in elems if k.base_chain()[-1] == 'AbstractMixedElement')
    if mixed != sorted(MIXED_ELEMENTS):
        err('mixed-content elements are %s' % mixed)
    direct = [k for k in elems if k.base == 'AbstractElement']
    if len(direct) != ABSTRACT_ELEMENT_CONCRETE_CHILDREN:
        err('%d concrete classes derive directly from AbstractElement, expected %d'
            % (len(direct), ABSTRACT_ELEMENT_CONCRETE_CHILDREN))

    # Children and parents.
    for name, tags in t.lists.items():
        for tag in tags:
            if tag not in by_tag:
                err('list %s: unknown element %s' % (name, tag))
    if len(t.lists.get('style_tables', ())) != STYLE_TABLE_COUNT:
        err('style_tables lists %d tables' % len(t.lists.get('style_tables', ())))
    for k in elems:
        kids = []
        for word in k.children_spec:
            if word.startswith('@'):
                if word[1:] not in t.lists:
                    err('%s: unknown list %s' % (k.line, word))
                    continue
                kids.extend(t.lists[word[1:]])
            else:
                kids.append(word)
        for tag in kids:
            if tag not in by_tag:
                err('%s: child %s of %s is not an element' % (k.line, tag, k.tag))
        if len(set(kids)) != len(kids):
            err('%s: %s lists a child twice' % (k.line, k.tag))
        k.children = [by_tag[c] for c in kids if c in by_tag]
    for k in t.elements:
        for c in k.children:
            c.parents.append(k)
    for k in elems:
        if (k.tag == ROOT_TAG) != (not k.parents):
            err('%s: %s has %d parents' % (k.line, k.tag, len(k.parents)))

    # Flags.
    counts = {}
    for k in elems:
        counts[k.flags] = counts.get(k.flags, 0) + 1
        if not k.flags & 4:
            err('%s: %s lacks flag 4' % (k.line, k.tag))
        if bool(k.flags & 1) != (k.tag == ROOT_TAG):
            err('%s: flag 1 on %s' % (k.line, k.tag))
        empty = not k.children and not k.mixed
        if bool(k.flags & 2) != empty:
            err('%s: flag 2 of %s does not match its content' % (k.line, k.tag))
    if counts != FLAG_COUNTS:
        err('flag counts %s, expected %s' % (sorted(counts.items()), sorted(FLAG_COUNTS.items())))

    # Attributes.
    by_code = {}
    seen_ids = {}
    for k in t.classes.values():
        names = set()
        for a in k.attrs:
            if a.kind not in KIND_CODES:
                err('%s: unknown kind %s' % (a.line, a.kind))
                continue
            if a.kind in ('enum', 'value', 'owned') and not a.type:
                err('%s: kind %s needs a type' % (a.line, a.kind))
            if a.kind == 'owned' and a.type not in OWNED_TYPES:
                err('%s: %s cannot be owned' % (a.line, a.type))
            if a.kind == 'value' and a.type in OWNED_TYPES:
                err('%s: %s is held as owned:%s' % (a.line, a.type, a.type))
            if a.attr_id >> 24 != KIND_CODES[a.kind] or (a.attr_id >> 16) & 0xFF != 1:
                err('%s: id 0x%08X does not fit kind %s' % (a.line, a.attr_id, a.kind))
            if a.attr_id in seen_ids:
                err('%s: id 0x%08X also used at %s' % (a.line, a.attr_id, seen_ids[a.attr_id]))
            seen_ids[a.attr_id] = a.line
            if a.local in names:
                err('%s: %s declared twice in %s' % (a.line, a.name, k.name))
            names.add(a.local)
            by_code.setdefault(a.attr_id >> 24, []).append(a)
        keys = [name_key(a.name) for a in k.attrs]
        if keys != sorted(keys):
            err('%s: attributes of %s are not in write order' % (k.line, k.name))
    for k in t.classes.values():
        own = {a.local for a in k.attrs}
        for b in k.base_chain():
            if b in t.classes and b != k.name:
                clash = own & {a.local for a in t.classes[b].attrs}
                if clash:
                    err('%s: %s repeats %s of its base %s' % (k.line, k.name, sorted(clash), b))
    for code, attrs in sorted(by_code.items()):
        attrs.sort(key=lambda a: a.attr_id)
        idx = [a.attr_id & 0xFFFF for a in attrs]
        if idx != list(range(len(attrs))):
            err('type 0x%02X: attribute indexes are not 0 to %d without gaps' % (code, len(attrs) - 1))
        keys = [name_key(a.name) for a in attrs]
        if keys != sorted(keys):
            err('type 0x%02X: the name list is not in byte order of the names' % code)

    for k in t.classes.values():
        if k.partial and not re.fullmatch(r'[A-Za-z0-9_/.]+', k.partial):
            err('%s: bad partial path %s' % (k.line, k.partial))
        if k.custom and not k.partial:
            err('%s: custom operations need a partial' % k.line)
    if errors:
        raise TableError('\n'.join(errors))
    return t


def load(path):
    return check(parse(path))
