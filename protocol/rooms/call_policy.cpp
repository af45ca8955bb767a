/*
 * Decides whether a remote call may go through, using tables filled beforehand. Template,
 * SceneView and Receiver build the tables and throw on bad entries; Validate then reports
 * references between them that lead nowhere. Check finds the receiver by carrier and method, picks
 * the overload by argument types, and judges sender, target group and values in that order,
 * stopping at the first failure. The verdict carries the reason and a readable detail, or on
 * success a pointer to the matched overload.
 */
#include "protocol/rooms/call_policy.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "protocol/rooms/limits.h"

namespace cf::rooms {

std::string_view SenderRuleName(SenderRule rule) {
    // There is no default case, so compilers can warn when an enumerator has none; the return
    // below serves values that no case names.
    switch (rule) {
        case SenderRule::Owner: return "owner";
        case SenderRule::Master: return "master";
        case SenderRule::Any: return "any";
    }
    return "unknown";
}

std::string_view CallDropName(CallDrop drop) {
    switch (drop) {
        case CallDrop::None: return "accepted";
        case CallDrop::UnknownView: return "unknown view";
        case CallDrop::UnknownMethod: return "unknown method";
        case CallDrop::WrongArguments: return "wrong argument types";
        case CallDrop::BadValue: return "argument out of bounds";
        case CallDrop::UnknownTemplate: return "unknown template";
        case CallDrop::SenderNotAllowed: return "sender not allowed";
    }
    return "unknown";
}

// The order of the view classes matters: the first one stands for the whole template when
// CheckValue and Validate compare template classes. Refusing an empty list here is what lets them
// call front() without a test.
CallPolicy& CallPolicy::Template(std::string path, std::vector<std::string> view_classes) {
    if (view_classes.empty() || view_classes.size() > kMaxViewsPerObject) {
        throw std::invalid_argument("template " + path + " needs 1.." + std::to_string(kMaxViewsPerObject) +
                                    " view classes");
    }
    // The path is copied here because the next line moves the original into the key. Registering a
    // path again replaces its entry.
    TemplateEntry entry{path, std::move(view_classes)};
    templates_[std::move(path)] = std::move(entry);
    return *this;
}

CallPolicy& CallPolicy::SceneView(int32_t view_id, std::string carrier) {
    if (!IsSceneViewId(view_id)) throw std::invalid_argument("scene view id " + std::to_string(view_id) + " out of range");
    // A second call with the same id replaces the carrier.
    scene_views_[view_id] = std::move(carrier);
    return *this;
}

// Adds one overload of a method on a carrier class. A target mask of 0 leaves the groups
// unrestricted, as Check reads it.
CallPolicy& CallPolicy::Receiver(std::string carrier, std::string method, SenderRule rule, std::vector<ArgSpec> args,
                                 TargetMask targets, std::string component) {
    if (args.size() > kMaxCallArgs) throw std::invalid_argument(method + ": too many arguments");
    // The carrier can be moved, but the method is copied because the error text below still needs
    // it.
    auto& overloads = receivers_[std::move(carrier)][method];
    for (const Overload& o : overloads) {
        bool same = o.args.size() == args.size();
        // Bounds and sender rules do not count as a difference: Check selects by argument types
        // alone, so two overloads alike in types would leave the second unreachable.
        for (std::size_t i = 0; same && i < args.size(); ++i) same = o.args[i].type == args[i].type;
        if (same) throw std::invalid_argument(method + ": two overloads with the same argument types");
    }
    // This may move the list in memory. Pointers from FindReceiver, Receivers or an accepted
    // verdict should not be kept across further registration.
    overloads.push_back({rule, std::move(args), targets, std::move(component)});
    return *this;
}

const CallPolicy::TemplateEntry* CallPolicy::FindTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : &it->second;
}

std::optional<std::string_view> CallPolicy::SceneViewCarrier(int32_t view_id) const {
    auto it = scene_views_.find(view_id);
    if (it == scene_views_.end()) return std::nullopt;
    // A view into the stored string, not a copy; it ends with the policy or when the id gets
    // another carrier.
    return std::string_view(it->second);
}

