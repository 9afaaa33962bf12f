/*
 * Exercises the undo manager on small generated pictures: a test makes an edit, records it as a
 * step and compares pixels, names or attributes as the step is undone and redone. Layer, attribute
 * and property steps are pushed before the change they describe, rotations after it, while
 * cropping and running an adjustment record their own step. The manager is a single shared
 * instance, but the history belongs to the picture passed to each call, so the tests do not see
 * one another's steps.
 */
#include "library/import/picture_edits.h"
#include "library/import/undo_manager.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

using namespace Canvora;
using imagingtest::Pattern;
using imagingtest::PictureOf;
using imagingtest::Rgb;

namespace {

CUndoManager& manager()
{
    return CUndoManager::Instance();
}

QorRef<QorPicture> editedPicture(const QImage& image)
{
    QorRef<QorPicture> picture = PictureOf(image);
    // Init comes before any edit, so that the picture has a history by the time the first step is
    // pushed.
    manager().Init(picture.get(), 20, 1);
    return picture;
}

QorRef<QorLayer> layerOf(const QImage& image, const QString& name = {})
{
    // The returned reference may die right after PutLayer(): the picture holds one of its own.
    QorRef<QorLayer> layer(QorLayer::Create());
    layer->SetPixels(image);
    layer->SetName(name);
    return layer;
}

// With newStep 1 the action opens a step; with 0 it joins the latest one. The meaning of subject
// and detail depends on the kind: a layer index, an angle, a layer word or a property id.
_UndoParam param(UndoKind kind, std::intptr_t subject, std::intptr_t detail = 0, int newStep = 1)
{
    _UndoParam p;
    p.kind = kind;
    p.newStep = newStep;
    p.subject = subject;
    p.detail = detail;
    return p;
}

void push(QorPicture* picture, const _UndoParam& p)
{
    manager().PushUndo(picture, &p, -1);
}

// Undo gives `before`, redo `after`, and undo again `before`: the exchange runs both ways.
template <class State, class Value>
void expectRoundTrip(QorPicture* picture, State state, const Value& before, const Value& after)
{
    // The step is left undone, so a caller that builds on the edited state has to redo it first. A
    // failing ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(manager().OnUndo(picture));
    EXPECT_EQ(state(), before);
    ASSERT_TRUE(manager().OnRedo(picture));
    EXPECT_EQ(state(), after);
    ASSERT_TRUE(manager().OnUndo(picture));
    EXPECT_EQ(state(), before);
}

}  // namespace

TEST(UndoManagerTest, TwoLayerCropIsOneStep)
{
    const QImage photo = Pattern(64, 48);
    // Mirrored, so the two layers differ and a mix-up between them shows in the pixels.
    const QImage paint = Pattern(64, 48).mirrored(true, false);
    QorRef<QorPicture> picture = editedPicture(photo);
    picture->PutLayer(layerOf(paint, kPaintBrushLayerName).get(), 2);

    // The rectangle is left, top, right, bottom: 40 - 8 and 36 - 4 give the 32x32 canvas.
    ASSERT_TRUE(CropLayers(picture.get(), {8, 4, 40, 36}));
    EXPECT_EQ(picture->History().Query(UndoSide::Undo).steps, 1);
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(32, 32));
    for (int i : {1, 2}) EXPECT_EQ(picture->Layer(i)->Bounds(), (QorRect{0, 0, 32, 32}));
    const QImage croppedPaint = Rgb(picture->Layer(2)->Pixels());
    EXPECT_EQ(croppedPaint, Rgb(paint.copy(8, 4, 32, 32)));
    // The paint layer lies on top and covers the photo, so the composite is the cropped paint
    // alone.
    EXPECT_EQ(Rgb(picture->Composite()), Rgb(paint.copy(8, 4, 32, 32)));

    ASSERT_TRUE(manager().OnUndo(picture.get()));
    // One undo has emptied the history, which proves that both layers and the canvas size went
    // into the same step.
    EXPECT_FALSE(manager().CanUndo(picture.get()));
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(64, 48));
    EXPECT_EQ(Rgb(picture->Layer(1)->Pixels()), Rgb(photo));
    EXPECT_EQ(Rgb(picture->Layer(2)->Pixels()), Rgb(paint));
    EXPECT_EQ(picture->Layer(2)->Name(), kPaintBrushLayerName);

    ASSERT_TRUE(manager().OnRedo(picture.get()));
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(32, 32));
    EXPECT_EQ(Rgb(picture->Layer(2)->Pixels()), croppedPaint);

    // A rectangle outside every layer changes nothing and records nothing.
    EXPECT_FALSE(CropLayers(picture.get(), {100, 100, 120, 120}));
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(32, 32));
    // This is the redone crop; a recorded refusal would make it 2.
    EXPECT_EQ(picture->History().Query(UndoSide::Undo).steps, 1);
}

