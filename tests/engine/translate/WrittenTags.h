// Test support: the elements of a written file found by name in its text,
// with their attributes and, for an element that holds only text, that text.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace writtentags {

// One element of the written file: its attributes and, for an element that
// holds only text, that text.
struct Tag {
  std::map<std::string, std::string> attrs;
  std::string text;
  bool has(const std::string &name) const { return attrs.count(name) != 0; }
  std::string operator[](const std::string &name) const {
    auto at = attrs.find(name);
    return at != attrs.end() ? at->second : "<none>";
  }
  double number(const std::string &name) const {
    EXPECT_TRUE(has(name)) << "no " << name;
    return has(name) ? std::strtod(attrs.at(name).c_str(), nullptr) : NAN;
  }
};

inline std::vector<Tag> tags(const std::string &xml, const std::string &name) {
  std::vector<Tag> out;
  std::string open = "<" + name;
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    size_t after = at + open.size();
    if (after >= xml.size() || (xml[after] != ' ' && xml[after] != '>' && xml[after] != '/')) continue;
    size_t end = xml.find('>', at);
    if (end == std::string::npos) break;
    Tag tag;
    std::string head = xml.substr(after, end - after);
    static const std::regex ATTR("([A-Za-z0-9_:.]+)=\"([^\"]*)\"");
    for (std::sregex_iterator i(head.begin(), head.end(), ATTR), e; i != e; ++i) tag.attrs[(*i)[1]] = (*i)[2];
    if (xml[end - 1] != '/') {
      size_t close = xml.find("</" + name + ">", end);
      size_t child = xml.find('<', end + 1);
      if (close != std::string::npos && child == close) tag.text = xml.substr(end + 1, close - end - 1);
    }
    out.push_back(tag);
  }
  return out;
}

}  // namespace writtentags
