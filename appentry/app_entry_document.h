// The two documents the application-entry writer produces, independent of where they are saved.
#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace appentry {

// Limits of the composed texts and of the output path; longer ones are refused, never cut.
inline constexpr int kMaxComposedText = 518;
inline constexpr int kMaxPath = 259;

// "<App><ITEM name=... target=... .../></App>" with the eight values in the documented order.
QByteArray ItemDocument(const std::array<QString, 8>& values);

// The element at a slash-separated path of element names, the first one in document order.
QDomElement FirstElementAt(const QDomDocument& doc, const QString& path);

// Rewrites a loaded "Register.xml" for the library folder `folder` (ending with "/"): the Entry's
// Value and the Icon text get the folder in front. Returns the file name to save under
// ("<Target>.xml", or a new braced GUID + ".xml" for an empty Target), or nothing when the document
// lacks a node, a text grows past its limit, or Target is not a plain file name.
std::optional<QString> RewriteRegistration(QDomDocument& doc, const QString& folder);

}  // namespace appentry