TEST(UndoManagerTest, RotationsTurnBackAndSwapTheCanvasOnlyForOddQuarterTurns)
{
    const QImage photo = Pattern(64, 48);
    struct Case {
        int angle;
        QSize canvas;
    };
    // 450 is applied as 450 % 360 = 90 but recorded unreduced, so undo and redo must cope with
    // angles beyond a full turn. -90 keeps its sign under %.
    for (const Case c : {Case{90, {48, 64}}, Case{-90, {48, 64}}, Case{180, {64, 48}}, Case{450, {48, 64}}}) {
        SCOPED_TRACE(c.angle);
        QorRef<QorPicture> picture = editedPicture(photo);
        ASSERT_TRUE(RotateLayers(picture.get(), c.angle % 360));
        push(picture.get(), param(kUndoRotation, c.angle));
        const QImage turned = Rgb(picture->Composite());
        EXPECT_EQ(turned.size(), c.canvas);
        // QTransform turns clockwise for positive angles, hence the minus: a positive angle turns
        // the picture counter-clockwise.
        EXPECT_EQ(turned, Rgb(photo.transformed(QTransform().rotate(-(c.angle % 360)))));
        auto pixels = [&] { return Rgb(picture->Composite()); };
        expectRoundTrip(picture.get(), pixels, Rgb(photo), turned);
    }
}

TEST(UndoManagerTest, LayerEditsExchangeTheirStateBothWays)
{
    const QImage a = Pattern(8, 8), b = Pattern(8, 8).mirrored(), c = Pattern(8, 8).mirrored(true, false);
    QorRef<QorPicture> picture = editedPicture(a);
    QorRef<QorLayer> second = layerOf(b, QStringLiteral("second"));
    QorRef<QorLayer> third = layerOf(c, QStringLiteral("third"));
    QorRef<QorLayer> mask(QorLayer::Create());
    second->SetMaskLayer(mask.get());
    // Layers count from 1, and the first one, made with the picture, has an empty name.
    auto names = [&] {
        QStringList list;
        for (int i = 1; i <= picture->LayerCount(); ++i) list << picture->Layer(i)->Name();
        return list;
    };

    // A layer added, then removed, then moved.
    push(picture.get(), param(kUndoLayerAdded, 2));
    picture->PutLayer(second.get(), 2);
    expectRoundTrip(picture.get(), names, QStringList{""}, QStringList{"", "second"});
    // The round trip ended undone; this puts "second" back, so that "third" can go in at index 3.
    manager().OnRedo(picture.get());
    picture->PutLayer(third.get(), 3);
    // Pushed while the layer is still in place, so the step can take hold of it before it leaves.
    push(picture.get(), param(kUndoLayerRemoved, 2));
    // TakeLayer() hands its reference to the caller; the temporary drops it at once, and undo
    // still brings the layer back from the step.
    QorRef<QorLayer>(picture->TakeLayer(2));
    expectRoundTrip(picture.get(), names, QStringList({"", "second", "third"}), QStringList({"", "third"}));
    // The subject is the new index and the detail the old one: the layer at 3 goes to 1, and undo
    // moves it back.
    push(picture.get(), param(kUndoLayerMoved, 1, 3));
    QorLayer* moving = picture->TakeLayer(3);
    picture->PutLayer(moving, 1);
    moving->Release();
    expectRoundTrip(picture.get(), names, QStringList({"", "second", "third"}), QStringList({"third", "", "second"}));

    // An attribute, with the visibility reaching the mask layer, and the name.
    push(picture.get(), param(kUndoLayerAttribute, UndoLayerWord(second.get()), 10));
    second->SetAttribute(LayerAttribute::Visible, 0);
    // Only the step of `second` was pushed, yet undo and redo must switch its mask as well, so the
    // pair is compared.
    mask->SetAttribute(LayerAttribute::Visible, 0);
    auto visible = [&] { return std::pair(second->Attribute(LayerAttribute::Visible), mask->Attribute(LayerAttribute::Visible)); };
    expectRoundTrip(picture.get(), visible, std::pair(1, 1), std::pair(0, 0));
    // Detail 1 selects the name, which travels through the same kind of step as the attributes.
    push(picture.get(), param(kUndoLayerAttribute, UndoLayerWord(second.get()), 1));
    second->SetName(QStringLiteral("renamed"));
    auto name = [&] { return second->Name(); };
    expectRoundTrip(picture.get(), name, QStringLiteral("second"), QStringLiteral("renamed"));
    EXPECT_EQ(picture->EditState(), 1);

    // An attribute step holds its layer: undoing it after the layer left the picture is harmless.
    {
        QorRef<QorLayer> passing = layerOf(a);
        picture->PutLayer(passing.get(), 1);
        push(picture.get(), param(kUndoLayerAttribute, UndoLayerWord(passing.get()), 8));
        // With this reference and `passing` both gone, only the step keeps the layer alive for the
        // undo below.
        QorRef<QorLayer>(picture->TakeLayer(1));
    }
    EXPECT_TRUE(manager().OnUndo(picture.get()));
}

