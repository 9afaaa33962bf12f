// File names as the file system keeps them: bytes. A name that is not valid UTF-8 (a folder from
// an old camera card, a Latin-1 name) still names a file, but Qt 5 decodes it with U+FFFD, cannot
// find the file by that text again and leaves it out of folder listings. The encoding here decodes
// valid UTF-8 as usual and every other byte to a character of its own (one of U+EF80..U+EFFF, of
// the private use area), which it encodes back to that byte. Every name makes the round trip, and
// the texts hold only ordinary characters, which databases and settings keep as they are. (A
// name that really holds one of those characters is decoded byte by byte, so it round-trips too.)
#pragma once

#include <QByteArray>
#include <QString>

QString DecodeFileSystemName(const QByteArray& bytes);
QByteArray EncodeFileSystemName(const QString& name);

// Makes the encoding the locale codec (through which QFile::encodeName, decodeName and the folder
// listings go) when the locale's own is UTF-8. The library does so when the application starts.
void UseFileSystemNames();
