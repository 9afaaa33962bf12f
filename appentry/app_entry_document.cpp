/*
 * Builds one XML document straight to bytes from eight strings, and edits another that the caller
 * has already loaded; neither route touches a file. The edit finds its nodes by element path,
 * changes the DOM tree in place and returns only a file name, so the caller serialises the same
 * QDomDocument afterwards. Changes are made node by node, so a call that returns nothing may leave
 * the tree partly rewritten.
 */
#include "appentry/app_entry_document.h"

#include "platform/win/guid.h"

#include <QXmlStreamWriter>

namespace appentry {
namespace {

// Paired by index with the values given to ItemDocument, so both orders must change together.
constexpr const char* kItemAttributes[8] = {"name", "target", "description", "thumbnail",
                                            "apptype", "bkcolor", "caps", "addToLaunchBar"};

// Depth-first search that backtracks: with names {A, B, C} and level 1, a first B holding no C is
// passed over and the next B is tried. level must be below names.size().
QDomElement firstAt(const QDomElement& parent, const QStringList& names, int level)
{
    for (QDomElement child = parent.firstChildElement(names[level]); !child.isNull();
         child = child.nextSiblingElement(names[level])) {
        if (level + 1 == names.size()) return child;
        const QDomElement found = firstAt(child, names, level + 1);
        if (!found.isNull()) return found;
    }
    return {};
}

void setText(QDomElement& element, const QString& text)
{
    while (!element.firstChild().isNull()) element.removeChild(element.firstChild());
    // QDomElement is a handle to a shared node, so this changes the caller's document.
    element.appendChild(element.ownerDocument().createTextNode(text));
}

bool isPlainFileName(const QString& name)
{
    return !name.contains('/') && !name.contains('\\') && !name.contains(QLatin1String(".."));
}

}  // namespace

QByteArray ItemDocument(const std::array<QString, 8>& values)
{
    // Written with a stream writer so the attributes keep their documented order.
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("App"));
    xml.writeStartElement(QStringLiteral("ITEM"));
    for (int i = 0; i < 8; ++i) xml.writeAttribute(QLatin1String(kItemAttributes[i]), values[i]);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QDomElement FirstElementAt(const QDomDocument& doc, const QString& path)
{
    const QStringList names = path.split('/', Qt::SkipEmptyParts);
    const QDomElement root = doc.documentElement();
    // The first name must match the document element itself, so the search below it starts at
    // level 1.
    if (names.isEmpty() || root.tagName() != names.first()) return {};
    if (names.size() == 1) return root;
    return firstAt(root, names, 1);
}

std::optional<QString> RewriteRegistration(QDomDocument& doc, const QString& folder)
{
    QDomElement entry = FirstElementAt(doc, QStringLiteral("/AppEntries/AppEntry/LocalizedDisplayNames/Entries/Entry"));
    if (entry.isNull()) return std::nullopt;
    QDomAttr value = entry.attributeNode(QStringLiteral("Value"));
    // An Entry without a Value attribute is accepted unchanged; only a missing Entry ends the
    // call.
    if (!value.isNull()) {
        // Folder "/opt/x/" and Value "a.dll" give "/opt/x/a.dll,-101".
        const QString composed = folder + value.value() + QStringLiteral(",-101");
        if (composed.size() > kMaxComposedText) return std::nullopt;
        value.setValue(composed);
    }

    QDomElement icon = FirstElementAt(doc, QStringLiteral("/AppEntries/AppEntry/Icon"));
    if (icon.isNull()) return std::nullopt;
    const QString iconText = folder + icon.text();
    if (iconText.size() > kMaxComposedText) return std::nullopt;
    setText(icon, iconText);

    const QDomElement target = FirstElementAt(doc, QStringLiteral("/AppEntries/AppEntry/Target"));
    if (target.isNull()) return std::nullopt;
    QString name = target.text();
    // Replaced before the name check, which would let an empty name through.
    if (name.isEmpty()) name = QString::fromStdString(win::GUID::create().toString());
    if (!isPlainFileName(name)) return std::nullopt;
    return name + QStringLiteral(".xml");
}

}  // namespace appentry
