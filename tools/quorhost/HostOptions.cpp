#include "tools/quorhost/HostOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorhost {

namespace {

constexpr uint32_t LIST_CAPACITY = 128;

// The engine reads its options once when it is opened, the writer when it
// is opened and while it writes; neither says when a value has the wrong
// size (the read simply fails and the default stays), so the width is
// settled here, before the value reaches the document.
const std::vector<OptionInfo> OPTIONS = {
    {6, "graphic-format", OptionKind::Value32, "engine",
     "file type of converted graphics: 1500 BMP, 1503 GIF, 1535 JPEG (default), 1574 PNG, 1603 WBMP; "
     "1998 converts none"},
    {17, "gif-interlaced", OptionKind::Flag16, "engine", "GIF output interlaced (default 1)"},
    {18, "jpeg-quality", OptionKind::Value32, "engine", "JPEG output quality, 1 to 100 (default 100)"},
    {30, "graphic-size-method", OptionKind::Value32, "engine", "how graphic sizes are limited (default 1)"},
    {32, "wide-names", OptionKind::Flag16, "engine and the writer", "output file names as 16-bit text (default 0)"},
    {34, "graphic-dpi", OptionKind::Value32, "engine", "graphic resolution in pixels per inch, from 1 (default 96)"},
    {38, "graphic-size-limit", OptionKind::Value32, "engine", "graphic size limit (default 0: none)"},
    {39, "graphic-width-limit", OptionKind::Value32, "engine", "graphic width limit (default 0: none)"},
    {40, "graphic-height-limit", OptionKind::Value32, "engine", "graphic height limit (default 0: none)"},
    {54, "callback-mask", OptionKind::Value32, "engine and the writer", "host callbacks wanted, a bit set (default all)"},
    {78, "substreams", OptionKind::Text, "writer",
     "pairs of namespace URI and element name, all comma-separated: each such element is written to a file "
     "of its own, referenced from the main file"},
    {85, "full-style-attribution", OptionKind::Flag16, "engine", "styles carry every attribute (default 0)"},
    {86, "remove-current-point", OptionKind::Flag16, "engine", "drop the current point at annotation ends (default 0)"},
    {87, "remove-font-groups", OptionKind::Flag16, "engine", "fonts named directly, without font groups (default 1)"},
    {88, "text-offsets", OptionKind::Flag16, "engine", "paragraphs and runs carry their text offsets (default 0)"},
    {89, "extract-list", OptionKind::List, "engine",
     "file types of embedded objects copied out as they are, comma-separated (default none)"},
    {90, "convert-list", OptionKind::List, "engine",
     "file types of embedded objects converted, comma-separated; 1997 all (default), 1998 none"},
    {91, "schema-reference", OptionKind::Value32, "writer",
     "10 a DOCTYPE, 11 a schema location, 12 neither (default)"},
    {92, "schema-location", OptionKind::Text, "writer", "the DOCTYPE's system id or the schema location"},
    {93, "web-formats", OptionKind::Flag16, "engine",
     "convert every embedded object, copying GIF, JPEG and PNG ones (any value replaces both lists)"},
    {98, "unmappable-char", OptionKind::Value16, "engine", "character code for controls and what cannot be mapped, from 32 (default 42, \"*\")"},
};

uint32_t widthOf(OptionKind kind) {
  switch (kind) {
    case OptionKind::Flag16:
    case OptionKind::Value16: return 2;
    case OptionKind::Value32: return 4;
    case OptionKind::List: return 4 + 4 * LIST_CAPACITY;
    case OptionKind::Text: return 0;
  }
  return 0;
}

// A whole decimal or 0x-hexadecimal number not above max.
bool parseNumber(const std::string &text, uint64_t max, uint64_t *value) {
  if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
  errno = 0;
  char *end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || end == text.c_str() || *end != 0 || v > max) return false;
  *value = v;
  return true;
}

template <typename T>
std::vector<uint8_t> bytesOf(T v) {
  std::vector<uint8_t> out(sizeof v);
  std::memcpy(out.data(), &v, sizeof v);
  return out;
}

std::string describe(const OptionInfo &o) {
  std::string s = "option " + std::to_string(o.id);
  return *o.name != 0 ? s + " (" + o.name + ")" : s;
}

struct Named {
  uint32_t value;
  const char *says;
};

// "10 (a DOCTYPE), 11 (a schema location) or 12 (neither)".
template <size_t N>
std::string listed(const Named (&values)[N]) {
  std::string s;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) s += i + 1 == N ? " or " : ", ";
    s += std::to_string(values[i].value) + " (" + values[i].says + ")";
  }
  return s;
}

