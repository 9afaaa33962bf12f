// A stand-in of the outside transcoder library: its five entries answer values made from their
// arguments, so a test sees that the engine's exports pass arguments and results through.
#include <cstdint>

#define TEST_JNX_EXPORT extern "C" __attribute__((visibility("default")))

using Value = std::intptr_t;

TEST_JNX_EXPORT int NewTranscoder(Value a, Value b, Value c, Value d)
{
    return int(a * 1000 + b * 100 + c * 10 + d);
}

TEST_JNX_EXPORT int CloseTranscoder(Value transcoder)
{
    return int(-transcoder);
}

TEST_JNX_EXPORT int Preview(Value a, Value b, Value c, Value d, Value e, Value f, Value g)
{
    return int(((((a * 2 + b) * 2 + c) * 2 + d) * 2 + e) * 2 + f) * 2 + int(g);
}

TEST_JNX_EXPORT int Transcode(Value transcoder)
{
    return int(transcoder + 1);
}

TEST_JNX_EXPORT int StopTranscode(Value transcoder)
{
    return int(transcoder * 2);
}
