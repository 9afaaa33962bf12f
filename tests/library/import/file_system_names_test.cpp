// File names that are not valid UTF-8: every byte string makes the round trip through the names'
// encoding, which the library makes the locale codec, so that Qt lists and opens such files.
#include "library/import/file_system_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray kNames[] = {
    "plain.jpg",
    "caf\xc3\xa9 \xf0\x9f\x93\xb7.jpg",  // valid UTF-8, a four-byte character too
    "caf\xe9.jpg",                       // Latin-1
    "\xff\xfe\x80",
    "\xed\xa0\x80",                      // an encoded surrogate
    "\xc0\xaf",                          // an overlong form
    "\xf4\x90\x80\x80",                  // above U+10FFFF
    "cut \xe2\x82",                      // a sequence cut off
    "\xee\xbe\x80\xee\xbf\xbf",          // valid, but the escapes' own characters
    "\xef\xbf\xbd",                      // U+FFFD itself
};

QByteArray NoiseBytes(quint32 seed, int length)
{
    QByteArray bytes(length, '\0');
    for (char& byte : bytes) byte = char((seed = seed * 1664525u + 1013904223u) >> 24);
    return bytes;
}

TEST(FileSystemNames, EveryByteStringMakesTheRoundTrip)
{
    std::vector<QByteArray> names(std::begin(kNames), std::end(kNames));
    for (quint32 seed = 1; seed <= 200; ++seed) names.push_back(NoiseBytes(seed, int(seed % 40) + 1));
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        EXPECT_EQ(EncodeFileSystemName(DecodeFileSystemName(name)), name);
    }
    // Valid UTF-8 reads as UTF-8; each other byte as a character of its own.
    EXPECT_EQ(DecodeFileSystemName(kNames[1]), QString::fromUtf8(kNames[1]));
    EXPECT_EQ(DecodeFileSystemName(kNames[2]), QStringLiteral("caf") + QChar(0xEFE9) + QStringLiteral(".jpg"));
    EXPECT_EQ(DecodeFileSystemName(kNames[8]).size(), 6);
    EXPECT_NE(DecodeFileSystemName("\xe9"), DecodeFileSystemName("\xc3\xa9"));
}

TEST(FileSystemNames, TheLocaleCodecReadsNamesInPiecesAndQtListsAndOpensSuchFiles)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    ASSERT_EQ(codec->name(), QByteArray("UTF-8 file system names"));
    QByteArray all;
    for (const QByteArray& name : kNames) all += name;
    QTextDecoder decoder(codec);
    QString pieces;
    for (const char byte : all) pieces += decoder.toUnicode(&byte, 1);
    EXPECT_EQ(pieces, DecodeFileSystemName(all));
    const QString text = DecodeFileSystemName(all);
    QTextEncoder encoder(codec);
    QByteArray encoded;
    for (const QChar c : text) encoded += encoder.fromUnicode(&c, 1);
    EXPECT_EQ(encoded, all);

    QTemporaryDir dir;
    const QByteArray native = QFile::encodeName(dir.path()) + "/caf\xe9.jpg";
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "bytes", 5), 5);
    ::close(fd);
    const QFileInfoList listed = QDir(dir.path()).entryInfoList(QDir::Files);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(QFile::encodeName(listed[0].absoluteFilePath()), native);
    QFile file(listed[0].absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("bytes"));
}

}  // namespace
