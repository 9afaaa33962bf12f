// Draws the camera window's pictures from their SVG sources. Each line of the list names a face (the
// button or frame, faces/<name>.svg), a glyph drawn into the face's glyph box (glyphs/<name>.svg, or
// "-"), a state whose colours replace the @TOKEN@s of both, the size, and the resource path. The
// pictures are written as <out>/art_<line number>.png, the line numbers counting picture lines only.
//
// make_camera_art <list> <source folder> <out folder>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

using Tokens = QMap<QString, QString>;

// One palette for every picture, so that all states look alike across the window.
Tokens State(const QString& name)
{
    static const QMap<QString, Tokens> states = {
        {"normal", {{"FACE_TOP", "#3b4048"}, {"FACE_BOTTOM", "#2a2e34"}, {"EDGE", "#5f6773"}, {"INK", "#e6eaef"},
                    {"RING_TOP", "#f1f4f7"}, {"RING_BOTTOM", "#c3cad2"}, {"REC", "#e5484d"}, {"FLAT_OPACITY", "0"}}},
        {"hover", {{"FACE_TOP", "#4a525d"}, {"FACE_BOTTOM", "#353b43"}, {"EDGE", "#3ea6ee"}, {"INK", "#ffffff"},
                   {"RING_TOP", "#6cc6ff"}, {"RING_BOTTOM", "#2a8ad6"}, {"REC", "#ff5d62"}, {"FLAT_OPACITY", "1"}}},
        // Deep enough that white text on a pushed or chosen face reads at 4.5:1.
        {"push", {{"FACE_TOP", "#2280cc"}, {"FACE_BOTTOM", "#1a64a3"}, {"EDGE", "#72c4f8"}, {"INK", "#ffffff"},
                  {"RING_TOP", "#4fb3f5"}, {"RING_BOTTOM", "#1c6cae"}, {"REC", "#e5484d"}, {"FLAT_OPACITY", "1"}}},
        {"pushhover", {{"FACE_TOP", "#45a4ea"}, {"FACE_BOTTOM", "#2a82c6"}, {"EDGE", "#9ad6fb"}, {"INK", "#ffffff"},
                       {"RING_TOP", "#6cc6ff"}, {"RING_BOTTOM", "#2a8ad6"}, {"REC", "#e5484d"}, {"FLAT_OPACITY", "1"}}},
        {"disable", {{"FACE_TOP", "#2d3035"}, {"FACE_BOTTOM", "#25282c"}, {"EDGE", "#3d4148"}, {"INK", "#6a7079"},
                     {"RING_TOP", "#5d636b"}, {"RING_BOTTOM", "#464b52"}, {"REC", "#6b4446"}, {"FLAT_OPACITY", "0"}}},
        {"danger", {{"FACE_TOP", "#e5484d"}, {"FACE_BOTTOM", "#c2383c"}, {"EDGE", "#f07a7e"}, {"INK", "#ffffff"},
                    {"RING_TOP", "#f0676b"}, {"RING_BOTTOM", "#c2383c"}, {"REC", "#ffffff"}, {"FLAT_OPACITY", "1"}}},
        {"dangerpush", {{"FACE_TOP", "#b8383c"}, {"FACE_BOTTOM", "#952c30"}, {"EDGE", "#e5484d"}, {"INK", "#ffffff"},
                        {"RING_TOP", "#b8383c"}, {"RING_BOTTOM", "#952c30"}, {"REC", "#ffffff"}, {"FLAT_OPACITY", "1"}}},
        // A recording: a bright red ring and stop mark, and the dim phase it blinks with.
        {"rec", {{"FACE_TOP", "#2a2e34"}, {"FACE_BOTTOM", "#1f2226"}, {"EDGE", "#ff6b70"}, {"INK", "#ffffff"},
                 {"RING_TOP", "#ff6b70"}, {"RING_BOTTOM", "#d43d42"}, {"REC", "#ff4d53"}, {"FLAT_OPACITY", "1"}}},
        {"blink", {{"FACE_TOP", "#2a2e34"}, {"FACE_BOTTOM", "#1f2226"}, {"EDGE", "#8a3235"}, {"INK", "#c9ced4"},
                   {"RING_TOP", "#8a3235"}, {"RING_BOTTOM", "#5e2426"}, {"REC", "#8a3235"}, {"FLAT_OPACITY", "1"}}},
    };
    return states.value(name);
}

