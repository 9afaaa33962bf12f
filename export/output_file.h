// An output file that the writers write directly: created (replacing any old file), appended to,
// patched at earlier offsets and closed. Paths come as the records' UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace encodrix {

// The UTF-8 file-system path of a 260-unit path field.
std::string FileSystemPath(const char16_t* field);

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Removes any file at the path and creates a new empty one; false when it cannot be created.
    bool Create(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    bool Append(const void* data, std::size_t bytes);
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t bytes);
    // Syncs the data and closes the file; false when either failed or the file was not open.
    bool Close();

private:
    int m_fd = -1;
};

// Syncs a written file's data to its volume; false when it cannot be opened or synced.
bool SyncFile(const std::string& path);
// Removes a file; nothing when there is none.
void RemoveFile(const std::string& path);

// a x b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c);

}  // namespace encodrix
