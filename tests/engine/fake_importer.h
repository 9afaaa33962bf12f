// A stand-in for the media import library that records what the engine hands it.
#pragma once

#include "engine/import_library.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace testsupport {

struct ImporterCalls {
    int initializations = 0;
    void* callback = nullptr;
    win::DWORD flags = 0;
    // Optional, so that a null version pointer can be told apart from a version word of 0.
    std::optional<win::DWORD> versionWord;
    int extra = -1;
    std::vector<win::HRESULT> creationResults;  // given out in turn, then S_OK
    int creations = 0;
    int releases = 0;
    int infoQueries = 0;
};

// The table entries are plain function pointers and cannot capture a fixture, so they record into
// this one shared object.
inline ImporterCalls& Calls()
{
    static ImporterCalls calls;
    return calls;
}

// A non-null marker with no object behind it: it may be compared and handed back, but never
// dereferenced.
inline CStreamSource* FakeObject()
{
    return reinterpret_cast<CStreamSource*>(0x1000);
}

// Puts the stand-in in place for one test.
class FakeImporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record outlives each test, so it is cleared before the next one.
        Calls() = {};
        // Entries that are not replaced below stay as the ingestor table supplies them.
        m_table = IngestorImporter();
        m_table.dsoundTest = [] { return win::S_OK; };
        m_table.initialize = [](void* callback, win::DWORD flags, const win::DWORD* version, int extra) {
            ImporterCalls& c = Calls();
            ++c.initializations;
            c.callback = callback;
            c.flags = flags;
            c.versionWord = version ? std::optional<win::DWORD>(*version) : std::nullopt;
            c.extra = extra;
            return win::S_OK;
        };
        m_table.createMediaObject = [](const char16_t*, win::DWORD, win::DWORD, win::HRESULT* hr) {
            ImporterCalls& c = Calls();
            // With one failing result listed, the first creation reports it and the second reports
            // S_OK.
            const win::HRESULT result =
                std::size_t(c.creations) < c.creationResults.size() ? c.creationResults[std::size_t(c.creations)] : win::S_OK;
            ++c.creations;
            if (hr) *hr = result;
            return FakeObject();
        };
        m_table.releaseMediaObject = [](CStreamSource*) { ++Calls().releases; };
        m_table.fileStreamInfo = [](const char16_t*, tagSTREAM_INFORMATION*) { return ++Calls().infoQueries; };
        m_table.mediaFileInfo = [](const char16_t*, const char16_t*, tagSTREAM_INFORMATION*) {
            ++Calls().infoQueries;
            return win::S_OK;
        };
        UseImporter(&m_table);
    }
    // The table is a member of the fixture, so it is taken out of use before it is destroyed.
    void TearDown() override { UseImporter(nullptr); }

private:
    ImportLibrary m_table{};
};

}  // namespace testsupport
