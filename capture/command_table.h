// Every engine command that the device layer can send, with the shape of its three parameters, the
// way its answer is returned and the answer when the engine is missing. The notation follows the
// command lists: "v" a value, "&v" the address of the wrapper's 32-bit copy ("&f" a float, "&p" a
// pointer-sized copy, "&v?" the copy's address or 0 when the value is 0), "o" the address of an
// output slot ("of" a float slot, "o64" a 64-bit slot), "-" 0.
#pragma once

#include "platform/shutterbox/api/shutterbox_api.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace capture {

// None has to stay the first enumerator: `params` starts zeroed, so a position that the shape text
// leaves out reads as None, is sent as 0 and takes no caller argument.
enum class Param : std::uint8_t { None, Value, In32, InFloat, InPointer, In32OrNull, Out };
// The type of the output slot, one per command. Only the tokens "of" and "o64" move it away from
// Int32.
enum class Slot : std::uint8_t { Int32, Float, Int64 };
// R: the engine's result; O: the output slot; B: whether the engine answered 0; Z: 0 whatever the
// engine answered; N: nothing.
enum class Answer : std::uint8_t { R, O, B, Z, N };
// Which objects take the command.
enum class Family : std::uint8_t { Enumerator, Device, Analog, AnalogTuner, Tuner, DigitalTuner, Dv, WebCam, Teletext };

// One table row. CallCommand and ParameterWord read it as a constant and pick their branches by
// `if constexpr`, so editing a row can change the wrapper's return type, its argument count and
// the conversion of its arguments.
struct CommandShape {
    std::uint32_t id = 0;
    Family family = Family::Device;
    std::array<Param, 3> params{};
    Answer answer = Answer::R;
    std::int32_t missing = 1;  // the answer without engine
    Slot slot = Slot::Int32;
    // What the slot holds before the call. With answer O the caller gets it when the engine leaves
    // the slot unwritten, while `missing` covers the case of no engine.
    std::int32_t slotStart = 0;

    constexpr CommandShape() = default;
    // Parses the shape text from left to right, one token per engine parameter. "&v o o" gives
    // In32, Out, Out; "of" gives Out, None, None and makes the slot a Float. `missing` comes
    // before `slotStart`, so a row that needs a start value has to spell out both.
    constexpr CommandShape(std::uint32_t id, Family family, std::string_view shape, Answer answer,
                          std::int32_t missing = 1, std::int32_t slotStart = 0)
        : id(id), family(family), answer(answer), missing(missing), slotStart(slotStart)
    {
        std::size_t index = 0;
        // Exactly one space may separate tokens: a second one yields an empty token, which matches
        // nothing and ends in the throw. An empty text skips the loop and leaves three None.
        while (!shape.empty()) {
            const std::size_t end = shape.find(' ');
            const std::string_view token = shape.substr(0, end);
            // The last token has no space after it, so `end` is npos. npos + 1 wraps to 0, and
            // without this test substr would hand back the same text again.
            shape = end == std::string_view::npos ? std::string_view{} : shape.substr(end + 1);
            Param param = Param::None;
            if (token == "v") param = Param::Value;
            else if (token == "&v") param = Param::In32;
            else if (token == "&f") param = Param::InFloat;
            else if (token == "&p") param = Param::InPointer;
            else if (token == "&v?") param = Param::In32OrNull;
            else if (token == "o") param = Param::Out;
            else if (token == "of") param = Param::Out, slot = Slot::Float;
            else if (token == "o64") param = Param::Out, slot = Slot::Int64;
            else if (token != "-") throw "unknown parameter token";  // a compile error in a constant
            // Tested before the store, so a fourth token is reported as such and never indexes
            // past the array.
            if (index == params.size()) throw "more than three parameters";
            params[index++] = param;
        }
    }

