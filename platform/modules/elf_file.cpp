/*
 * Checks a file's ELF header and tables against the file's real size, without mapping or running
 * anything. The checks go from the outside in: the fixed header is read and identified first, then
 * the table positions it gives are tested, and only then are the program headers read and each
 * segment's range compared with the size.
 */
#include "platform/modules/elf_file.h"

#include <QFile>

#include <elf.h>

#include <cstring>
#include <vector>

namespace modules {

namespace {

#if defined(__x86_64__)
// Fixed at compile time, so a library built for another processor fails the machine check.
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
#error "no ELF machine for this processor"
#endif

// Whether [offset, offset + count * size) lies inside a file of `fileSize` bytes, without overflow.
bool InsideFile(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t fileSize)
{
    // This test keeps the subtraction below from wrapping. Dividing replaces count * size, which
    // could overflow: with 1000 bytes, offset 600 and count 4, a size of 100 fits and 101 does
    // not.
    if (offset > fileSize) return false;
    return count == 0 || size <= (fileSize - offset) / count;
}

bool Refuse(QString* why, const QString& reason)
{
    // Returns false so that a caller can set the reason and return in one statement.
    if (why) *why = reason;
    return false;
}

}  // namespace

bool IsCompleteSharedObject(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Refuse(why, file.errorString());
    const auto fileSize = std::uint64_t(file.size());
    Elf64_Ehdr header{};
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header))
        return Refuse(why, QStringLiteral("shorter than an ELF header"));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return Refuse(why, QStringLiteral("not an ELF file"));
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN
        || header.e_machine != kMachine)
        return Refuse(why, QStringLiteral("not a shared object for this machine"));
    // The entry size must match exactly because the table is read straight into an array of
    // Elf64_Phdr.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0
        || !InsideFile(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), fileSize))
        return Refuse(why, QStringLiteral("its program headers are missing or cut off"));
    // An offset of 0 means there is no section table, which is allowed. Linkers usually put this
    // table near the end, so it shows a cut file early.
    if (header.e_shoff != 0 && !InsideFile(header.e_shoff, header.e_shnum, header.e_shentsize, fileSize))
        return Refuse(why, QStringLiteral("its section headers are cut off: the file is incomplete"));

    std::vector<Elf64_Phdr> segments(header.e_phnum);
    const auto tableBytes = qint64(segments.size() * sizeof(Elf64_Phdr));
    if (!file.seek(qint64(header.e_phoff))
        || file.read(reinterpret_cast<char*>(segments.data()), tableBytes) != tableBytes)
        return Refuse(why, QStringLiteral("its program headers cannot be read"));
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type == PT_NULL) continue;
        // The size in the file counts here, not the size in memory, which may be larger for
        // zero-filled data.
        if (!InsideFile(segment.p_offset, 1, segment.p_filesz, fileSize))
            return Refuse(why, QStringLiteral("a segment ends beyond the file: the file is incomplete"));
    }
    return true;
}

}  // namespace modules