bool ReadSource(const QString& path, const Tokens& tokens, QByteArray* svg)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromUtf8(file.readAll());
    for (auto token = tokens.cbegin(); token != tokens.cend(); ++token)
        text.replace(QLatin1Char('@') + token.key() + QLatin1Char('@'), token.value());
    if (text.contains(QRegularExpression(QStringLiteral("@[A-Z_]+@")))) return false;  // a token without a value
    *svg = text.toUtf8();
    return true;
}

// The face's glyph box (data-glyph="x y w h" in its own units) in pixels of a picture of `size`.
QRectF GlyphBox(const QByteArray& face, const QSvgRenderer& renderer, QSize size)
{
    static const QRegularExpression attribute(QStringLiteral("data-glyph=\"([^\"]+)\""));
    const QRegularExpressionMatch match = attribute.match(QString::fromUtf8(face));
    const QRectF units = renderer.viewBoxF();
    if (!match.hasMatch() || units.isEmpty()) return QRectF(QPointF(0, 0), size);
    const QStringList numbers = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (numbers.size() != 4) return {};
    const double sx = size.width() / units.width();
    const double sy = size.height() / units.height();
    return QRectF(numbers[0].toDouble() * sx, numbers[1].toDouble() * sy, numbers[2].toDouble() * sx,
                  numbers[3].toDouble() * sy);
}

// The glyph keeps its proportions, centred in the box.
QRectF FitInto(const QRectF& box, QSizeF glyph)
{
    const QSizeF fitted = glyph.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

// Draws one picture; an error text, empty on success.
QString Draw(const QString& sources, const QStringList& fields, const QString& outPath)
{
    const Tokens tokens = State(fields[2]);
    if (tokens.isEmpty()) return "unknown state " + fields[2];
    const QStringList size = fields[3].split(QLatin1Char('x'));
    const QSize pixels(size.value(0).toInt(), size.value(1).toInt());
    if (pixels.isEmpty()) return "bad size " + fields[3];

    QByteArray faceSvg;
    if (!ReadSource(sources + "/faces/" + fields[0] + ".svg", tokens, &faceSvg))
        return "cannot read face " + fields[0];
    QSvgRenderer face(faceSvg);
    if (!face.isValid()) return "face " + fields[0] + " is not valid SVG";

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    face.render(&painter, QRectF(QPointF(0, 0), pixels));
    if (fields[1] != QLatin1String("-")) {
        QByteArray glyphSvg;
        if (!ReadSource(sources + "/glyphs/" + fields[1] + ".svg", tokens, &glyphSvg))
            return "cannot read glyph " + fields[1];
        QSvgRenderer glyph(glyphSvg);
        if (!glyph.isValid()) return "glyph " + fields[1] + " is not valid SVG";
        glyph.render(&painter, FitInto(GlyphBox(faceSvg, face, pixels), glyph.viewBoxF().size()));
    }
    painter.end();
    if (!image.save(outPath, "PNG")) return "cannot write " + outPath;
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing into images needs no application object (nor a display).
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() != 4) {
        std::fputs("usage: make_camera_art <list> <source folder> <out folder>\n", stderr);
        return 2;
    }
    QFile list(arguments[1]);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    QDir().mkpath(arguments[3]);
    QTextStream lines(&list);
    int lineNumber = 0;
    int picture = 0;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // face glyph state size resource-path (the path may hold spaces)
        const QStringList fields = line.section(QLatin1Char(' '), 0, 3).split(QLatin1Char(' '));
        QString error;
        const QString out = QStringLiteral("%1/art_%2.png").arg(arguments[3]).arg(++picture, 3, 10, QLatin1Char('0'));
        if (fields.size() != 4 || line.section(QLatin1Char(' '), 4).isEmpty()) error = "expected face glyph state size path";
        if (error.isEmpty()) error = Draw(arguments[2], fields, out);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s:%d: %s\n", qPrintable(arguments[1]), lineNumber, qPrintable(error));
            return 1;
        }
    }
    return 0;
}
