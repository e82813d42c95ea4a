// IPv6 parsing and serialisation, step for step with the URL Standard's
// algorithms; the pointer never moves backwards more than four positions.
#include "url/parser/ipv6.h"

#include <utility>

#include "url/parser/ascii.h"

namespace quilm::url {

namespace {

// The input with the Standard's pointer; bytes past the end read as -1 (EOF).
struct Input {
  std::string_view s;
  size_t p = 0;
  int at(size_t i) const { return i < s.size() ? static_cast<unsigned char>(s[i]) : -1; }
  int c() const { return at(p); }
};

// IPv6 parser, step 6.5: the dotted IPv4 part that ends an address
// ("::ffff:192.0.2.1"), four decimal numbers written into the next two
// pieces. The pointer stands on the first digit.
bool read_ipv4_part(Input& in, Ipv6Address& address, size_t& piece) {
  if (piece > 6) return false;
  int numbers_seen = 0;
  while (in.c() != -1) {
    int ipv4_piece = -1;
    if (numbers_seen > 0) {
      if (in.c() == '.' && numbers_seen < 4)
        ++in.p;
      else
        return false;
    }
    if (in.c() == -1 || !is_ascii_digit(static_cast<unsigned char>(in.c()))) return false;
    while (in.c() != -1 && is_ascii_digit(static_cast<unsigned char>(in.c()))) {
      const int number = in.c() - '0';
      if (ipv4_piece == -1)
        ipv4_piece = number;
      else if (ipv4_piece == 0)
        return false;
      else
        ipv4_piece = ipv4_piece * 10 + number;
      if (ipv4_piece > 255) return false;
      ++in.p;
    }
    address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + ipv4_piece);
    ++numbers_seen;
    if (numbers_seen == 2 || numbers_seen == 4) ++piece;
  }
  return numbers_seen == 4;
}

// IPv6 parser, step 7: the pieces after the compression move to the end.
void move_compressed_pieces(Ipv6Address& address, size_t piece, size_t compress) {
  size_t swaps = piece - compress;
  piece = 7;
  while (piece != 0 && swaps > 0) {
    std::swap(address[piece], address[compress + swaps - 1]);
    --piece;
    --swaps;
  }
}

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::string_view s) {
  Ipv6Address address{};
  size_t piece = 0;
  std::optional<size_t> compress;
  Input in{s};

  if (in.c() == ':') {
    if (in.at(in.p + 1) != ':') return std::nullopt;
    in.p += 2;
    compress = ++piece;
  }
  while (in.c() != -1) {
    if (piece == 8) return std::nullopt;
    if (in.c() == ':') {
      if (compress) return std::nullopt;
      ++in.p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    size_t length = 0;
    while (length < 4 && in.c() != -1 && is_ascii_hex_digit(static_cast<unsigned char>(in.c()))) {
      value = value * 16 + hex_value(static_cast<unsigned char>(in.c()));
      ++in.p;
      ++length;
    }
    if (in.c() == '.') {
      if (length == 0) return std::nullopt;
      in.p -= length;
      if (!read_ipv4_part(in, address, piece)) return std::nullopt;
      break;
    }
    if (in.c() == ':') {
      ++in.p;
      if (in.c() == -1) return std::nullopt;
    } else if (in.c() != -1) {
      return std::nullopt;
    }
    address[piece] = static_cast<uint16_t>(value);
    ++piece;
  }
  if (compress)
    move_compressed_pieces(address, piece, *compress);
  else if (piece != 8)
    return std::nullopt;
  return address;
}

void append_ipv6(std::string& out, const Ipv6Address& a) {
  // The first longest run of at least two zero pieces is compressed.
  int compress = -1;
  size_t best = 1;
  for (size_t i = 0; i < 8;) {
    if (a[i] != 0) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < 8 && a[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = static_cast<int>(i);
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && a[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    char digits[4];
    int len = 0;
    unsigned v = a[i];
    do {
      digits[len++] = kHex[v & 0xF];
      v >>= 4;
    } while (v != 0);
    while (len > 0) out.push_back(digits[--len]);
    if (i != 7) out.push_back(':');
  }
}

}  // namespace quilm::url