template <size_t N>
bool oneOf(const OptionInfo &o, uint64_t v, const Named (&values)[N], std::string *why) {
  for (const Named &n : values)
    if (n.value == v) return true;
  *why = describe(o) + " means nothing as " + std::to_string(v) + ": give " + listed(values);
  return false;
}

const Named GRAPHIC_FORMATS[] = {{1500, "BMP"}, {1503, "GIF"},  {1535, "JPEG"},
                                 {1574, "PNG"}, {1603, "WBMP"}, {1998, "convert none"}};
const Named SCHEMA_REFERENCES[] = {{10, "a DOCTYPE"}, {11, "a schema location"}, {12, "neither"}};

// Whether a value that fits its option's width means something to its
// reader; the engine and the writer take any value they can read and
// quietly make nothing of the others.
bool meaningful(const OptionInfo &o, uint64_t v, std::string *why) {
  if (o.kind == OptionKind::Flag16 && v > 1) {
    *why = describe(o) + " is a flag: give 0 (off) or 1 (on), not " + std::to_string(v);
    return false;
  }
  switch (o.id) {
    case 6: return oneOf(o, v, GRAPHIC_FORMATS, why);
    case 91: return oneOf(o, v, SCHEMA_REFERENCES, why);
    case 18:
      if (v >= 1 && v <= 100) return true;
      *why = describe(o) + " is a quality from 1 (smallest file) to 100 (best), not " + std::to_string(v);
      return false;
    case 34:
      if (v >= 1) return true;
      *why = describe(o) + " is a resolution of at least 1 pixel per inch, not 0";
      return false;
    case 89:
    case 90:
      // The engine compares the list with the 16-bit type of each object.
      if (v <= 0xFFFF) return true;
      *why = describe(o) + " lists file types, 16-bit numbers (1997 all, 1998 none): " + std::to_string(v) +
             " is none";
      return false;
    case 98:
      // The character stands in for controls, and must be one XML can hold.
      if (v >= 0x20 && (v < 0xD800 || v > 0xDFFF) && v < 0xFFFE) return true;
      *why = describe(o) + " is the character that stands for controls and for what cannot be mapped: " +
             std::to_string(v) + " is a control, half of a surrogate pair or no character; give one from 32 up " +
             "(default 42, \"*\")";
      return false;
    default: return true;
  }
}

