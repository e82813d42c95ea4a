// A small JSON reader for the URL test data. Only the tests need JSON, and
// the product takes no JSON dependency for them. Strings decode "\u" escapes
// as a JavaScript string would reach a URL parser: surrogate pairs join, and
// a lone surrogate becomes U+FFFD (the USVString conversion).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quilm::url::testing {

// UTF-8 encoding of one code point (also used to build test inputs).
inline void append_utf8(std::string& out, uint32_t cp) {
  // The branch is chosen by the size of the code point. For U+00E9, 0xE9 < 0x800 takes the
  // two-byte form: 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9. For U+20AC the three-byte
  // form gives E2 82 AC.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// One node type for every kind. Only the member matching `kind` is filled. `operator[]` uses
// `map::at`, so a missing key throws `std::out_of_range`; call `has` first when a key may be
// absent.
struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> array;
  std::map<std::string, Json> object;

  bool is_null() const { return kind == Kind::Null; }
  bool has(const std::string& key) const { return object.count(key) != 0; }
  const Json& operator[](const std::string& key) const { return object.at(key); }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  // Exactly one value must fill the text. Anything but whitespace after it is an error.
  Json read() {
    Json v = value(0);
    skip_space();
    if (i_ != s_.size()) fail("trailing text");
    return v;
  }

 private:
  // Every parse error throws `std::runtime_error` with a "JSON: " prefix. No partial result is
  // returned.
  [[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("JSON: ") + what); }

  void skip_space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }

  // The reader advances only on an exact match. `substr` clamps at the end of the text, so a short
  // tail simply fails to match.
  bool take(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  // Depth is capped at 64 so deep nesting fails instead of exhausting the stack. A duplicate
  // object key keeps the later value. A trailing comma fails because the next token must be a
  // value or a string.
  Json value(int depth) {
    if (depth > 64) fail("nesting too deep");
    skip_space();
    if (i_ >= s_.size()) fail("unexpected end");
    Json v;
    const char c = s_[i_];
    if (c == '{') {
      v.kind = Json::Kind::Object;
      ++i_;
      skip_space();
      if (take("}")) return v;
      while (true) {
        skip_space();
        std::string key = string_literal();
        skip_space();
        if (!take(":")) fail("expected ':'");
        v.object[key] = value(depth + 1);
        skip_space();
        if (take("}")) return v;
        if (!take(",")) fail("expected ',' in object");
      }
    }
    if (c == '[') {
      v.kind = Json::Kind::Array;
      ++i_;
      skip_space();
      if (take("]")) return v;
      while (true) {
        v.array.push_back(value(depth + 1));
        skip_space();
        if (take("]")) return v;
        if (!take(",")) fail("expected ',' in array");
      }
    }
    if (c == '"') {
      v.kind = Json::Kind::String;
      v.string = string_literal();
      return v;
    }
    if (take("null")) return v;
    if (take("true")) {
      v.kind = Json::Kind::Bool;
      v.boolean = true;
      return v;
    }
    if (take("false")) {
      v.kind = Json::Kind::Bool;
      return v;
    }
    // Any run of number characters is taken and given to `stod`, which reads the longest valid
    // prefix and throws `std::invalid_argument` when there is none, as for a lone "-".
    size_t end = i_;
    while (end < s_.size() && std::string_view("+-.0123456789eE").find(s_[end]) != std::string_view::npos) ++end;
    if (end == i_) fail("unexpected character");
    v.kind = Json::Kind::Number;
    v.number = std::stod(std::string(s_.substr(i_, end - i_)));
    i_ = end;
    return v;
  }

  // Four hex digits of either case are read; "00e9" gives 0xE9. Fewer than four characters left,
  // or a non-hex character, fails.
  unsigned hex4() {
    if (i_ + 4 > s_.size()) fail("short \\u escape");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= h - '0';
      else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') v |= h - 'A' + 10;
      else fail("bad hex digit");
    }
    return v;
  }

  std::string string_literal() {
    if (!take("\"")) fail("expected string");
    std::string out;
    while (true) {
      if (i_ >= s_.size()) fail("unterminated string");
      const char c = s_[i_++];
      if (c == '"') return out;
      // Bytes other than a backslash are copied unchanged, so UTF-8 in the file passes straight
      // through.
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= s_.size()) fail("unterminated escape");
      const char e = s_[i_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          uint32_t cp = hex4();
          // A high surrogate followed by another escape is joined with it when that escape is a
          // low surrogate. For example, D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
          // Otherwise the position is rewound so the second escape is read on its own, and the
          // high half becomes U+FFFD.
          if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
            const size_t save = i_;
            i_ += 2;
            const uint32_t low = hex4();
            if (low >= 0xDC00 && low <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
              i_ = save;
              cp = 0xFFFD;
            }
          } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          append_utf8(out, cp);
          break;
        }
        default: fail("bad escape");
      }
    }
  }

  // This is a view, so the text given to the constructor must outlive the reader. `i_` is the
  // offset of the next unread character.
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace quilm::url::testing
