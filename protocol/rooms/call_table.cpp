/*
 * Turns a CallPolicy into JSON text and back. Writing walks the policy's templates, scene views
 * and receivers and dumps one compact object per line. Reading parses the text, then checks it row
 * by row through small helpers that take a value and a `where` path such as
 * "receivers[2].args[0]"; the first failed check throws TableError, which ReadCallTable turns into
 * an empty result and a message. Both directions rely on the convention that an optional key left
 * out means the field's default, so a key changed in the writers needs the same change in the
 * readers.
 */
#include "protocol/rooms/call_table.h"

#include <array>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "protocol/rooms/limits.h"

namespace cf::rooms {

namespace {

using nlohmann::json;

// Named() searches these arrays when reading, so a value type, target group or sender rule that is
// absent here is refused as an unknown name.
constexpr std::array kValueTypes = {ValueType::Bool,  ValueType::Int,      ValueType::Float,
                                    ValueType::String, ValueType::Vec3,    ValueType::Quat,
                                    ValueType::IntArray, ValueType::FloatArray};
// Also sets the order in which WriteCallTable lists a row's targets; a group absent here would
// drop out of the written row without an error.
constexpr std::array kTargets = {TargetGroup::All, TargetGroup::Others, TargetGroup::MasterClient,
                                 TargetGroup::AllBuffered, TargetGroup::OthersBuffered};
constexpr std::array kRules = {SenderRule::Owner, SenderRule::Master, SenderRule::Any};

// Optional bounds are tested for presence, not value, so a min of 0 is still written. max_length
// is a plain number whose 0 means the protocol cap; it is left out then and reads back as 0.
json WriteArg(const ArgSpec& a) {
    json out = {{"type", ValueTypeName(a.type)}};
    if (a.min) out["min"] = *a.min;
    if (a.max) out["max"] = *a.max;
    if (a.exact_length) out["length"] = *a.exact_length;
    if (a.max_length) out["max_length"] = a.max_length;
    if (a.not_above) out["not_above"] = *a.not_above;
    if (a.template_path) {
        out["template_path"] = true;
        out["template_classes"] = a.template_classes;
    }
    return out;
}

// A failed read: the message names the row and the key.
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Expect(bool ok, const std::string& where, std::string_view what) {
    if (!ok) throw TableError(where + ": " + std::string(what));
}

// Runs before any keyed lookup on j, because it also establishes that j is an object.
void OnlyKeys(const json& j, const std::string& where, std::initializer_list<std::string_view> keys) {
    Expect(j.is_object(), where, "not an object");
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (std::string_view k : keys) known = known || k == key;
        Expect(known, where, "unknown key \"" + key + "\"");
    }
}

// Returns a reference into j, so the parsed document must outlive its use; ReadCallTable holds it
// for the whole read.
const json& Required(const json& j, const std::string& where, const char* key) {
    auto it = j.find(key);
    Expect(it != j.end(), where, std::string("no \"") + key + "\"");
    return *it;
}

std::string String(const json& j, const std::string& where) {
    // The && keeps get_ref away from a non-string, where it would throw the JSON library's own
    // exception instead of a TableError. An optional name such as "component" has to be left out
    // rather than given as "".
    Expect(j.is_string() && !j.get_ref<const std::string&>().empty(), where, "not a non-empty string");
    return j.get<std::string>();
}

template <class T>
T Unsigned(const json& j, const std::string& where) {
    // The parser stores -1 as signed and 3.0 as a float, so both are refused. The limit is
    // compared in 64 bits before the conversion to T, which would wrap: 4294967296 read as
    // uint32_t would become 0, and a max_length of 0 means something else entirely.
    Expect(j.is_number_unsigned() && j.get<uint64_t>() <= std::numeric_limits<T>::max(), where,
           "not a count in range");
    return j.get<T>();
}

double Number(const json& j, const std::string& where) {
    Expect(j.is_number(), where, "not a number");
    return j.get<double>();
}

template <class E, std::size_t N>
E Named(const json& j, const std::string& where, const std::array<E, N>& all, std::string_view (*name)(E)) {
    // Matches against the same name function the writer uses, so the spelling in the file is
    // defined in one place; case matters.
    const std::string text = String(j, where);
    for (E e : all) {
        if (name(e) == text) return e;
    }
    throw TableError(where + ": unknown name \"" + text + "\"");
}

std::vector<std::string> Strings(const json& j, const std::string& where) {
    Expect(j.is_array(), where, "not an array");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < j.size(); ++i) out.push_back(String(j[i], where + "[" + std::to_string(i) + "]"));
    return out;
}