const std::vector<Overload>* CallPolicy::FindReceiver(std::string_view carrier, std::string_view method) const {
    auto c = receivers_.find(carrier);
    // An unknown carrier and an unknown method both give null, and Check reports both as an
    // unknown method.
    if (c == receivers_.end()) return nullptr;
    auto m = c->second.find(method);
    return m == c->second.end() ? nullptr : &m->second;
}

std::size_t CallPolicy::ReceiverCount() const {
    std::size_t n = 0;
    for (const auto& [carrier, methods] : receivers_) {
        // Counts overloads, not names: a method with two argument lists adds 2.
        for (const auto& [name, overloads] : methods) n += overloads.size();
    }
    return n;
}

std::vector<CallPolicy::ReceiverEntry> CallPolicy::Receivers() const {
    std::vector<ReceiverEntry> out;
    for (const auto& [carrier, methods] : receivers_) {
        for (const auto& [name, overloads] : methods) out.push_back({carrier, name, &overloads});
    }
    // Sorted by carrier, then method, so the result does not depend on how the tables are ordered
    // inside. Each pair appears once, whatever its number of overloads.
    std::sort(out.begin(), out.end(), [](const ReceiverEntry& a, const ReceiverEntry& b) {
        return a.carrier != b.carrier ? a.carrier < b.carrier : a.method < b.method;
    });
    return out;
}

