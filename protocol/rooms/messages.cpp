/*
 * Turns received packets into typed messages and moves call arguments on and off the wire.
 * Decoding reads the kind byte, tries it against the alternatives of the requested variant, and
 * unpacks the match through the field tables. Argument values carry a tag byte of their own, so
 * the writer and reader of values must agree on tags, payload order and caps. The caller's message
 * is replaced only after the whole packet has been accepted.
 */
#include "protocol/rooms/messages.h"

#include <utility>

namespace cf::rooms::wire {
namespace {

// Used for both writing and reading, so a sender can't pack a string or float array that the
// receiver's limits would refuse.
constexpr Text kArgText{0, kMaxArgStringBytes};
constexpr List<NoRule> kArgFloats{0, kMaxArgArrayCount};

// Finds the alternative whose kind byte matches and unpacks it, then insists that the
// packet ends exactly where the table says it does.
template <class Variant, std::size_t... I>
bool DecodeAs(uint8_t kind, Reader& r, Variant& out, Error& error, std::index_sequence<I...>) {
    bool known = false;
    bool ok = false;
    (
        [&] {
            using M = std::variant_alternative_t<I, Variant>;
            // The fold visits each alternative in turn; once one has matched, the rest return here
            // and cannot overwrite its result.
            if (known || kind != static_cast<uint8_t>(M::kKind)) return;
            known = true;
            M message;
            ok = Get(r, message, NoRule{}, error);
            if (!ok) {
                Within(error, M::kName);
                return;
            }
            // Leftover bytes fail the packet even though every field was read, since they mean the
            // two sides disagree about the layout.
            if (r.Remaining() != 0) {
                ok = Fail(error, std::to_string(r.Remaining()) + " trailing bytes");
                error.where = M::kName;
                return;
            }
            out = std::move(message);
        }(),
        ...);
    // Kinds of the other direction end here too: a Call (12) decoded as ToClient matches no
    // alternative.
    if (!known) return Fail(error, "unknown message kind " + std::to_string(kind));
    return ok;
}

template <class Variant>
bool DecodeAny(std::span<const uint8_t> bytes, Variant& out, Error& error) {
    // Checked before anything is read, with the same cap as Encode: 65536 bytes pass, 65537 do
    // not.
    if (bytes.size() > kMaxMessageBytes) return Fail(error, "packet over the size cap");
    Reader r(bytes);
    uint8_t kind;
    if (!r.U8(kind)) return Fail(error, "empty packet");
    return DecodeAs(kind, r, out, error, std::make_index_sequence<std::variant_size_v<Variant>>{});
}

}  // namespace

bool Put(Writer& w, const Value& v, const NoRule&, Error& e) {
    // The tag goes out before the payload is checked, so a failed Put leaves a partial value in
    // the writer; Encode clears its buffer in that case.
    w.U8(static_cast<uint8_t>(TypeOf(v)));
    return std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                return PutRaw(w, x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return Put(w, x, kArgText, e);
            } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                // The range admits every int32_t, so only the count, at most 64, can be refused.
                return Put(w, x, List<Range>{0, kMaxArgArrayCount, Range{INT32_MIN, INT32_MAX}}, e);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                return Put(w, x, kArgFloats, e);
            } else {
                // Floats travel unchecked here: a non-finite argument is a policy matter
                // (the call is dropped), not a malformed packet.
                return Put(w, x, NoRule{}, e);
            }
        },
        v);
}

bool Get(Reader& r, Value& v, const NoRule&, Error& e) {
    uint8_t tag;
    if (!r.U8(tag)) return Fail(e, "truncated");
    // There is no default case: a tag that matches none of the cases falls through to the failure
    // after the switch.
    switch (static_cast<ValueType>(tag)) {
        case ValueType::Bool: {
            bool b = false;
            if (!Get(r, b, NoRule{}, e)) return false;
            v = b;
            return true;
        }
        case ValueType::Int: {
            // Each case reads into a local first, so v keeps its old value when the payload is
            // truncated or refused.
            int32_t i = 0;
            if (!GetRaw(r, i)) return Fail(e, "truncated");
            v = i;
            return true;
        }
        case ValueType::Float: {
            float f = 0;
            if (!Get(r, f, NoRule{}, e)) return false;
            v = f;
            return true;
        }
        case ValueType::String: {
            std::string s;
            if (!Get(r, s, kArgText, e)) return false;
            v = std::move(s);
            return true;
        }
        case ValueType::Vec3: {
            Vec3 x;
            if (!Get(r, x, NoRule{}, e)) return false;
            v = x;
            return true;
        }
        case ValueType::Quat: {
            Quat q;
            if (!Get(r, q, NoRule{}, e)) return false;
            v = q;
            return true;
        }
        case ValueType::IntArray: {
            std::vector<int32_t> a;
            if (!Get(r, a, List<Range>{0, kMaxArgArrayCount, Range{INT32_MIN, INT32_MAX}}, e)) return false;
            v = std::move(a);
            return true;
        }
        case ValueType::FloatArray: {
            std::vector<float> a;
            if (!Get(r, a, kArgFloats, e)) return false;
            v = std::move(a);
            return true;
        }
    }
    return Fail(e, "unknown value tag " + std::to_string(tag));
}

// The type of out picks the direction, and with it the set of kinds accepted.
bool Decode(std::span<const uint8_t> bytes, ToServer& out, Error& error) { return DecodeAny(bytes, out, error); }
bool Decode(std::span<const uint8_t> bytes, ToClient& out, Error& error) { return DecodeAny(bytes, out, error); }

std::optional<uint32_t> PeekHelloVersion(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    uint8_t kind;
    uint32_t version;
    // The checks short-circuit in wire order, so version is returned only once it has been read.
    // Later bytes are ignored, which lets a Hello with a different layout after the number still
    // yield it.
    if (!r.U8(kind) || kind != static_cast<uint8_t>(MessageKind::Hello) || !r.U32(version)) return std::nullopt;
    return version;
}

}  // namespace cf::rooms::wire