bool encodeKnown(const OptionInfo &o, const std::string &value, std::vector<uint8_t> *bytes, std::string *why) {
  uint64_t v = 0;
  switch (o.kind) {
    case OptionKind::Flag16:
    case OptionKind::Value16:
      if (!parseNumber(value, 0xFFFF, &v)) {
        *why = describe(o) + " is read as 16 bits: \"" + value + "\" is no number from 0 to 65535";
        return false;
      }
      if (!meaningful(o, v, why)) return false;
      *bytes = bytesOf(static_cast<uint16_t>(v));
      return true;
    case OptionKind::Value32:
      if (!parseNumber(value, 0xFFFFFFFFull, &v)) {
        *why = describe(o) + " is read as 32 bits: \"" + value + "\" is no number from 0 to 4294967295";
        return false;
      }
      if (!meaningful(o, v, why)) return false;
      *bytes = bytesOf(static_cast<uint32_t>(v));
      return true;
    case OptionKind::List: {
      std::vector<uint32_t> ids;
      size_t start = 0;
      while (!value.empty() && start <= value.size()) {
        size_t comma = value.find(',', start);
        std::string part = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!parseNumber(part, 0xFFFFFFFFull, &v)) {
          *why = describe(o) + " is a list of file type numbers: \"" + part + "\" is none";
          return false;
        }
        if (!meaningful(o, v, why)) return false;
        ids.push_back(static_cast<uint32_t>(v));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (ids.size() > LIST_CAPACITY) {
        *why = describe(o) + " holds at most 128 file types, " + std::to_string(ids.size()) + " given";
        return false;
      }
      std::vector<uint32_t> record(1 + LIST_CAPACITY, 0);
      record[0] = static_cast<uint32_t>(ids.size());
      for (size_t i = 0; i < ids.size(); ++i) record[1 + i] = ids[i];
      bytes->assign(reinterpret_cast<const uint8_t *>(record.data()),
                    reinterpret_cast<const uint8_t *>(record.data() + record.size()));
      return true;
    }
    case OptionKind::Text: {
      std::vector<std::pair<std::string, std::string>> pairs;
      if (o.id == 78 && !substreamPairs(value, &pairs, why)) return false;
      *bytes = wideText(value);
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<OptionInfo> &knownOptions() { return OPTIONS; }

bool substreamPairs(const std::string &text, std::vector<std::pair<std::string, std::string>> *pairs,
                    std::string *why) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  pairs->clear();
  if (text.empty()) return true;
  const char *form = "; give pairs of namespace URI and element name, all comma-separated "
                     "(quorhost --help shows one)";
  if (parts.size() % 2 != 0) {
    *why = "option 78 (substreams) \"" + text + "\" holds " + std::to_string(parts.size()) +
           (parts.size() == 1 ? " item, not a pair" : " items, not pairs") + form;
    return false;
  }
  for (size_t i = 0; i < parts.size(); i += 2) {
    if (parts[i].find(':') == std::string::npos || parts[i + 1].empty() ||
        parts[i + 1].find(':') != std::string::npos) {
      *why = "option 78 (substreams): \"" + parts[i] + "," + parts[i + 1] + "\" is no namespace URI and element name" +
             form;
      return false;
    }
    pairs->emplace_back(parts[i], parts[i + 1]);
  }
  return true;
}

const OptionInfo *findOption(const std::string &idOrName) {
  uint64_t id = 0;
  bool numeric = parseNumber(idOrName, 0xFFFFFFFFull, &id);
  for (const OptionInfo &o : OPTIONS) {
    if (numeric ? o.id == id : idOrName == o.name) return &o;
  }
  return nullptr;
}

const char *widthText(OptionKind kind) {
  switch (kind) {
    case OptionKind::Flag16: return "16-bit flag";
    case OptionKind::Value16: return "16-bit number";
    case OptionKind::Value32: return "32-bit number";
    case OptionKind::List: return "list (516 bytes)";
    case OptionKind::Text: return "text";
  }
  return "";
}

std::vector<uint8_t> wideText(const std::string &utf8) {
  std::vector<uint16_t> units;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8.c_str());
  while (*p != 0) {
    uint32_t cp = *p++;
    int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    cp &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) cp = (cp << 6) | (*p++ & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
  }
  units.push_back(0);
  std::vector<uint8_t> out(units.size() * 2);
  std::memcpy(out.data(), units.data(), out.size());
  return out;
}

bool encodeOption(const std::string &flavour, const std::string &argument, uint32_t *id,
                  std::vector<uint8_t> *bytes, std::string *why) {
  size_t eq = argument.find('=');
  if (eq == std::string::npos) {
    *why = "\"" + argument + "\" is no ID=VALUE";
    return false;
  }
  std::string key = argument.substr(0, eq), value = argument.substr(eq + 1);
  const OptionInfo *known = findOption(key);
  uint64_t number = 0;
  if (known == nullptr && !parseNumber(key, 0xFFFFFFFFull, &number)) {
    *why = "\"" + key + "\" is no option number or name (quorhost --help lists them)";
    return false;
  }
  *id = known != nullptr ? known->id : static_cast<uint32_t>(number);
  if (flavour == "option") {
    if (known == nullptr) {
      *why = "option " + key + " is read by neither the engine nor the writer; give its width with --option16, "
             "--option32 or --text-option";
      return false;
    }
    return encodeKnown(*known, value, bytes, why);
  }
  // The explicit widths store what they are told, but not in a width the
  // option's reader does not ask for: that value would be ignored unseen.
  OptionKind asked = flavour == "option16" ? OptionKind::Value16
                     : flavour == "option32" ? OptionKind::Value32
                                             : OptionKind::Text;
  if (known != nullptr && widthOf(known->kind) != widthOf(asked)) {
    *why = describe(*known) + " is read as a " + widthText(known->kind) + ", not as a " + widthText(asked) +
           "; use --option " + std::to_string(known->id) + "=VALUE";
    return false;
  }
  // An option of the table keeps its own rules; any other takes any value of its width.
  OptionInfo raw = known != nullptr ? *known : OptionInfo{*id, "", asked, "", ""};
  if (!encodeKnown(raw, value, bytes, why)) {
    *why = "--" + flavour + " " + argument + ": " + *why;
    return false;
  }
  return true;
}

std::string optionHelp() {
  // Number, name, width and reader on one line; the meaning below it,
  // wrapped to the terminal's customary width.
  const size_t indent = 7, width = 78;
  std::string s;
  for (const OptionInfo &o : OPTIONS) {
    char head[96];
    std::snprintf(head, sizeof head, "  %3u  %s, %s, read by the %s\n", o.id, o.name, widthText(o.kind), o.reader);
    s += head;
    std::string line(indent, ' ');
    const char *p = o.meaning;
    while (*p != 0) {
      const char *blank = std::strchr(p, ' ');
      std::string word = blank != nullptr ? std::string(p, blank) : std::string(p);
      if (line.size() > indent && line.size() + 1 + word.size() > width) {
        s += line + "\n";
        line.assign(indent, ' ');
      }
      if (line.size() > indent) line += ' ';
      line += word;
      p = blank != nullptr ? blank + 1 : p + word.size();
    }
    s += line + "\n";
  }
  return s;
}

}  // namespace quorhost
