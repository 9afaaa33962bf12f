// Sends one engine command in the shape that the command table gives it: values go as they are,
// inputs as the address of a copy of the documented width, output slots as the address of a slot of
// the wrapper. Without engine entry nothing is called and the command's fixed answer is returned.
#pragma once

#include "capture/command_table.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace capture {

template <Slot S>
using SlotType = std::conditional_t<S == Slot::Float, float, std::conditional_t<S == Slot::Int64, std::int64_t, std::int32_t>>;

// What a command's wrapper returns: the engine's result (R, Z), the output slot (O), success (B).
template <Answer A, Slot S>
struct AnswerType {
    using type = std::int32_t;
};
template <Slot S>
struct AnswerType<Answer::O, S> {
    using type = SlotType<S>;
};
template <Slot S>
struct AnswerType<Answer::B, S> {
    using type = bool;
};
template <Slot S>
struct AnswerType<Answer::N, S> {
    using type = void;
};
template <std::uint32_t Id>
using CommandAnswer = typename AnswerType<FindCommand(Id).answer, FindCommand(Id).slot>::type;

namespace detail {

template <typename T>
std::uintptr_t ToWord(T value)
{
    if constexpr (std::is_null_pointer_v<T>) {
        return 0;
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::uintptr_t>(value);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::uintptr_t>(static_cast<std::underlying_type_t<T>>(value));
    } else {
        static_assert(std::is_integral_v<T>, "a value parameter takes an integer, an enum or an address");
        return static_cast<std::uintptr_t>(value);
    }
}

template <typename T>
std::int32_t ToInt32(T value)
{
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a 32-bit input takes an integer or an enum");
    return static_cast<std::int32_t>(value);
}

// The wrapper's own copies of its inputs; the engine reads them during the call.
struct InputCopies {
    std::int32_t int32[3]{};
    float real[3]{};
    std::uintptr_t word[3]{};
};

template <std::uint32_t Id, std::size_t I, typename Tuple, typename Out>
std::uintptr_t ParameterWord(const Tuple& given, InputCopies& copies, Out& out)
{
    constexpr CommandShape shape = FindCommand(Id);
    constexpr Param param = shape.params[I];
    if constexpr (param == Param::None) {
        return 0;
    } else if constexpr (param == Param::Out && shape.answer == Answer::O) {
        return reinterpret_cast<std::uintptr_t>(&out);
    } else {
        const auto& arg = std::get<shape.argumentIndex(I)>(given);
        if constexpr (param == Param::Value || param == Param::Out) {
            return ToWord(arg);
        } else if constexpr (param == Param::In32) {
            copies.int32[I] = ToInt32(arg);
            return reinterpret_cast<std::uintptr_t>(&copies.int32[I]);
        } else if constexpr (param == Param::In32OrNull) {
            copies.int32[I] = ToInt32(arg);
            return copies.int32[I] ? reinterpret_cast<std::uintptr_t>(&copies.int32[I]) : 0;
        } else if constexpr (param == Param::InFloat) {
            static_assert(std::is_arithmetic_v<std::decay_t<decltype(arg)>>);
            copies.real[I] = static_cast<float>(arg);
            return reinterpret_cast<std::uintptr_t>(&copies.real[I]);
        } else {
            copies.word[I] = ToWord(arg);
            return reinterpret_cast<std::uintptr_t>(&copies.word[I]);
        }
    }
}

}  // namespace detail

template <std::uint32_t Id, typename... Args>
CommandAnswer<Id> CallCommand(shutterbox::ShutterboxInterfaceFn entry, std::uintptr_t handle, Args... args)
{
    constexpr CommandShape shape = FindCommand(Id);
    static_assert(sizeof...(Args) == shape.callerArguments(), "wrong number of arguments for this command");
    using Out = SlotType<shape.slot>;

    if (!entry) {
        if constexpr (shape.answer == Answer::N) return;
        else if constexpr (shape.answer == Answer::B) return false;
        else if constexpr (shape.answer == Answer::O) return static_cast<Out>(shape.missing);
        else return shape.missing;
    }

    Out out = static_cast<Out>(shape.slotStart);
    detail::InputCopies copies;
    const std::tuple<Args...> given{args...};
    const auto words = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::uintptr_t, 3>{detail::ParameterWord<Id, I>(given, copies, out)...};
    }(std::make_index_sequence<3>{});
    const std::int32_t result = entry(handle, Id, words[0], words[1], words[2]);

    if constexpr (shape.answer == Answer::N) return;
    else if constexpr (shape.answer == Answer::B) return result == 0;
    else if constexpr (shape.answer == Answer::O) return out;
    else if constexpr (shape.answer == Answer::Z) return 0;
    else return result;
}

// Whether objects of a family take the commands of another.
constexpr bool DeviceTakes(Family command)
{
    return command != Family::Enumerator && command != Family::Teletext;
}

}  // namespace capture