namespace {

// Returns false in every case, so a check can record its reason and leave in one statement.
bool Fails(CallVerdict& v, CallDrop drop, std::string detail) {
    v.drop = drop;
    v.detail = std::move(detail);
    return false;
}

bool WithinBounds(const ArgSpec& spec, double x) {
    // Both ends are inclusive and a missing limit is open. Taking a double keeps every 32-bit
    // integer exact in the comparison.
    return (!spec.min || x >= *spec.min) && (!spec.max || x <= *spec.max);
}

std::string Bounds(const ArgSpec& spec) {
    auto num = [](double d) {
        std::string s = std::to_string(d);
        // std::to_string writes six decimals: 0.5 becomes "0.500000" and is cut to "0.5", while 10
        // becomes "10.", loses the point next and keeps its own zero.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return (spec.min ? num(*spec.min) : std::string("-inf")) + ".." + (spec.max ? num(*spec.max) : std::string("inf"));
}

bool SenderAllowed(SenderRule rule, const CallSubject& s) {
    // A call kept in the room's buffer was judged when it was sent; if its sender has
    // left since, the rule can no longer be judged against the room as it is now.
    if (s.replayed && !s.sender_in_room) return true;
    switch (rule) {
        case SenderRule::Any: return true;
        case SenderRule::Master: return s.sender == s.master;
        case SenderRule::Owner:
            // Either the owner or the current controller passes. If owner 3 is away and actor 1
            // controls the view, 1 may call; the test against 0 keeps an unowned view from
            // matching a sender numbered 0.
            return (s.view_owner != 0 && s.sender == s.view_owner) || s.sender == s.view_controller;
    }
    return false;
}

}  // namespace

// Checks one argument against its spec. The value must already hold the type the spec names, since
// std::get throws otherwise; Check ensures this by matching types first. The index counts from 0,
// the messages from 1.
bool CallPolicy::CheckValue(const ArgSpec& spec, const Value& value, std::size_t index, CallVerdict& verdict) const {
    const std::string where = "argument " + std::to_string(index + 1);
    auto finite = [](float f) { return std::isfinite(f); };
    switch (spec.type) {
        case ValueType::Bool: return true;
        case ValueType::Int: {
            int32_t v = std::get<int32_t>(value);
            if (!WithinBounds(spec, v)) {
                return Fails(verdict, CallDrop::BadValue, where + ": " + std::to_string(v) + " outside " + Bounds(spec));
            }
            return true;
        }
        case ValueType::Float: {
            float v = std::get<float>(value);
            if (!finite(v)) return Fails(verdict, CallDrop::BadValue, where + ": not finite");
            if (!WithinBounds(spec, v)) {
                return Fails(verdict, CallDrop::BadValue, where + ": " + std::to_string(v) + " outside " + Bounds(spec));
            }
            return true;
        }
        case ValueType::String: {
            const std::string& s = std::get<std::string>(value);
            // A max_length of 0 means the general limit applies, not that the string must be
            // empty.
            uint32_t cap = spec.max_length ? spec.max_length : kMaxArgStringBytes;
            if (s.size() > cap) {
                return Fails(verdict, CallDrop::BadValue,
                             where + ": string of " + std::to_string(s.size()) + " bytes over " + std::to_string(cap));
            }
            if (spec.template_path) {
                const TemplateEntry* t = FindTemplate(s);
                bool class_ok = t != nullptr;
                // With no classes listed, any registered template will do; otherwise the
                // template's first view class must be among them.
                if (t && !spec.template_classes.empty()) {
                    class_ok = false;
                    for (const auto& c : spec.template_classes) class_ok = class_ok || c == t->view_classes.front();
                }
                if (!class_ok) return Fails(verdict, CallDrop::UnknownTemplate, where + ": \"" + s + "\" is no allowed template");
            }
            return true;
        }
        case ValueType::Vec3: {
            const Vec3& v = std::get<Vec3>(value);
            // Vectors and quaternions are tested for finite components; min and max are not
            // applied to them.
            if (!(finite(v.x) && finite(v.y) && finite(v.z))) return Fails(verdict, CallDrop::BadValue, where + ": not finite");
            return true;
        }
        case ValueType::Quat: {
            const Quat& q = std::get<Quat>(value);
            if (!(finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w))) {
                return Fails(verdict, CallDrop::BadValue, where + ": not finite");
            }
            return true;
        }
        case ValueType::IntArray:
        case ValueType::FloatArray: {
            std::size_t n = spec.type == ValueType::IntArray ? std::get<std::vector<int32_t>>(value).size()
                                                               : std::get<std::vector<float>>(value).size();
            uint32_t cap = spec.max_length ? spec.max_length : kMaxArgArrayCount;
            // An exact length does not lift the cap: the count has to satisfy both.
            if ((spec.exact_length && n != *spec.exact_length) || n > cap) {
                return Fails(verdict, CallDrop::BadValue, where + ": array of " + std::to_string(n) + " elements");
            }
            for (std::size_t i = 0; i < n; ++i) {
                double x;
                if (spec.type == ValueType::IntArray) {
                    x = std::get<std::vector<int32_t>>(value)[i];
                } else {
                    float f = std::get<std::vector<float>>(value)[i];
                    // Tested before the bounds, because without limits WithinBounds would let NaN
                    // through.
                    if (!finite(f)) return Fails(verdict, CallDrop::BadValue, where + ": element not finite");
                    x = f;
                }
                if (!WithinBounds(spec, x)) {
                    return Fails(verdict, CallDrop::BadValue,
                                 where + "[" + std::to_string(i) + "]: outside " + Bounds(spec));
                }
            }
            return true;
        }
    }
    return Fails(verdict, CallDrop::WrongArguments, where + ": unknown type");
}

