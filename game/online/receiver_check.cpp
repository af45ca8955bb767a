/*
 * Compares the methods that registered classes offer with the remote-call table and returns one
 * line for each receiver that fits no row. The table drives the search: each class and method name
 * is looked up in the content, the parameter types found are translated to wire types, and those
 * are matched against the rows. The accepted argument lists are gathered only for the message.
 */
#include "game/online/receiver_check.h"

#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "game/online/rpc_catalogue.h"

namespace game::rpc {

namespace {

// A record has no wire type, so a method that takes one can match no row.
std::optional<ValueType> WireType(cf::ValueType t) {
    switch (t) {
        case cf::ValueType::Bool: return ValueType::Bool;
        case cf::ValueType::Int: return ValueType::Int;
        case cf::ValueType::Float: return ValueType::Float;
        case cf::ValueType::String: return ValueType::String;
        case cf::ValueType::Vector: return ValueType::Vec3;
        case cf::ValueType::Rotation: return ValueType::Quat;
        case cf::ValueType::IntArray: return ValueType::IntArray;
        case cf::ValueType::FloatArray: return ValueType::FloatArray;
        case cf::ValueType::Record: return std::nullopt;
    }
    return std::nullopt;
}

// The types are compared in order and in number; a method without parameters fits only a row
// without arguments.
bool TakesSomeRow(const cf::MethodEntry& m, std::string_view klass) {
    std::vector<ValueType> types;
    for (const cf::MethodParam& p : m.params) {
        auto t = WireType(p.kind);
        if (!t) return false;
        types.push_back(*t);
    }
    return RowIndex(klass, m.name, types) >= 0;
}

// Overloads are joined with " or ": PlayerMoveControl.CreatSceneObject has two rows and gives two
// bracketed lists.
std::string Rows(std::string_view klass, std::string_view method) {
    std::string out;
    for (const Receiver& r : Receivers()) {
        if (r.klass != klass || r.method != method) continue;
        if (!out.empty()) out += " or ";
        out += "(";
        for (std::size_t i = 0; i < r.arity; ++i) {
            if (i) out += ", ";
            out += cf::rooms::ValueTypeName(r.args[i].type);
        }
        out += ")";
    }
    return out;
}

}  // namespace

std::vector<std::string> UnboundReceivers(const cf::Content& content) {
    std::vector<std::string> problems;
    std::set<std::pair<std::string_view, std::string_view>> seen;  // overloads share one verdict
    for (const Receiver& r : Receivers()) {
        if (!seen.emplace(r.klass, r.method).second) continue;
        const cf::ComponentType* type = content.FindType(r.klass);
        if (!type) continue;
        std::vector<const cf::MethodEntry*> registered;
        type->FindMethods(r.method, registered);
        if (registered.empty()) continue;
        bool bound = false;
        std::string signatures;
        for (const cf::MethodEntry* m : registered) {
            // One fitting overload is enough. The loop still runs to the end, so that the message
            // can name every registered signature.
            bound = bound || TakesSomeRow(*m, r.klass);
            if (!signatures.empty()) signatures += " and ";
            signatures += m->Signature();
        }
        if (!bound) {
            problems.push_back(std::string(r.klass) + "." + std::string(r.method) + " is registered as " + signatures +
                               ", but the remote-call table takes " + Rows(r.klass, r.method));
        }
    }
    return problems;
}

}  // namespace game::rpc
