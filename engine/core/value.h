#pragma once
// The values that travel through the method registry: remote calls, delayed calls,
// named messages, animation events and host calls all carry a list of these.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace cf {

// A plain struct handed to a local receiver (a damage package with a named message).
// It never crosses the wire: remote calls carry only the other kinds.
struct Record {
    std::type_index type = typeid(void);
    std::shared_ptr<const void> data;

    template <class T>
    static Record Of(T value) {
        return Record{typeid(T), std::make_shared<const T>(std::move(value))};
    }
    template <class T>
    const T* As() const {
        return type == typeid(T) ? static_cast<const T*>(data.get()) : nullptr;
    }
};

using Value = std::variant<bool, std::int32_t, float, std::string, glm::vec3, glm::quat,
                           std::vector<std::int32_t>, std::vector<float>, Record>;

enum class ValueType : std::uint8_t { Bool, Int, Float, String, Vector, Rotation, IntArray, FloatArray, Record };

inline ValueType TypeOf(const Value& v) { return static_cast<ValueType>(v.index()); }
std::string_view ValueTypeName(ValueType t);

// The value kind a parameter of type T takes. Record covers any other class type.
template <class T>
constexpr ValueType ValueTypeFor() {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>) return ValueType::Bool;
    else if constexpr (std::is_same_v<D, std::int32_t>) return ValueType::Int;
    else if constexpr (std::is_same_v<D, float>) return ValueType::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ValueType::String;
    else if constexpr (std::is_same_v<D, glm::vec3>) return ValueType::Vector;
    else if constexpr (std::is_same_v<D, glm::quat>) return ValueType::Rotation;
    else if constexpr (std::is_same_v<D, std::vector<std::int32_t>>) return ValueType::IntArray;
    else if constexpr (std::is_same_v<D, std::vector<float>>) return ValueType::FloatArray;
    else {
        static_assert(std::is_class_v<D>, "a callable method's parameter must be a value kind or a record struct");
        return ValueType::Record;
    }
}

// Reads parameter T out of a value that the dispatcher has already matched by kind.
template <class T>
decltype(auto) ValueAs(const Value& v) {
    using D = std::remove_cvref_t<T>;
    if constexpr (ValueTypeFor<D>() == ValueType::Record) {
        return *std::get<Record>(v).As<D>();
    } else {
        return std::get<D>(v);
    }
}

std::string DescribeValue(const Value& v);

}  // namespace cf