ArgSpec ReadArg(const json& j, const std::string& where) {
    OnlyKeys(j, where, {"type", "min", "max", "length", "max_length", "not_above", "template_path", "template_classes"});
    ArgSpec a = arg::Of(Named(Required(j, where, "type"), where + ".type", kValueTypes, ValueTypeName));
    if (j.contains("min")) a.min = Number(j["min"], where + ".min");
    if (j.contains("max")) a.max = Number(j["max"], where + ".max");
    // Equal bounds pass; min 5 with max 3 is refused, since no number could satisfy both.
    Expect(!a.min || !a.max || *a.min <= *a.max, where, "min above max");
    if (j.contains("length")) a.exact_length = Unsigned<uint32_t>(j["length"], where + ".length");
    if (j.contains("max_length")) a.max_length = Unsigned<uint32_t>(j["max_length"], where + ".max_length");
    // The index is not checked against the argument count here, because that count is known only
    // once ReadReceiver has read the whole list.
    if (j.contains("not_above")) a.not_above = Unsigned<uint32_t>(j["not_above"], where + ".not_above");
    if (j.contains("template_path")) {
        Expect(j["template_path"].is_boolean(), where + ".template_path", "not true or false");
        a.template_path = j["template_path"].get<bool>();
        Expect(!a.template_path || a.type == ValueType::String, where, "a template path must be a string");
    }
    if (j.contains("template_classes")) {
        // Depends on template_path having been read just above. Even an empty list is refused
        // unless template_path is true; WriteArg emits the two keys together.
        Expect(a.template_path, where, "template_classes without template_path");
        a.template_classes = Strings(j["template_classes"], where + ".template_classes");
    }
    return a;
}

void ReadReceiver(CallPolicy& policy, const json& j, const std::string& where) {
    OnlyKeys(j, where, {"view", "method", "component", "senders", "targets", "args"});
    std::string view = String(Required(j, where, "view"), where + ".view");
    std::string method = String(Required(j, where, "method"), where + ".method");
    std::string component;
    if (j.contains("component")) component = String(j["component"], where + ".component");
    SenderRule rule = Named(Required(j, where, "senders"), where + ".senders", kRules, SenderRuleName);
    TargetMask targets = 0;
    // A missing key and an empty array both give mask 0, which leaves the group unchecked. A group
    // named twice just sets the same bit again.
    if (j.contains("targets")) {
        const json& t = j["targets"];
        Expect(t.is_array(), where + ".targets", "not an array");
        for (std::size_t i = 0; i < t.size(); ++i) {
            targets |= TargetBit(Named(t[i], where + ".targets[" + std::to_string(i) + "]", kTargets, TargetGroupName));
        }
    }
    std::vector<ArgSpec> args;
    const json& a = Required(j, where, "args");
    Expect(a.is_array(), where + ".args", "not an array");
    for (std::size_t i = 0; i < a.size(); ++i) args.push_back(ReadArg(a[i], where + ".args[" + std::to_string(i) + "]"));
    // A separate pass, so that an argument may point at a later one: with two arguments, index 1
    // on the first is accepted and index 2 is refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        Expect(!args[i].not_above || *args[i].not_above < args.size(), where + ".args[" + std::to_string(i) + "]",
               "not_above names no argument");
    }
    try {
        policy.Receiver(std::move(view), std::move(method), rule, std::move(args), targets, std::move(component));
    } catch (const std::invalid_argument& e) {
        // ReadCallTable catches only TableError, so the policy's complaint about a repeated
        // overload is rethrown as one, with the row added.
        throw TableError(where + ": " + e.what());
    }
}

}  // namespace

