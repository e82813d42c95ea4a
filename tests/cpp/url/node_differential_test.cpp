// Differential check against Node.js's WHATWG URL class over generated
// inputs. Node ships its own URL parser; where it and ours disagree, the URL
// Standard decides, so the cases where Node follows an older revision of
// the Standard are listed and explained below. Skipped when no `node` is on
// PATH.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "json_reader.h"
#include "url/parser/url_parser.h"

namespace quilm::url {
namespace {

struct Generated {
  std::string input;
  std::string base;  // "" when none
};

// Random URLs assembled from pieces that exercise every parser state.
std::vector<Generated> generate(size_t count) {
  const std::vector<std::string> schemes = {"http", "https", "HTTP", "file", "ws", "ftp", "foo", "mailto", "sc+x-1.",
                                            "javascript", ""};
  const std::vector<std::string> separators = {":", "://", ":/", ":\\\\", "://\\", ":///", "//", "/"};
  const std::vector<std::string> userinfos = {"", "", "u@", "u:p@", "@", ":@", "a@b@", "\xC3\xA9:%@", "x:y:z@"};
  const std::vector<std::string> hosts = {"example.com", "EXAMPLE.com.", "1.2.3.4", "0x7f.1", "0300.0250.1",
                                          "4294967295", "1.2.3.09", "foo.0x", "[::1]", "[1:2::3:4]",
                                          "[::ffff:1.2.3.4]", "[1::2::3]", "B\xC3\xBC" "cher.de", "%41.com",
                                          "a b", "", "localhost", "LOCALHOST", "C:", "C|", "a%2ecom", "x\xE3\x80\x82y",
                                          "\xEF\xBC\xA7o.com", "a..b", "-x-", "a<b", "h^", "%zz", "a.b.1"};
  const std::vector<std::string> ports = {"", "", ":80", ":443", ":0", ":65535", ":65536", ":8a", ":", ":0021"};
  const std::vector<std::string> paths = {"", "/", "/a/b", "/./a/../b", "/%2e%2E/x", "\\a\\b", "/C|/x", "/c:/../..",
                                          "/\xC3\xA4 \xC3\xB6", "/a b/", "/..", "//x", "/./", "/a/.%2e/b", "/{}^`|",
                                          "a/b", "../c", "./d", "\xF0\x9F\x98\x80", "/%", "/\x01\x7F"};
  const std::vector<std::string> queries = {"", "", "?", "?a=1&b=2", "?'\"<>` #", "?\xC3\xA9", "?%zz"};
  const std::vector<std::string> fragments = {"", "", "#", "#f", "#a b`<>", "#\xC3\xA9#"};
  const std::vector<std::string> noise = {"", "", "", "\t", "\n", " ", "\x01", "\\", "/", "."};
  const std::vector<std::string> bases = {"",
                                          "",
                                          "http://example.org/a/b/c?q#f",
                                          "file:///C:/dir/file",
                                          "file://host/share/x",
                                          "foo://h/p/q",
                                          "foo:/p/q",
                                          "mailto:x@y",
                                          "https://u:p@h:8080/"};
  std::mt19937 rng(20240611);
  auto pick = [&rng](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  std::vector<Generated> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string s = pick(schemes) + pick(separators) + pick(userinfos) + pick(hosts) + pick(ports) + pick(paths) +
                    pick(queries) + pick(fragments);
    const std::string extra = pick(noise);
    if (!extra.empty()) s.insert(rng() % (s.size() + 1), extra);
    if (rng() % 4 == 0) s = pick(noise) + s + pick(noise);
    out.push_back({s, pick(bases)});
  }
  return out;
}

void append_json_string(std::string& out, const std::string& s) {
  out.push_back('"');
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
}

// Where Node 20 (ada 2.9) is known to differ from the current Standard.
// Newer revisions of the Standard: ASCII hosts are no longer checked by
// UTS #46 ("xn--" labels pass), an opaque path keeps a space before "?" or
// "#" as "%20", and "^" is percent-encoded in paths.
bool newer_revision_applies(const Generated& g) {
  std::string lower;
  for (char c : g.input + " " + g.base) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("xn--") != std::string::npos || lower.find(" ?") != std::string::npos ||
         lower.find(" #") != std::string::npos || lower.find('^') != std::string::npos;
}

// Faults of ada 2.9 against the Standard's text:
// - a relative reference against a base with an opaque path fails unless it
//   starts with "#"; ada accepts any that contains a "#";
// - a ".." that empties the path of a non-special URL leaves one empty
//   segment ("foo://h/.." is "foo://h/"); ada leaves no segment;
// - only a two-character segment is a Windows drive letter; ada refuses to
//   pop a first segment such as "x:y" in a file URL.
bool ada_fault_applies(const Generated& g, const Expected<Url, ParseError>& ours, const std::string& node_href) {
  if (g.base == "mailto:x@y" && g.input.find('#') != std::string::npos) return true;
  if (!ours) return false;
  if (!ours->is_special() && ours->host && ours->path == "/") {
    Url emptied = *ours;
    emptied.path.clear();
    if (emptied.href() == node_href) return true;
  }
  if (ours->scheme == "file") {
    const auto node_url = parse_url(node_href);
    if (node_url && node_url->path.size() > 4 && node_url->path[2] == ':' && node_url->path[3] != '/') return true;
  }
  return false;
}

TEST(NodeDifferential, GeneratedInputsAgreeWithNodeUrl) {
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  const std::vector<Generated> cases = generate(20000);
  const std::string dir = ::testing::TempDir();
  const std::string in_path = dir + "quilm_url_differential_in.jsonl";
  const std::string out_path = dir + "quilm_url_differential_out.jsonl";
  {
    std::ofstream in(in_path, std::ios::binary);
    for (const auto& c : cases) {
      std::string line = "[";
      append_json_string(line, c.input);
      line += ",";
      append_json_string(line, c.base);
      line += "]\n";
      in << line;
    }
  }
  const std::string script =
      "const fs=require('fs');const out=[];"
      "for(const l of fs.readFileSync(process.argv[1],'utf8').split('\\n')){if(!l)continue;"
      "const [i,b]=JSON.parse(l);let r=null;try{r=(b===''?new URL(i):new URL(i,b)).href}catch(e){}"
      "out.push(JSON.stringify(r));}fs.writeFileSync(process.argv[2],out.join('\\n')+'\\n');";
  const std::string command = "node -e \"" + script + "\" " + in_path + " " + out_path;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream out(out_path, std::ios::binary);
  std::string line;
  size_t index = 0, compared = 0, disagreements = 0;
  while (std::getline(out, line) && index < cases.size()) {
    const Generated& g = cases[index++];
    const testing::Json node = testing::JsonReader(line).read();
    std::optional<Expected<Url, ParseError>> base;
    if (!g.base.empty()) base.emplace(parse_url(g.base));
    const auto ours = parse_url(g.input, base ? &base->value() : nullptr);
    const std::string ours_text = ours ? ours->href() : "failure (" + std::string(reason_text(ours.error())) + ")";
    const std::string node_text = node.is_null() ? "failure" : node.string;
    const bool agree = ours ? (!node.is_null() && node.string == ours->href()) : node.is_null();
    if (newer_revision_applies(g) || (!agree && ada_fault_applies(g, ours, node_text))) continue;
    ++compared;
    if (!agree && ++disagreements <= 30)
      ADD_FAILURE() << "input " << ::testing::PrintToString(g.input) << " base " << ::testing::PrintToString(g.base)
                    << "\n ours " << ours_text << "\n node " << node_text;
  }
  std::cout << "Compared with Node's URL: " << compared << " of " << cases.size() << " generated inputs\n";
  EXPECT_EQ(index, cases.size());
  EXPECT_GT(compared, cases.size() / 2);
  EXPECT_EQ(disagreements, 0u) << "of " << compared << " compared";
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
}

}  // namespace
}  // namespace quilm::url
