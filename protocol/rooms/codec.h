/*
 * Converts message structs to and from little-endian bytes, checking each field against its rule
 * on the way. A record's Put or Get walks the tuple from T::Fields() and calls the overload chosen
 * by each member's type and rule, which recurses through lists and nested records down to Writer
 * or Reader. The first failure returns false and stops the walk; each level it passes on the way
 * out adds its field name or index to the shared Error. Output written before a failure is not
 * rolled back, so a buffer or struct is usable only when the outermost call returns true.
 */
#pragma once
// Packing, unpacking and range checks, all derived from a message's field table.
// A message type lists its fields once in a static Fields() function; the templates
// here walk that list both ways, so what is checked on the way in is exactly what is
// checked on the way out, and a value out of range names the field that held it.
#include <bit>
#include <concepts>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "protocol/rooms/limits.h"
#include "protocol/rooms/types.h"

namespace cf::rooms::wire {

// Where a value failed ("RoomList.rooms[3].name") and why.
struct Error {
    // Starts empty and is filled from the innermost step outwards, so pass in a fresh Error: a
    // path left from an earlier failure would be joined to the new one.
    std::string where;
    std::string what;
    std::string Message() const { return where.empty() ? what : where + ": " + what; }
};

// Prepends one step of the path while a failure travels outwards.
inline void Within(Error& e, std::string_view step) {
    // An index attaches without a dot and a name with one. For a bad name in the fourth room, the
    // path grows from "name" to "[3].name" to "rooms[3].name".
    if (e.where.empty() || e.where.front() == '[') {
        e.where.insert(0, step);
    } else {
        e.where.insert(0, std::string(step) + ".");
    }
}

// Returns false so that a check can report and leave in one statement; `where` is left for the
// callers to build.
inline bool Fail(Error& e, std::string what) {
    e.what = std::move(what);
    return false;
}

// A list's length against its rule's bounds.
inline bool CountWithin(std::size_t n, uint32_t min, uint32_t max, Error& e) {
    if (n >= min && n <= max) return true;
    return Fail(e, "count " + std::to_string(n) + " outside " + std::to_string(min) + ".." + std::to_string(max));
}

// Little-endian, fixed-width scalars; strings and lists carry a 16-bit count.
class Writer {
public:
    // Appends to the caller's vector, which must outlive the Writer; whatever it already holds
    // stays in front.
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Bytes(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }

private:
    std::vector<uint8_t>& out_;
};

// Reads forward over bytes it does not own, so they must outlive it. pos_ never passes the end,
// and a read that fails leaves it where it was.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) {}
    bool U8(uint8_t& v) {
        // Written as a subtraction because pos_ is at most the size, so it cannot wrap; adding a
        // large n to pos_ in Bytes could.
        if (in_.size() - pos_ < 1) return false;
        v = in_[pos_++];
        return true;
    }
    bool U16(uint16_t& v) {
        if (in_.size() - pos_ < 2) return false;
        // Low byte first: 0x34 0x12 reads as 0x1234.
        v = static_cast<uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (in_.size() - pos_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool Bytes(std::size_t n, std::string& out) {
        if (in_.size() - pos_ < n) return false;
        out.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    // Anything but 0 after the last Get means trailing bytes. The Get overloads do not test for
    // this, so it is up to the caller.
    std::size_t Remaining() const { return in_.size() - pos_; }

private:
    std::span<const uint8_t> in_;
    std::size_t pos_ = 0;
};

// ---- Field rules ---------------------------------------------------------------------

struct NoRule {};
// Inclusive integer range.
struct Range {
    // 64-bit bounds hold each WireInt type exactly, so uint32_t and int32_t values compare without
    // a sign change.
    int64_t min;
    int64_t max;
};
// Rejects NaN and infinities.
struct Finite {};

enum class Chars : uint8_t {
    Printable,   // anything but control characters: names players type
    Identifier,  // [A-Za-z0-9_]: method names
    Path,        // [A-Za-z0-9_./ -], no empty, "." or ".." step: template resource paths
};
// Lengths count bytes, not characters. max_bytes must not exceed 65535, because the length travels
// in 16 bits.
struct Text {
    uint32_t min_bytes;
    uint32_t max_bytes;
    Chars chars = Chars::Printable;
};
template <class ElementRule = NoRule>
struct List {
    // max_count must not exceed 65535 either; it also limits how many elements GetList allocates
    // for a received count.
    uint32_t min_count;
    uint32_t max_count;
    ElementRule element{};
};

template <class Owner, class T, class Rule>
struct Field {
    // Used only in error paths and never sent, so renaming it does not change the wire format.
    const char* name;
    T Owner::*member;
    Rule rule;
};
template <class Owner, class T, class Rule = NoRule>
constexpr Field<Owner, T, Rule> field(const char* name, T Owner::*member, Rule rule = {}) {
    return {name, member, rule};
}

template <class T>
concept Record = requires { T::Fields(); };

// ---- Checks shared by both directions -------------------------------------------------

constexpr bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool CheckChars(std::string_view s, Chars chars, Error& e) {
    switch (chars) {
        case Chars::Printable:
            // The loop variable is unsigned on purpose: with a signed char, bytes from 0x80 up
            // would be negative and fail the < 0x20 test, refusing UTF-8 names.
            for (unsigned char c : s) {
                if (c < 0x20 || c == 0x7f) return Fail(e, "control character in text");
            }
            return true;
        case Chars::Identifier:
            // An empty string gets through this loop; only min_bytes in the Text rule keeps it
            // out.
            for (unsigned char c : s) {
                if (!(IsAsciiAlnum(c) || c == '_')) return Fail(e, "not an identifier");
            }
            return true;
        case Chars::Path: {
            std::size_t start = 0;
            // Runs one past the end so that the last step is checked like the others. "a/../b"
            // fails at the second slash, where the step is ".."; a leading, trailing or doubled
            // slash, or an empty string, fails as an empty step. "a..b" passes, since only whole
            // steps are compared.
            for (std::size_t i = 0; i <= s.size(); ++i) {
                if (i == s.size() || s[i] == '/') {
                    std::string_view step = s.substr(start, i - start);
                    if (step.empty() || step == "." || step == "..") return Fail(e, "bad path step");
                    start = i + 1;
                    continue;
                }
                unsigned char c = static_cast<unsigned char>(s[i]);
                if (!(IsAsciiAlnum(c) || c == '_' || c == '.' || c == ' ' || c == '-')) {
                    return Fail(e, "bad character in path");
                }
            }
            return true;
        }
    }
    return true;
}

inline bool CheckText(std::string_view s, const Text& rule, Error& e) {
    if (s.size() < rule.min_bytes || s.size() > rule.max_bytes) {
        return Fail(e, "length " + std::to_string(s.size()) + " outside " + std::to_string(rule.min_bytes) + ".." +
                           std::to_string(rule.max_bytes));
    }
    return CheckChars(s, rule.chars, e);
}

inline bool CheckRange(int64_t v, const Range& r, Error& e) {
    if (v < r.min || v > r.max) {
        return Fail(e, std::to_string(v) + " outside " + std::to_string(r.min) + ".." + std::to_string(r.max));
    }
    return true;
}

inline bool CheckFinite(float v, Error& e) { return std::isfinite(v) ? true : Fail(e, "not finite"); }

// ---- Scalars -------------------------------------------------------------------------

// Exact-type overloads, so a field declared without its rule fails to compile instead
// of being packed through a conversion.
template <std::same_as<bool> B>
bool Put(Writer& w, B v, const NoRule&, Error&) {
    w.U8(v ? 1 : 0);
    return true;
}
template <std::same_as<bool> B>
bool Get(Reader& r, B& v, const NoRule&, Error& e) {
    uint8_t b;
    if (!r.U8(b)) return Fail(e, "truncated");
    // Accepting only 0 and 1 gives each bool a single encoding, the one Put writes.
    if (b > 1) return Fail(e, "not a bool (" + std::to_string(b) + ")");
    v = b == 1;
    return true;
}

template <class T>
concept WireInt = std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t> ||
                  std::is_same_v<T, int32_t>;
template <class T>
concept WireEnum = std::is_enum_v<T> && WireInt<std::underlying_type_t<T>>;

template <WireInt T>
bool PutRaw(Writer& w, T v) {
    if constexpr (sizeof(T) == 1) {
        w.U8(static_cast<uint8_t>(v));
    } else if constexpr (sizeof(T) == 2) {
        w.U16(static_cast<uint16_t>(v));
    } else {
        // Negative numbers travel as their two's complement bits: -1 becomes FF FF FF FF, and the
        // cast in GetRaw restores it.
        w.U32(static_cast<uint32_t>(v));
    }
    return true;
}
template <WireInt T>
bool GetRaw(Reader& r, T& v) {
    if constexpr (sizeof(T) == 1) {
        uint8_t b;
        if (!r.U8(b)) return false;
        v = static_cast<T>(b);
    } else if constexpr (sizeof(T) == 2) {
        uint16_t b;
        if (!r.U16(b)) return false;
        v = static_cast<T>(b);
    } else {
        uint32_t b;
        if (!r.U32(b)) return false;
        v = static_cast<T>(b);
    }
    return true;
}

template <WireInt T>
bool Put(Writer& w, T v, const Range& rule, Error& e) {
    return CheckRange(static_cast<int64_t>(v), rule, e) && PutRaw(w, v);
}
template <WireInt T>
bool Get(Reader& r, T& v, const Range& rule, Error& e) {
    // v is assigned before the range check, so after a failure it may hold a value outside the
    // rule.
    if (!GetRaw(r, v)) return Fail(e, "truncated");
    return CheckRange(static_cast<int64_t>(v), rule, e);
}
template <WireEnum T>
bool Put(Writer& w, T v, const Range& rule, Error& e) {
    return Put(w, static_cast<std::underlying_type_t<T>>(v), rule, e);
}
template <WireEnum T>
bool Get(Reader& r, T& v, const Range& rule, Error& e) {
    // Read and checked as the underlying integer first, so v changes only when the number is
    // within the rule. The Range has to match the declared enumerators, because the cast accepts
    // whatever the rule lets through.
    std::underlying_type_t<T> raw{};
    if (!Get(r, raw, rule, e)) return false;
    v = static_cast<T>(raw);
    return true;
}

inline bool PutFloat(Writer& w, float v) {
    // The bit pattern is copied unchanged, so NaN and infinities survive the trip; a field that
    // must not carry them needs the Finite rule.
    w.U32(std::bit_cast<uint32_t>(v));
    return true;
}
inline bool GetFloat(Reader& r, float& v) {
    uint32_t bits;
    if (!r.U32(bits)) return false;
    v = std::bit_cast<float>(bits);
    return true;
}
template <std::same_as<float> F>
bool Put(Writer& w, F v, const NoRule&, Error&) {
    return PutFloat(w, v);
}
template <std::same_as<float> F>
bool Get(Reader& r, F& v, const NoRule&, Error& e) {
    return GetFloat(r, v) ? true : Fail(e, "truncated");
}
template <std::same_as<float> F>
bool Put(Writer& w, F v, const Finite&, Error& e) {
    return CheckFinite(v, e) && PutFloat(w, v);
}
template <std::same_as<float> F>
bool Get(Reader& r, F& v, const Finite&, Error& e) {
    if (!GetFloat(r, v)) return Fail(e, "truncated");
    return CheckFinite(v, e);
}

template <class R>
bool Put(Writer& w, const Vec3& v, const R& rule, Error& e) {
    // Each component goes through the float overloads, so the rule is NoRule or Finite, and a
    // failure names the vector's field but not the component.
    return Put(w, v.x, rule, e) && Put(w, v.y, rule, e) && Put(w, v.z, rule, e);
}
template <class R>
bool Get(Reader& r, Vec3& v, const R& rule, Error& e) {
    return Get(r, v.x, rule, e) && Get(r, v.y, rule, e) && Get(r, v.z, rule, e);
}
template <class R>
bool Put(Writer& w, const Quat& v, const R& rule, Error& e) {
    return Put(w, v.x, rule, e) && Put(w, v.y, rule, e) && Put(w, v.z, rule, e) && Put(w, v.w, rule, e);
}
template <class R>
bool Get(Reader& r, Quat& v, const R& rule, Error& e) {
    return Get(r, v.x, rule, e) && Get(r, v.y, rule, e) && Get(r, v.z, rule, e) && Get(r, v.w, rule, e);
}

inline bool Put(Writer& w, const std::string& s, const Text& rule, Error& e) {
    if (!CheckText(s, rule, e)) return false;
    // The check has to come first: a string of 65536 bytes would be cut to a count of 0 here while
    // all its bytes followed.
    w.U16(static_cast<uint16_t>(s.size()));
    w.Bytes(s);
    return true;
}
inline bool Get(Reader& r, std::string& s, const Text& rule, Error& e) {
    uint16_t n;
    if (!r.U16(n)) return Fail(e, "truncated");
    // Checked before the copy, so a forged length costs nothing.
    if (n > rule.max_bytes) return Fail(e, "length " + std::to_string(n) + " over " + std::to_string(rule.max_bytes));
    if (!r.Bytes(n, s)) return Fail(e, "truncated");
    // Repeats the upper bound but adds the minimum length and the character set, which can be
    // judged only once the text is read.
    return CheckText(s, rule, e);
}

// A tagged remote-call argument; its own caps come from limits.h.
bool Put(Writer& w, const Value& v, const NoRule&, Error& e);
bool Get(Reader& r, Value& v, const NoRule&, Error& e);

// ---- Lists and records ---------------------------------------------------------------

template <Record T>
bool Put(Writer& w, const T& v, const NoRule&, Error& e);
template <Record T>
bool Get(Reader& r, T& v, const NoRule&, Error& e);

template <class T, class R>
bool Put(Writer& w, const std::vector<T>& list, const List<R>& rule, Error& e) {
    if (!CountWithin(list.size(), rule.min_count, rule.max_count, e)) return false;
    w.U16(static_cast<uint16_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The count is already in the buffer at this point, so a bad element leaves a partial list
        // behind.
        if (!Put(w, list[i], rule.element, e)) {
            Within(e, "[" + std::to_string(i) + "]");
            return false;
        }
    }
    return true;
}
// A list on the wire: its count within [min, max], then each element read by get(i), an
// error naming the index of the element that failed.
template <class T, class F>
bool GetList(Reader& r, std::vector<T>& list, uint32_t min, uint32_t max, Error& e, F&& get) {
    uint16_t n;
    if (!r.U16(n)) return Fail(e, "truncated");
    // Bounding the count before the resize keeps a received number from deciding the allocation on
    // its own.
    if (!CountWithin(n, min, max, e)) return false;
    // Clearing first makes resize build fresh elements, so a reused vector carries nothing over
    // from its earlier contents.
    list.clear();
    list.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!get(i)) {
            Within(e, "[" + std::to_string(i) + "]");
            return false;
        }
    }
    return true;
}
template <class T, class R>
bool Get(Reader& r, std::vector<T>& list, const List<R>& rule, Error& e) {
    // GetList has already sized the vector, so list[i] exists when this runs.
    return GetList(r, list, rule.min_count, rule.max_count, e,
                   [&](std::size_t i) { return Get(r, list[i], rule.element, e); });
}

template <Record T>
bool Put(Writer& w, const T& v, const NoRule&, Error& e) {
    return std::apply(
        [&](const auto&... f) {
            // One immediately called lambda per field, joined by &&, so fields are written in
            // Fields() order and the first failure skips the rest. No names or tags are sent:
            // reordering, adding or removing an entry changes the format for both sides.
            return ([&] {
                if (Put(w, v.*(f.member), f.rule, e)) return true;
                Within(e, f.name);
                return false;
            }() && ...);
        },
        T::Fields());
}
template <Record T>
bool Get(Reader& r, T& v, const NoRule&, Error& e) {
    return std::apply(
        [&](const auto&... f) {
            // Must mirror Put exactly, as the position in the bytes is all that tells one field
            // from the next. Fields read before a failure keep their new values in v.
            return ([&] {
                if (Get(r, v.*(f.member), f.rule, e)) return true;
                Within(e, f.name);
                return false;
            }() && ...);
        },
        T::Fields());
}

}  // namespace cf::rooms::wire
