#include "capture/picture_writer.h"

namespace capture {
namespace {
PictureWriter& chosenWriter()
{
    static PictureWriter writer = nullptr;
    return writer;
}
}  // namespace

PictureWriter CurrentPictureWriter()
{
    return chosenWriter();
}

void SetPictureWriter(PictureWriter writer)
{
    chosenWriter() = writer;
}

}  // namespace capture
