// What a text really renders with: the fonts that Qt's layout picks for it (fallbacks included) and the
// characters that no font could draw (they would show as boxes).
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

namespace testsupport {

struct RenderedText {
    QStringList families;  // the family of every glyph run, in order
    int missingGlyphs = 0;  // glyphs drawn as the font's "no glyph" box
};

inline RenderedText Render(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    RenderedText rendered;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        rendered.families << run.rawFont().familyName();
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0) ++rendered.missingGlyphs;
    }
    return rendered;
}

}  // namespace testsupport
