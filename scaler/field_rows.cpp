// The field operations on interlaced pictures, in place. A row is |pitch| bytes from its first byte.
#include "scaler/scaler.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

class Rows {
public:
    // A negative pitch steps backwards through memory, while the copy length stays its magnitude.
    Rows(void* data, std::int32_t pitch)
        : data_(static_cast<std::uint8_t*>(data)), pitch_(pitch), length_(std::size_t(std::llabs(pitch)))
    {
    }
    void Copy(std::uint32_t from, std::uint32_t to) const { std::memmove(Row(to), Row(from), length_); }

private:
    std::uint8_t* Row(std::uint32_t r) const { return data_ + std::ptrdiff_t(r) * pitch_; }

    std::uint8_t* data_;
    std::ptrdiff_t pitch_;
    std::size_t length_;
};

}  // namespace

void SwapFieldRows(void* data, std::uint32_t, std::uint32_t height, std::int32_t pitch)
{
    if (height < 2) return;
    const Rows rows(data, pitch);
    // Moves every row up by one. Ascending order matters: row r + 1 is read before the next step
    // overwrites it.
    for (std::uint32_t r = 0; r + 1 < height; ++r) rows.Copy(r + 1, r);
    // Row height - 3 already holds the old row height - 2, so rows 0 1 2 3 end as 1 2 3 2.
    if (height >= 3) rows.Copy(height - 3, height - 1);
}

void DuplicateFieldRows(void* data, std::uint32_t, std::uint32_t height, std::int32_t pitch, std::int32_t field)
{
    if (height < 2 || (field != 1 && field != 2)) return;
    const Rows rows(data, pitch);
    // Field 1 keeps the even rows and field 2 the odd ones; an odd height leaves its last row
    // untouched.
    for (std::uint32_t k = 0; k < height / 2; ++k) {
        if (field == 1)
            rows.Copy(2 * k, 2 * k + 1);
        else
            rows.Copy(2 * k + 1, 2 * k);
    }
}
