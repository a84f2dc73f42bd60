#include "engine/content/json.h"

#include <fmt/format.h>

#include <charconv>
#include <sstream>

namespace engine {

int JsonDocument::lineOf(const std::string& pointer) const {
    std::string p = pointer;
    for (;;) {
        auto it = lines.find(p);
        if (it != lines.end()) return it->second;
        if (p.empty()) return 1;
        const size_t slash = p.rfind('/');
        p = slash == std::string::npos ? "" : p.substr(0, slash);
    }
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\u{:04x}", u);
        else
            out += c;
    }
    return out;
}

std::string JsonError::text() const {
    // A file that could not be read at all has no place in it to name.
    if (line <= 0) return fmt::format("{}: {}", file, message);
    return fmt::format("{}:{}:{}: {}", file, line, column, message);
}

namespace {

// Member names may contain the pointer's own separator, so "a/b" is stored as "a~1b" and "~" as
// "~0". Anyone building a pointer for lineOf must escape the same way to hit the exact entry.
std::string escapePointerToken(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// The length of the well-formed UTF-8 sequence at the start of `t`, or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF.
size_t utf8SequenceLength(std::string_view t) {
    // Reading past the end gives 0, which is below every lower bound in cont, so a sequence cut
    // off by the end of the text counts as malformed.
    auto at = [&](size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : 0u; };
    const unsigned b0 = at(0);
    auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(i) >= lo && at(i) <= hi; };
    if (b0 < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    // A second byte below 0xA0 would encode something under U+0800, which fits in two bytes.
    if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // The second byte stops at 0x9F because ED A0 80 would already be U+D800, the first surrogate.
    if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF, so a larger second byte would leave the Unicode range.
    if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// A recursive-descent parser for one text, used once. It keeps a view of the text and a reference
// to the document, so both must outlive it. Methods for a bracketed or quoted value start on its
// opening character and stop just past its closing one.
class Parser {
public:
    Parser(std::string_view t, JsonDocument& d) : text_(t), doc_(d) {}

    bool parseDocument(Json& out) {
        skip();
        if (!parseValue(out, "")) return false;
        skip();
        // The position, not a zero byte from peek(), decides whether the text is used up, so a
        // stray NUL after the root value is still an error.
        if (pos_ < text_.size()) return fail("unexpected text after the end of the document");
        return true;
    }

    int line = 1, column = 1;
    std::string message;

private:
    // Keeps the first message and its place, since that is closest to the cause. It returns false
    // so callers can write `return fail(...)`.
    bool fail(std::string m) {
        if (message.empty()) {
            message = oneLine(m);
            line = line_;
            // Columns count bytes from 1, so a two-byte character earlier on the line moves the
            // column by two.
            column = static_cast<int>(pos_ - lineStart_) + 1;
        }
        return false;
    }
    // The end of the text reads as '\0', which matches no JSON punctuation, so callers may peek
    // without a bounds check.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    // Needs pos_ inside the text. Every step over a character that may be a line break has to go
    // through here, or the reported lines drift.
    void advance() {
        if (text_[pos_] == '\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
        ++pos_;
    }
    void skip() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                advance();
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') advance();
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                advance();
                advance();
                while (pos_ + 1 < text_.size() && !(text_[pos_] == '*' && text_[pos_ + 1] == '/')) advance();
                if (pos_ + 1 >= text_.size()) {
                    // A block comment that is never closed swallows the rest of the text; the
                    // caller then finds the end of the file.
                    pos_ = text_.size();
                    return;
                }
                advance();
                advance();
            } else {
                break;
            }
        }
    }
    // Consumes the word only on a full match and otherwise leaves the position alone, so
    // alternatives can be tried in turn. substr shortens itself near the end of the text.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        for (size_t i = 0; i < word.size(); ++i) advance();
        return true;
    }
    bool parseValue(Json& out, const std::string& ptr) {
        skip();
        // Recorded after the skip, so it is the line where the value itself begins, not the one
        // where the preceding comma or comment stood.
        doc_.lines[ptr] = line_;
        // Bounds the recursion so that deeply nested input gives an error rather than exhausting
        // the stack. The root is depth 1, so 512 levels pass and the 513th fails. This exit leaves
        // the counter raised, which does not matter because the failure ends the parse.
        if (++depth_ > 512) return fail("nesting too deep");
        bool ok = true;
        // At the end of the text this is '\0', which gives the end-of-file error below. Control
        // and non-ASCII bytes are reported in hex, since a single byte of a longer character would
        // spoil the message.
        const char c = peek();
        if (c == '{')
            ok = parseObject(out, ptr);
        else if (c == '[')
            ok = parseArray(out, ptr);
        else if (c == '"') {
            std::string s;
            ok = parseString(s);
            if (ok) out = std::move(s);
        } else if (c == '-' || (c >= '0' && c <= '9'))
            ok = parseNumber(out);
        else if (literal("true"))
            out = true;
        else if (literal("false"))
            out = false;
        else if (literal("null"))
            out = nullptr;
        else if (c == '\0')
            ok = fail("unexpected end of file");
        else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            ok = fail(fmt::format("unexpected byte 0x{:02X}", static_cast<unsigned char>(c)));
        else
            ok = fail(fmt::format("unexpected character '{}'", c));
        --depth_;
        return ok;
    }
    bool parseObject(Json& out, const std::string& ptr) {
        out = Json::object();
        advance();  // {
        skip();
        if (peek() == '}') {
            advance();
            return true;
        }
        for (;;) {
            skip();
            if (peek() == '}') {  // trailing comma
                advance();
                return true;
            }
            if (peek() != '"') return fail("expected a quoted member name");
            // Taken before the name is read, so it is the line of the member's name even if the
            // value starts further down.
            const int keyLine = line_;
            std::string key;
            if (!parseString(key)) return false;
            skip();
            if (peek() != ':') return fail(fmt::format("expected ':' after \"{}\"", key));
            advance();
            const std::string childPtr = ptr + "/" + escapePointerToken(key);
            // Without this check the later of two equal names would silently replace the earlier
            // one.
            if (out.contains(key)) return fail(fmt::format("member \"{}\" appears twice", key));
            Json value;
            if (!parseValue(value, childPtr)) return false;
            // Has to follow parseValue, which stored the line of the value under the same pointer.
            // A member whose object opens on the next line is thus reported at its name.
            doc_.lines[childPtr] = keyLine;
            out[key] = std::move(value);
            skip();
            if (peek() == ',') {
                advance();
                continue;
            }
            if (peek() == '}') {
                advance();
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }
    bool parseArray(Json& out, const std::string& ptr) {
        out = Json::array();
        advance();  // [
        skip();
        if (peek() == ']') {
            advance();
            return true;
        }
        for (size_t i = 0;; ++i) {
            skip();
            // Reached with i above 0 only after a comma, which is how a trailing comma is
            // accepted. Two commas in a row still fail, in parseValue.
            if (peek() == ']') {
                advance();
                return true;
            }
            Json value;
            // Elements are keyed by index from 0, so the second entry of "scenes" is "/scenes/1".
            if (!parseValue(value, ptr + "/" + std::to_string(i))) return false;
            out.push_back(std::move(value));
            skip();
            if (peek() == ',') {
                advance();
                continue;
            }
            if (peek() == ']') {
                advance();
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }
    static void appendUtf8(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // Reads exactly four hex digits, in either case, and stops after them. The end of the text
    // reads as '\0' and so fails as a bad digit.
    bool hex4(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return fail("bad \\u escape");
            v = v * 16 + d;
            advance();
        }
        return true;
    }
    // Appends to `s`, so it expects an empty string, and it must be called on the opening quote.
    // It also reads member names, which therefore follow the same escape and UTF-8 rules as
    // values.
    bool parseString(std::string& s) {
        advance();  // "
        for (;;) {
            if (pos_ >= text_.size()) return fail("unterminated string");
            char c = peek();
            if (c == '"') {
                advance();
                return true;
            }
            if (c == '\n') return fail("line break inside a string");
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character inside a string (write it as a \\u escape)");
            if (static_cast<unsigned char>(c) >= 0x80) {
                // The whole sequence is checked and copied at once, so strings in the tree hold
                // only well-formed UTF-8.
                const size_t n = utf8SequenceLength(text_.substr(pos_));
                if (n == 0) return fail("invalid UTF-8 in a string");
                s.append(text_.substr(pos_, n));
                for (size_t i = 0; i < n; ++i) advance();
                continue;
            }
            if (c == '\\') {
                advance();
                const char e = peek();
                // Tested by position, before advance(), which must not run at the end of the text.
                if (pos_ >= text_.size()) return fail("unterminated string");
                advance();
                switch (e) {
                    case '"': s += '"'; break;
                    case '\\': s += '\\'; break;
                    case '/': s += '/'; break;
                    case 'b': s += '\b'; break;
                    case 'f': s += '\f'; break;
                    case 'n': s += '\n'; break;
                    case 'r': s += '\r'; break;
                    case 't': s += '\t'; break;
                    case 'u': {
                        uint32_t cp;
                        if (!hex4(cp)) return false;
                        // A low half may only follow a high one, so meeting it first is an error.
                        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone surrogate in \\u escape");
                        if (cp >= 0xD800 && cp < 0xDC00) {
                            if (!literal("\\u")) return fail("lone surrogate in \\u escape");
                            uint32_t lo;
                            if (!hex4(lo)) return false;
                            if (lo < 0xDC00 || lo > 0xDFFF) return fail("bad surrogate pair");
                            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D <<
                            // 10) + 0x200 = 0x1F600.
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        }
                        appendUtf8(s, cp);
                        break;
                    }
                    default: return fail(fmt::format("unknown escape '\\{}'", e));
                }
                continue;
            }
            s += c;
            advance();
        }
    }
    // First collects every character that could belong to a number, then lets from_chars judge the
    // whole token. The loose scan means a slip such as 1.2.3 is reported as one bad number.
    bool parseNumber(Json& out) {
        const size_t start = pos_;
        bool isFloat = false;
        if (peek() == '-') advance();
        while (pos_ < text_.size()) {
            const char c = peek();
            if (c >= '0' && c <= '9') {
                advance();
            } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || (c == '-' && isFloat)) {
                isFloat = true;
                advance();
            } else {
                break;
            }
        }
        const std::string_view num = text_.substr(start, pos_ - start);
        if (num == "-" || num.empty()) return fail("bad number");
        if (!isFloat) {
            int64_t v;
            auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
            // An integer too large for 64 bits falls through to the double below:
            // 9223372036854775808 is kept as a floating-point value, while one less stays exact.
            if (ec == std::errc() && p == num.data() + num.size()) {
                out = v;
                return true;
            }
        }
        double d;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), d);
        // from_chars stops quietly at the first character it cannot use, so the end pointer must
        // be compared too: for 1.2.3 it stops after 1.2.
        if (ec != std::errc() || p != num.data() + num.size()) return fail(fmt::format("bad number '{}'", num));
        out = d;
        return true;
    }

    std::string_view text_;
    JsonDocument& doc_;
    size_t pos_ = 0;
    int line_ = 1;
    size_t lineStart_ = 0;
    int depth_ = 0;
};

}  // namespace

std::optional<JsonDocument> parseJson(std::string_view text, const std::string& file, JsonError& error) {
    JsonDocument doc;
    doc.file = file;
    // The parser fills doc.lines through its reference while parseDocument fills doc.root, so tree
    // and line table end up in the same document.
    Parser p(text, doc);
    if (!p.parseDocument(doc.root)) {
        // On failure the half-built document is dropped and only the error reaches the caller; on
        // success `error` is left as it was.
        error = {file, p.line, p.column, p.message};
        return std::nullopt;
    }
    return doc;
}

std::optional<JsonDocument> readJsonFile(const std::string& path, const std::string& shownName, JsonError& error,
                                         size_t maxBytes) {
    std::string text, why;
    if (!files::readRegular(path, maxBytes, text, why)) {
        error = {shownName, 0, 0, why == "does not exist" ? "cannot be read (it does not exist)" : "cannot be read (it " + why + ")"};
        return std::nullopt;
    }
    return parseJson(text, shownName, error);
}

}  // namespace engine