TEST(UndoManagerTest, AdjustmentPropertyJoinsTheCommandsStep)
{
    QImage dull(32, 24, QImage::Format_RGB888);
    dull.fill(qRgb(90, 100, 110));
    // One row with a slight gradient, red from 80 to 111, gives the otherwise flat image a narrow
    // range of tones.
    for (int x = 0; x < 32; ++x) dull.setPixel(x, 0, qRgb(80 + x, 90 + x, 100 + x));
    QorRef<QorPicture> picture = editedPicture(dull);
    ASSERT_NE(RunAdjustment(picture.get(), QorType::EnhanceTool), 0);
    // Joins the step that RunAdjustment() opened, and comes before SetProperty() so that the old
    // value can be recorded.
    push(picture.get(), param(kUndoAdjustment, PropertyId::Enhanced, 0, 0));
    std::int32_t value = 1;
    picture->SetProperty({PropertyId::Enhanced, &value, sizeof value});
    EXPECT_EQ(picture->History().Query(UndoSide::Undo).steps, 1);
    // The joined property has not replaced the tool's type as the step's flag.
    EXPECT_EQ(picture->History().Query(UndoSide::Undo).flag, int(QorType::EnhanceTool));

    auto state = [&] {
        // Starts at -1, so a query that writes nothing cannot pass for the value 0.
        std::int32_t v = -1;
        PropertyRequest request{PropertyId::Enhanced, &v, sizeof v};
        picture->GetProperty(request);
        return std::pair(v, Rgb(picture->Layer(1)->Pixels()));
    };
    const auto enhanced = state();
    expectRoundTrip(picture.get(), state, std::pair(0, Rgb(dull)), enhanced);
}

TEST(UndoManagerTest, RefusesWhatItCannotRecord)
{
    QorRef<QorPicture> picture = editedPicture(Pattern(8, 8));
    // A joined action on an empty history, an unknown kind, a missing layer: nothing recorded.
    push(picture.get(), param(kUndoRotation, 90, 0, 0));
    push(picture.get(), param(UndoKind(7), 1));
    push(picture.get(), param(kUndoLayerRemoved, 5));
    // A layer word of 0 names no layer.
    push(picture.get(), param(kUndoLayerAttribute, 0, 8));
    push(picture.get(), param(kUndoAdjustment, 600));
    EXPECT_FALSE(manager().CanUndo(picture.get()));
    EXPECT_FALSE(manager().CanRedo(picture.get()));
    EXPECT_EQ(manager().BuildAction(picture.get(), nullptr, -1), nullptr);
    manager().GetLastUndoFlag(picture.get(), nullptr, 1);  // queries, writes nothing
    // An arbitrary value that must survive: a null picture leaves the output alone.
    int flag = 5;
    manager().GetLastUndoFlag(nullptr, &flag, 1);
    EXPECT_EQ(flag, 5);

    // With undo off nothing is kept either.
    manager().EnableUndo(picture.get(), 0);
    EXPECT_FALSE(manager().IsUndoEnable(picture.get()));
    // The same kind of push is recorded in the rotation test, so only the switched-off undo can
    // refuse it here.
    push(picture.get(), param(kUndoRotation, 90));
    EXPECT_FALSE(manager().CanUndo(picture.get()));
}