    // Parameters that the caller supplies: values and inputs, and output slots unless the answer is
    // the output slot itself.
    constexpr int callerArguments() const
    {
        // 0x7E5 "&v o o" with answer Z counts 3, since the caller passes both slot addresses;
        // 0xBCD "o &v" with answer O counts 1, since the wrapper owns the slot.
        int n = 0;
        for (Param p : params) n += p != Param::None && (p != Param::Out || answer != Answer::O);
        return n;
    }
    // Turns an engine parameter position into an index into the caller's arguments by counting the
    // supplied ones before it. For 0xBCD "o &v", position 1 gives 0, because the slot at position
    // 0 is not passed in. The condition must stay the same as in callerArguments, or std::get in
    // ParameterWord picks the wrong argument.
    constexpr int argumentIndex(std::size_t param) const
    {
        int n = 0;
        for (std::size_t i = 0; i < param; ++i)
            n += params[i] != Param::None && (params[i] != Param::Out || answer != Answer::O);
        return n;
    }
};

namespace detail {
using enum Family;
using enum Answer;

// Lookup goes by id alone, so the order of rows does not matter. Values left out fall back to
// missing 1 and slotStart 0: 0xBB9 "o" returns 1 without engine and 0 when the engine leaves the
// slot alone, while 0x5 returns -1 in both cases. For 0x7E6 the answer Z gives 0 after a call, so
// 2 tells that there was no engine. The array is constexpr, so an unknown token in a shape text
// fails the build.
inline constexpr CommandShape kCommands[] = {
    // Enumerator.
    {0x0, Enumerator, "&v &v", B, 0},
    {0x1, Enumerator, "o", O, 0},
    {0x2, Enumerator, "o", O, 0},
    {0x3, Enumerator, "&v v", B, 0},
    {0x4, Enumerator, "&v v", B, 0},
    {0x5, Enumerator, "v o", O, -1, -1},
    {0x6, Enumerator, "v o", O, -1, -1},
    // Every device.
    {0x7D0, Device, "-", R},
    {0x7D1, Device, "-", R},
    {0x7D2, Device, "v", R},
    {0x7D3, Device, "-", R},
    {0x7D4, Device, "v", R},
    {0x7D5, Device, "v", R},
    {0x7D6, Device, "v &v &v", R},
    {0x7D7, Device, "&v", R},
    {0x7D9, Device, "&v", R},
    {0x7DA, Device, "v", R},
    {0x7DB, Device, "&v", R},
    {0x7DC, Device, "v", R},
    {0x7DD, Device, "v v", R, 2},
    {0x7DE, Device, "&v &v", R, 2},
    {0x7DF, Device, "&v &v", R, 2},
    {0x7E0, Device, "v v", R, 2},
    {0x7EC, Device, "v", R, 2},  // the engine's verdict on the path is passed on
    {0x7ED, Device, "&v &v", N},
    {0x7EE, Device, "o64", O, 0},
    {0x7EF, Device, "&v", R, 2},
    {0x7F0, Device, "&v", R, 2},
    {0x7F1, Device, "&v", R, 2},
    {0x7F2, Device, "-", R, 2},
    {0x7F3, Device, "&v", R},
    {0x7F4, Device, "-", R},
    {0x7F5, Device, "&v", R},
    {0x7F7, Device, "v v", R},
    {0x7FC, Device, "o", O, 0},
    {0x7FD, Device, "o", O, 0},
    {0x7FE, Device, "o", O, 0},
    {0x7FF, Device, "-", R},
    {0x800, Device, "-", R},
    {0x801, Device, "-", R},
    {0x802, Device, "&v", R},
    {0x803, Device, "-", R},
    {0x804, Device, "&v", R},
    {0x805, Device, "&v", R},
    {0x806, Device, "v v v", R},
    {0x807, Device, "-", R},
    {0x808, Device, "&v", R},
    {0x809, Device, "-", R},
    {0x80C, Device, "v v v", R},
    {0x80D, Device, "o", O, 0},
    {0x80E, Device, "&v", N},
    {0x80F, Device, "v", R},
    {0x810, Device, "v", R},
    {0x813, Device, "&v", R},
    {0x814, Device, "o", O},
    {0x815, Device, "&v", R},
    {0x816, Device, "of", O, 0},
    {0x817, Device, "&v", R},
    {0x818, Device, "o", O},
    {0x819, Device, "&v", R},
    {0x81A, Device, "o", O},
    {0x81B, Device, "&v", R},
    {0x81C, Device, "o", O},
    {0x81D, Device, "v", R},
    {0x81E, Device, "&v", R},
    {0x81F, Device, "v v", R},
    {0x820, Device, "&v", R},
    {0x821, Device, "v v", R},
    {0x82B, Device, "v v", R},
    {0x82C, Device, "v v", R},
    {0x82D, Device, "&v &v", R},
    {0x82E, Device, "v", R},
    {0x82F, Device, "&v", R},
    {0xBC3, Device, "&v", R, 2},
    {0xFBE, Device, "v v", R},
    {0xFBF, Device, "v", R},
    {0xFC0, Device, "v", R},
    {0xFC1, Device, "v", R},
    {0xFC5, Device, "v", R},
    {0xFC6, Device, "v v", R},
    {0xFC7, Device, "-", R},
    {0xFC9, Device, "&v", R},
    {0xFCC, Device, "&v &v", R},
    {0xFCD, Device, "&v &p", R},
    {0xFCE, Device, "&v v", R},
    {0xFD3, Device, "&v", R},
    {0xFD4, Device, "&v &v", R},
    {0xFD5, Device, "v", R},
    {0xFD6, Device, "v", R},
    {0xFD7, Device, "&v &v", R},
    // Analog capture.
    {0xBC7, Analog, "&v", R},
    {0xBC8, Analog, "o", O, -1},
    {0xBD1, Analog, "&f", R},
    {0xBD2, Analog, "v", R},
    {0xBD3, Analog, "&v &v", R},
    {0xBD8, Analog, "&v &v &v", R},
    {0xBD9, Analog, "v v v", R},
    {0xBDD, Analog, "&v &v &v", R},
    {0xBDE, Analog, "&v v v", R},
    {0xBDF, Analog, "&v v", R},
    {0xBE3, Analog, "&v &v", R},
    {0xBEC, Analog, "&v", R},
    {0xBED, Analog, "&v", R},
    {0xBEE, Analog, "&p", R},
    {0xBF2, Analog, "o", O},
    {0xBF3, Analog, "v v", R},
    {0xBF4, Analog, "&v &v", R},
    {0xBF8, Analog, "&v v", R},
    {0xBF9, Analog, "&v", R},
    {0xFBD, Analog, "&v", R},
    {0xFC8, Analog, "&v &v &v", R},
    // Analog tuner.
    {0x7F8, AnalogTuner, "&v", R},
    {0x7FA, AnalogTuner, "&v", R},
    {0x7FB, AnalogTuner, "o", O, -1, -1},
    {0xBB8, AnalogTuner, "&v", R},
    {0xBB9, AnalogTuner, "o", O},
    {0xBBA, AnalogTuner, "v", R},
    {0xBBB, AnalogTuner, "&v", R},
    {0xBBC, AnalogTuner, "o", O, -1},
    {0xBBE, AnalogTuner, "v v", R},
    {0xBBF, AnalogTuner, "&v &v", R},
    {0xBC2, AnalogTuner, "v v v", R},
    {0xBC5, AnalogTuner, "&v", R},
    {0xBC6, AnalogTuner, "o", O, -1},
    {0xBC9, AnalogTuner, "&v v", R},
    {0xBCD, AnalogTuner, "o &v", O},
    {0xBCE, AnalogTuner, "o", O},
    {0xBCF, AnalogTuner, "-", R},
    {0xBD0, AnalogTuner, "-", R},
    {0xBD4, AnalogTuner, "&v &v &v", R, 2},
    {0xBDA, AnalogTuner, "&v", R},
    {0xBDB, AnalogTuner, "&v v", R},
    {0xBDC, AnalogTuner, "o", O, 0},
    {0xBE0, AnalogTuner, "&v", R},
    {0xBE1, AnalogTuner, "o", O},
    {0xBE2, AnalogTuner, "-", R},
    {0xFC2, AnalogTuner, "&v &v", R},
    // Analog and digital tuners.
    {0x7E6, Tuner, "&v", Z, 2},
    {0x7E7, Tuner, "o", O, 2},
    {0x7E8, Tuner, "o", O, 0},
    {0x7E9, Tuner, "&v", R, 2},
    {0x7EA, Tuner, "o", O, 0},
    {0x80A, Tuner, "&v", R},
    {0x80B, Tuner, "o", O, -1},
    {0x822, Tuner, "&v", R},
    {0x823, Tuner, "v", R},
    // Digital tuner.
    {0x7EB, DigitalTuner, "&v", R},
    {0x824, DigitalTuner, "v v", R},
    {0x825, DigitalTuner, "&v?", R},
    {0x826, DigitalTuner, "-", R},
    {0x827, DigitalTuner, "-", R},
    {0x828, DigitalTuner, "v", R},
    {0x829, DigitalTuner, "v", R},
    {0x82A, DigitalTuner, "v", R},
    {0xFA0, DigitalTuner, "o", O},
    {0xFA1, DigitalTuner, "v &v", R},
    {0xFA2, DigitalTuner, "v &v", R},
    {0xFA3, DigitalTuner, "v &v", R},
    {0xFA4, DigitalTuner, "v &v", R},
    {0xFA5, DigitalTuner, "v", R},
    {0xFA6, DigitalTuner, "v", R},
    {0xFA7, DigitalTuner, "v v", R},
    {0xFA8, DigitalTuner, "v &v", R},
    {0xFA9, DigitalTuner, "&v", R},
    {0xFB2, DigitalTuner, "v", R},
    {0xFBB, DigitalTuner, "&v", R},
    // DV camcorder.
    {0xBE4, Dv, "v", R},
    {0xBE5, Dv, "v v", R},
    {0xBE6, Dv, "v", R},
    {0xBE7, Dv, "&v", R},
    {0xBE8, Dv, "v", R},
    {0xBE9, Dv, "o", O},
    {0xBEF, Dv, "&v", R},
    {0xBF1, Dv, "v", R},
    // Webcam.
    {0xBF5, WebCam, "v", R},
    {0xBF6, WebCam, "&v &v", R},
    {0xBF7, WebCam, "&v v v", R},
    {0xFCA, WebCam, "v", R},
    {0xFCB, WebCam, "&v", R},
    // Teletext of a tuner.
    {0x7E1, Teletext, "&v", R, 2},
    {0x7E2, Teletext, "&v v", R, 2},
    {0x7E3, Teletext, "&v v", R, 2},
    {0x7E4, Teletext, "&v &v &v", R, 2},
    {0x7E5, Teletext, "&v o o", Z, 2},
};

constexpr bool IdsAreUnique()
{
    for (std::size_t i = 0; i < std::size(kCommands); ++i)
        for (std::size_t j = i + 1; j < std::size(kCommands); ++j)
            if (kCommands[i].id == kCommands[j].id) return false;
    return true;
}
// FindCommand returns the first match, so a second row with the same id would silently be ignored;
// this stops the build instead.
static_assert(IdsAreUnique());

}  // namespace detail

// A reference rather than a pointer, so the array's length stays part of the type and range-for
// and std::size work on it.
inline constexpr const auto& kCommandTable = detail::kCommands;

// Linear search that returns a copy of the row. With a constant id it runs during compilation:
// FindCommand(0x816) has answer O and a Float slot, so CommandAnswer<0x816> is float.
constexpr CommandShape FindCommand(std::uint32_t id)
{
    for (const CommandShape& shape : detail::kCommands)
        if (shape.id == id) return shape;
    // For an id known only at run time this throws a `const char*`, which a handler for
    // std::exception does not catch.
    throw "unknown command id";  // a compile error where the id is a constant
}

}  // namespace capture
