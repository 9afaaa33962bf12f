// A frame plug-in loaded from our library folder with its four exports, and media samples that
// carry a frame to it.
#pragma once

#include "platform/dshow/media.h"
#include "platform/modules/modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace frameplugintest {

using dshow::BYTE;

// FramePlugin resolves a library's four exports into function pointers, and FrameSample wraps
// bytes in a media sample that AddFrame accepts. A test checks loaded() before calling through the
// pointers, because an export that was not found stays null. It then calls Initialize, passes a
// sample to AddFrame and reads the outcome from the same sample with bytes(), since the frame is
// changed in place.
struct FramePlugin {
    explicit FramePlugin(const char* fileName) : library(modules::LoadOurLibrary(QString::fromLatin1(fileName)))
    {
        Initialize = library.function<int (*)()>("Initialize");
        SetParam = library.function<int (*)(int)>("SetParam");
        AddFrame = library.function<int (*)(dshow::IMediaSample*, int, int, const void*)>("AddFrame");
        Uninitialize = library.function<int (*)()>("Uninitialize");
    }
    ~FramePlugin()
    {
        // This also runs after a test has called Uninitialize itself, so the export has to accept
        // repeated calls. The library member is still alive here, as members are destroyed after
        // this body.
        if (Uninitialize) Uninitialize();
    }
    bool loaded() const { return Initialize && SetParam && AddFrame && Uninitialize; }

    modules::Library library;
    int (*Initialize)() = nullptr;
    int (*SetParam)(int) = nullptr;
    int (*AddFrame)(dshow::IMediaSample*, int, int, const void*) = nullptr;
    int (*Uninitialize)() = nullptr;
};

// One sample holding `bytes` (its valid length), from an allocator of its own.
class FrameSample {
public:
    explicit FrameSample(const std::vector<BYTE>& bytes)
    {
        dshow::ALLOCATOR_PROPERTIES request;
        request.cBuffers = 1;
        // An empty frame still asks for a one-byte buffer, while its valid length is set to 0
        // below.
        request.cbBuffer = dshow::LONG(std::max<std::size_t>(bytes.size(), 1));
        dshow::ALLOCATOR_PROPERTIES actual;
        m_allocator->SetProperties(&request, &actual);
        m_allocator->Commit();
        m_allocator->GetSample(&m_sample);
        BYTE* data = nullptr;
        m_sample->GetPointer(&data);
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
        m_sample->SetActualDataLength(dshow::LONG(bytes.size()));
    }
    ~FrameSample()
    {
        // The sample goes back before its allocator is decommitted.
        m_sample.reset();
        m_allocator->Decommit();
    }
    dshow::IMediaSample* get() const { return m_sample.get(); }
    std::vector<BYTE> bytes() const
    {
        BYTE* data = nullptr;
        m_sample->GetPointer(&data);
        return std::vector<BYTE>(data, data + m_sample->GetActualDataLength());
    }

private:
    dshow::ComPtr<dshow::MemAllocator> m_allocator = dshow::MakeObject<dshow::MemAllocator>();
    dshow::ComPtr<dshow::MediaSample> m_sample;
};

inline std::vector<BYTE> RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<BYTE> bytes(count);
    // Keeps the low eight bits of each draw; one seed gives the same bytes on each run.
    for (BYTE& b : bytes) b = BYTE(random());
    return bytes;
}

}  // namespace frameplugintest