CallVerdict CallPolicy::Check(const CallSubject& subject, std::string_view method, std::span<const Value> args) const {
    CallVerdict verdict;
    const std::vector<Overload>* overloads = FindReceiver(subject.carrier, method);
    if (!overloads) {
        Fails(verdict, CallDrop::UnknownMethod, std::string(method) + " is no receiver of " + std::string(subject.carrier));
        return verdict;
    }
    const Overload* match = nullptr;
    for (std::size_t i = 0; i < overloads->size() && !match; ++i) {
        const Overload& o = (*overloads)[i];
        if (o.args.size() != args.size()) continue;
        bool same = true;
        for (std::size_t a = 0; same && a < args.size(); ++a) same = o.args[a].type == TypeOf(args[a]);
        if (same) {
            // At most one overload can match, as Receiver refuses equal type lists. The index is
            // noted now, so the later refusals set it back to -1.
            match = &o;
            verdict.overload = static_cast<int>(i);
        }
    }
    if (!match) {
        Fails(verdict, CallDrop::WrongArguments, std::string(method) + DescribeTypes(args) + " matches no overload");
        return verdict;
    }
    if (!SenderAllowed(match->rule, subject)) {
        Fails(verdict, CallDrop::SenderNotAllowed,
              "actor " + std::to_string(subject.sender) + " is not " + std::string(SenderRuleName(match->rule)));
        verdict.overload = -1;
        return verdict;
    }
    // Skipped when the call has no target or the receiver sets no mask.
    if (subject.target && match->targets != 0 && (match->targets & TargetBit(*subject.target)) == 0) {
        // Counted with the refused senders: no sender of this receiver may use that group.
        Fails(verdict, CallDrop::SenderNotAllowed,
              "sent to " + std::string(TargetGroupName(*subject.target)) + ", a group no sender of it uses");
        verdict.overload = -1;
        return verdict;
    }
    for (std::size_t a = 0; a < args.size(); ++a) {
        if (!CheckValue(match->args[a], args[a], a, verdict)) {
            verdict.overload = -1;
            return verdict;
        }
    }
    auto number = [](const Value& v) -> std::optional<double> {
        if (const auto* i = std::get_if<int32_t>(&v)) return *i;
        if (const auto* f = std::get_if<float>(&v)) return *f;
        return std::nullopt;
    };
    // A second pass for limits between arguments, run after each value has passed alone. If
    // argument 1 may not exceed argument 2, then (3, 5) and (5, 5) pass and (6, 5) is refused.
    for (std::size_t a = 0; a < args.size(); ++a) {
        const auto& bound = match->args[a].not_above;
        if (!bound) continue;
        auto low = number(args[a]);
        // A bound that points past the arguments or at a value that is no number refuses the call
        // instead of being ignored.
        auto high = *bound < args.size() ? number(args[*bound]) : std::nullopt;
        if (!low || !high || *low > *high) {
            Fails(verdict, CallDrop::BadValue,
                  "argument " + std::to_string(a + 1) + " above argument " + std::to_string(*bound + 1));
            verdict.overload = -1;
            return verdict;
        }
    }
    // Set on acceptance alone, after the last check.
    verdict.row = match;
    return verdict;
}

// Collects problems instead of throwing, and runs apart from registration because templates, scene
// views and receivers may be added in any order. An empty list means none were found.
std::vector<std::string> CallPolicy::Validate() const {
    std::set<std::string, std::less<>> classes;
    for (const auto& [path, t] : templates_) classes.insert(t.view_classes.begin(), t.view_classes.end());
    std::set<std::string, std::less<>> template_classes;
    // Just the first class goes in, matching what CheckValue compares; a class found solely deeper
    // in a template or on a scene view could not satisfy a template argument.
    for (const auto& [path, t] : templates_) template_classes.insert(t.view_classes.front());
    for (const auto& [id, c] : scene_views_) classes.insert(c);
    std::vector<std::string> problems;
    for (const auto& [carrier, methods] : receivers_) {
        if (!classes.contains(carrier)) problems.push_back("receivers on \"" + carrier + "\", a class no view has");
        for (const auto& [name, overloads] : methods) {
            for (const Overload& o : overloads) {
                for (const ArgSpec& a : o.args) {
                    for (const auto& c : a.template_classes) {
                        if (!template_classes.contains(c)) {
                            problems.push_back(carrier + "." + name + ": template class \"" + c + "\" has no template");
                        }
                    }
                    if (a.template_path && a.type != ValueType::String) {
                        problems.push_back(carrier + "." + name + ": a template argument must be a string");
                    }
                }
            }
        }
    }
    return problems;
}

}  // namespace cf::rooms