std::string WriteCallTable(const CallPolicy& policy) {
    auto line = [](const json& row) { return "    " + row.dump(); };
    std::string out = "{\n  \"templates\": [\n";
    bool first = true;
    for (const auto& [path, t] : policy.Templates()) {
        // The separator goes before each row but the first, so no trailing comma is left. An empty
        // section gives a blank line between its brackets, which is still valid JSON.
        out += (first ? "" : ",\n") + line({{"path", path}, {"views", t.view_classes}});
        first = false;
    }
    out += "\n  ],\n  \"scene_views\": [\n";
    first = true;
    for (const auto& [id, view] : policy.SceneViews()) {
        out += (first ? "" : ",\n") + line({{"id", id}, {"view", view}});
        first = false;
    }
    out += "\n  ],\n  \"receivers\": [\n";
    first = true;
    for (const CallPolicy::ReceiverEntry& r : policy.Receivers()) {
        for (const Overload& o : *r.overloads) {
            // The library's default object type keeps its keys sorted, so the order of the
            // assignments below does not affect the line written.
            json row = {{"view", r.carrier}, {"method", r.method}};
            if (!o.component.empty()) row["component"] = o.component;
            row["senders"] = SenderRuleName(o.rule);
            json targets = json::array();
            for (TargetGroup t : kTargets) {
                if (o.targets & TargetBit(t)) targets.push_back(TargetGroupName(t));
            }
            if (!targets.empty()) row["targets"] = targets;
            json args = json::array();
            for (const ArgSpec& a : o.args) args.push_back(WriteArg(a));
            row["args"] = args;
            out += (first ? "" : ",\n") + line(row);
            first = false;
        }
    }
    return out + "\n  ]\n}\n";
}

std::optional<CallPolicy> ReadCallTable(std::string_view text, std::string* error) {
    // With exceptions turned off, bad syntax yields a discarded value, which has to be tested
    // before anything else looks at j.
    const json j = json::parse(text, nullptr, false);
    try {
        Expect(!j.is_discarded(), "the table", "not JSON");
        OnlyKeys(j, "the table", {"templates", "scene_views", "receivers"});
        CallPolicy policy;
        const json& templates = Required(j, "the table", "templates");
        Expect(templates.is_array(), "templates", "not an array");
        for (std::size_t i = 0; i < templates.size(); ++i) {
            const std::string where = "templates[" + std::to_string(i) + "]";
            OnlyKeys(templates[i], where, {"path", "views"});
            std::string path = String(Required(templates[i], where, "path"), where + ".path");
            Expect(!policy.FindTemplate(path), where, "\"" + path + "\" listed twice");
            // A TableError from Required or Strings is a runtime_error, so it passes this catch
            // untouched and keeps its more exact path.
            try {
                policy.Template(std::move(path), Strings(Required(templates[i], where, "views"), where + ".views"));
            } catch (const std::invalid_argument& e) {
                throw TableError(where + ": " + e.what());
            }
        }
        const json& views = Required(j, "the table", "scene_views");
        Expect(views.is_array(), "scene_views", "not an array");
        for (std::size_t i = 0; i < views.size(); ++i) {
            const std::string where = "scene_views[" + std::to_string(i) + "]";
            OnlyKeys(views[i], where, {"id", "view"});
            const json& id = Required(views[i], where, "id");
            // Compared in 64 bits before the narrowing to int32_t, which would turn 4294967297
            // into 1.
            Expect(id.is_number_integer() && id.get<int64_t>() >= 1 && id.get<int64_t>() < kSceneViewIdEnd,
                   where + ".id", "not a scene view id");
            const auto view_id = id.get<int32_t>();
            Expect(!policy.SceneViewCarrier(view_id), where, "id listed twice");
            policy.SceneView(view_id, String(Required(views[i], where, "view"), where + ".view"));
        }
        const json& receivers = Required(j, "the table", "receivers");
        Expect(receivers.is_array(), "receivers", "not an array");
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            ReadReceiver(policy, receivers[i], "receivers[" + std::to_string(i) + "]");
        }
        return policy;
    } catch (const TableError& e) {
        // The half-filled policy is discarded with the try block, so a caller gets a complete
        // table or none. `error` may be null, and it is left alone on success.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace cf::rooms
