/*
 * Tests pictures in memory: layers and the copies made of them, the numbered stack that a picture
 * composites, its properties, its undo history and the commands that adjust its pixels. Raw pixels
 * pass through blocks that carry a pointer, a rectangle, a bit depth and a signed stride, which is
 * negative for bottom-up rows. The history tests push actions that write to a shared log, so its
 * order shows what was undone, redone or destroyed. The command tests put a picture and a tool
 * list into a context, run a tool by its number and compare the pixels; undo needs the history to
 * be enabled beforehand.
 */
#include "platform/imaging/qor_command.h"
#include "platform/imaging/qor_picture.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <vector>

using namespace Canvora;
using imagingtest::Pattern;
using imagingtest::PictureOf;
using imagingtest::Rgb;

TEST(QorLayerTest, CopiesTurnFlipCropAndScale)
{
    const QImage image = Pattern(6, 4);
    QorRef<QorLayer> layer(QorLayer::Create());
    layer->SetPixels(image);
    layer->SetName(QStringLiteral("base"));

    // The platform turns counter-clockwise: after 90 degrees the top right pixel is at the top left.
    QorRef<QorLayer> turned(layer->RotatedCopy(90));
    ASSERT_TRUE(turned);
    // QTransform turns an image clockwise for positive angles, hence the minus sign for a
    // counter-clockwise turn.
    EXPECT_EQ(Rgb(turned->Pixels()), Rgb(image.transformed(QTransform().rotate(-90))));
    EXPECT_EQ(turned->Pixels().pixel(0, 0), image.pixel(5, 0));
    EXPECT_EQ(turned->Name(), QStringLiteral("base"));
    QorRef<QorLayer> full(layer->RotatedCopy(360));
    EXPECT_EQ(Rgb(full->Pixels()), Rgb(image));

    QorRef<QorLayer> flipped(layer->FlippedCopy());
    // Top and bottom change places, not left and right: the arguments of mirrored are horizontal,
    // then vertical.
    EXPECT_EQ(Rgb(flipped->Pixels()), Rgb(image.mirrored(false, true)));

    QorRef<QorLayer> cropped(layer->CroppedCopy({2, 1, 10, 3}));  // clipped to the layer
    ASSERT_TRUE(cropped);
    EXPECT_EQ(Rgb(cropped->Pixels()), Rgb(image.copy(2, 1, 4, 2)));
    // The rectangle is left, top, right and bottom, with the last two exclusive. Clipping {2, 1,
    // 10, 3} to the 6 x 4 layer gives {2, 1, 6, 3}, so 4 x 2 pixels, and the copy keeps its
    // position.
    EXPECT_EQ(cropped->Bounds(), (QorRect{2, 1, 6, 3}));
    // Columns run from 0 to 5, so a rectangle that starts at 6 has nothing left after clipping and
    // the copy is null.
    EXPECT_FALSE(QorRef<QorLayer>(layer->CroppedCopy({6, 0, 9, 4})));

    // The first four numbers are two fractions, for width and height: 6 * 1 / 2 = 3 and 4 * 3 / 2
    // = 6.
    QorRef<QorLayer> scaled(layer->ScaledCopy({1, 2, 3, 2, 2}));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->Pixels().size(), QSize(3, 6));
}

TEST(QorLayerTest, WritesBottomUpBgrRows)
{
    // Two rows of three 24-bit pixels, stored bottom-up with a padded stride, as in a DIB.
    const std::uint8_t bottom[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const std::uint8_t top[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0};
    std::vector<std::uint8_t> dib(bottom, bottom + 12);
    dib.insert(dib.end(), top, top + 12);
    QorRef<QorLayer> layer(QorLayer::Create());
    ASSERT_TRUE(layer->SetRect({0, 0, 3, 2}));
    // The pointer names the top row, which lies last in memory, and the stride of -12 steps back
    // to the bottom row at offset 0. The nine pixel bytes of a row are padded to 12.
    ASSERT_TRUE(layer->WritePixels({kPixelsBgr, dib.data() + 12, {0, 0, 3, 2}, 24, -12}));
    // The bytes 10, 20, 30 are blue, green and red, so they read as red 30, green 20, blue 10.
    EXPECT_EQ(layer->Pixels().pixel(0, 0), qRgb(30, 20, 10));
    EXPECT_EQ(layer->Pixels().pixel(2, 1), qRgb(9, 8, 7));
    // A block outside the layer is refused.
    EXPECT_FALSE(layer->WritePixels({kPixelsBgr, dib.data(), {1, 0, 4, 1}, 24, 12}));
}

TEST(QorPictureTest, LayersAreNumberedFromOneAndComposited)
{
    QorRef<QorPicture> picture = PictureOf(Pattern(4, 4));
    QorRef<QorLayer> top(QorLayer::Create());
    // Covers columns and rows 1 and 2 of the canvas, so (0, 0) still shows the layer below and (1,
    // 1) shows this one.
    top->SetRect({1, 1, 3, 3});
    top->SetPixels([] {
        QImage white(2, 2, QImage::Format_RGB888);
        white.fill(Qt::white);
        return white;
    }());
    ASSERT_TRUE(picture->PutLayer(top.get(), 2));
    EXPECT_EQ(picture->LayerCount(), 2);
    // The picture holds the very object it was given, not a copy, which is why hiding top further
    // down changes the next composite.
    EXPECT_EQ(picture->Layer(2), top.get());
    EXPECT_EQ(picture->Layer(0), nullptr);

    const QImage canvas = picture->Composite();
    EXPECT_EQ(canvas.pixel(0, 0), Pattern(4, 4).pixel(0, 0));
    EXPECT_EQ(canvas.pixel(1, 1), qRgb(255, 255, 255));
    top->SetAttribute(LayerAttribute::Visible, 0);
    EXPECT_EQ(picture->Composite().pixel(1, 1), Pattern(4, 4).pixel(1, 1));

    QorRef<QorLayer> taken(picture->TakeLayer(2));
    EXPECT_EQ(taken.get(), top.get());
    EXPECT_EQ(picture->LayerCount(), 1);

    // Reading the canvas as bottom-up BGR rows.
    std::vector<std::uint8_t> rows(4 * 4 * 3);
    // Four pixels make a 12-byte row. Canvas row 0 is written at offset 36, the last row of the
    // buffer, and each following row 12 bytes before it.
    ASSERT_TRUE(picture->ReadPixels({kPixelsBgr, rows.data() + 3 * 12, {0, 0, 4, 4}, 24, -12}));
    const QRgb topLeft = Pattern(4, 4).pixel(0, 0);
    EXPECT_EQ(rows[36 + 0], qBlue(topLeft));
    EXPECT_EQ(rows[36 + 2], qRed(topLeft));
}

TEST(QorPictureTest, PropertiesKeepTheirValuesAndRefuseWhatTheyCannotHold)
{
    QorRef<QorPicture> picture(QorPicture::Create());
    std::int32_t value = 77;
    EXPECT_TRUE(picture->SetProperty({PropertyId::SaveQuality, &value, 4}));
    // Cleared so that the 77 expected below can only come from the picture.
    value = 0;
    PropertyRequest get{PropertyId::SaveQuality, &value, 4};
    EXPECT_TRUE(picture->GetProperty(get));
    EXPECT_EQ(value, 77);
    value = 101;
    EXPECT_FALSE(picture->SetProperty({PropertyId::SaveQuality, &value, 4}));
    EXPECT_FALSE(picture->SetProperty({PropertyId::SaveQuality, &value, 2}));
    // Nothing outside sets the sound file: it only ever names the platform's own copy.
    char16_t path[] = u"/home/user/keep.wav";
    EXPECT_FALSE(picture->SetProperty({PropertyId::SoundFile, path, sizeof path}));
    // The refused set must not have stored anything either, so there is no value to get.
    PropertyRequest sound{PropertyId::SoundFile, path, sizeof path};
    EXPECT_FALSE(picture->GetProperty(sound));
}

namespace {

// An action that records what it was told.
struct Recorder {
    std::vector<int>* log;
    int id;
    // Puts sender and message into one number: action 2 told 1 logs 21. The tests below show
    // message 1 on undo, 2 on redo and 0 when the action is destroyed.
    void operator()(int message) const { log->push_back(id * 10 + message); }
};

// Returns a bare pointer that the caller must hand to Push or Join. From then on the history
// decides when the action is destroyed, which happens at once if undo is off. The log must live
// longer than the action, since destruction writes to it as well.
QorAction* recordingAction(QorPicture* picture, std::vector<int>& log, int id, int flag = -100)
{
    QorAction* action = QorAction::Create();
    action->Bind(picture, Recorder{&log, id}, flag);
    return action;
}

}  // namespace

TEST(UndoHistoryTest, StepsUndoRedoAndJoin)
{
    std::vector<int> log;  // outlives the picture, whose end destroys the actions
    QorRef<QorPicture> picture(QorPicture::Create());
    UndoHistory& history = picture->History();
    // Undo is off until switched on: a push destroys the action.
    EXPECT_FALSE(recordingAction(picture.get(), log, 9)->Push(picture.get()));
    EXPECT_EQ(log, std::vector<int>{90});
    log.clear();

    history.SetEnabled(true);
    QorAction* first = recordingAction(picture.get(), log, 1, 792);
    ASSERT_TRUE(first->Push(picture.get()));
    // Joining puts action 2 into the step of action 1 instead of opening a new one, so the count
    // stays 1 and the step keeps the first action's flag.
    ASSERT_TRUE(recordingAction(picture.get(), log, 2)->Join(history.Query(UndoSide::Undo).lastAction));
    EXPECT_EQ(history.Query(UndoSide::Undo).steps, 1);
    EXPECT_EQ(history.Query(UndoSide::Undo).flag, 792);

    EXPECT_EQ(history.Undo(), 0);  // last joined first
    EXPECT_EQ(log, (std::vector<int>{21, 11}));
    EXPECT_EQ(history.Query(UndoSide::Redo).flag, 792);
    EXPECT_EQ(history.Redo(), 0);
    // Redo runs the joined actions in the order they were made, the reverse of undo, so the second
    // can again build on the first.
    EXPECT_EQ(log, (std::vector<int>{21, 11, 12, 22}));
    EXPECT_EQ(history.Redo(), -1);

    // A new step after an undo drops the redo side.
    history.Undo();
    // The undo has just logged 21 and 11 again. Clearing leaves only what the push causes: the end
    // of both actions of the dropped step.
    log.clear();
    ASSERT_TRUE(recordingAction(picture.get(), log, 3)->Push(picture.get()));
    EXPECT_EQ(log, (std::vector<int>{10, 20}));
    EXPECT_EQ(history.Query(UndoSide::Redo).steps, 0);
}

TEST(UndoHistoryTest, DepthLimitDropsTheOldestSteps)
{
    std::vector<int> log;
    QorRef<QorPicture> picture(QorPicture::Create());
    UndoHistory& history = picture->History();
    history.SetEnabled(true);
    history.SetDepth(20);
    for (int i = 1; i <= 21; ++i) recordingAction(picture.get(), log, i)->Push(picture.get());
    EXPECT_EQ(history.Query(UndoSide::Undo).steps, 20);
    EXPECT_EQ(log, std::vector<int>{10});  // the first step was destroyed
    // Undo returns 0 for each step it takes back, so counting the calls checks the real steps and
    // not just the reported number.
    int undone = 0;
    while (history.Undo() == 0) ++undone;
    EXPECT_EQ(undone, 20);
}

TEST(UndoHistoryTest, MemoryLimitDropsTheOldestStepsButNeverTheNewest)
{
    std::vector<int> log;
    QorRef<QorPicture> picture(QorPicture::Create());
    UndoHistory& history = picture->History();
    history.SetEnabled(true);
    history.SetMemoryLimit(250);
    auto keeping = [&](int id, std::size_t bytes) {
        QorAction* action = recordingAction(picture.get(), log, id);
        // Set before the action enters the history, because pushing and joining are where the
        // limit takes effect.
        action->SetKeptBytes(bytes);
        return action;
    };
    keeping(1, 100)->Push(picture.get());
    keeping(2, 100)->Push(picture.get());
    EXPECT_TRUE(log.empty());
    // A joined action counts with its step.
    keeping(3, 100)->Join(history.Query(UndoSide::Undo).lastAction);
    // With the joined action the total would be 300, over the limit of 250, so step 1 is
    // destroyed. Actions 2 and 3 remain as one step of 200 bytes.
    EXPECT_EQ(log, std::vector<int>{10});
    EXPECT_EQ(history.Query(UndoSide::Undo).steps, 1);
    EXPECT_EQ(history.KeptBytes(), 200u);
    keeping(4, 1000)->Push(picture.get());
    // The older step goes with both its actions. The new one stays although its 1000 bytes alone
    // exceed the limit, so the latest change can still be undone.
    EXPECT_EQ(log, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(history.Query(UndoSide::Undo).steps, 1);
    EXPECT_EQ(history.KeptBytes(), 1000u);
}

// A photo-like picture: gradients with noise, and a few values at both ends that the stretch clips.
QImage noisyPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    quint32 seed = 99;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, shifted here to the range -8 to 7.
            const int noise = int(seed >> 28) - 8;
            image.setPixel(x, y, qRgb(qBound(0, 40 + x * 150 / width + noise, 255), qBound(0, 30 + y * 160 / height + noise, 255),
                                      x % 97 == 0 ? 255 : qBound(0, 90 + noise, 255)));
        }
    return image;
}

TEST(AdjustCommandTest, StepsKeepLittleOfThePixelsAndStillUndoExactly)
{
    const QImage photo = noisyPhoto(400, 300);
    for (const QorType tool : {QorType::EnhanceTool, QorType::FixTool}) {
        SCOPED_TRACE(static_cast<int>(tool));
        QorRef<QorPicture> picture = PictureOf(photo);
        picture->History().SetEnabled(true);
        QorRef<QorCommandContext> context(QorCommandContext::Create());
        QorRef<QorToolList> tools(QorToolList::Create());
        // The temporary reference is gone after this statement, so the list must keep one of its
        // own for the command to find the tool later.
        tools->Add(QorRef<QorObject>(Qor0CreateObj(static_cast<std::uint32_t>(tool))).get(), -1);
        context->SetPicture(picture.get());
        context->SetToolList(tools.get());
        ASSERT_EQ(context->RunCommand(static_cast<int>(tool)), 1);
        const QImage adjusted = picture->Layer(1)->Pixels();
        // A step that simply kept the old pixels would need as many bytes as the picture and fail
        // this limit of a fifth.
        EXPECT_LT(picture->History().KeptBytes(), std::size_t(adjusted.sizeInBytes()) / 5);
        ASSERT_EQ(picture->History().Undo(), 0);
        // Values that the stretch clipped to an end of the range cannot be worked out from the
        // result, so an exact match shows that the step kept what it needs to restore them.
        EXPECT_EQ(Rgb(picture->Layer(1)->Pixels()), Rgb(photo));
        ASSERT_EQ(picture->History().Redo(), 0);
        EXPECT_EQ(picture->Layer(1)->Pixels(), adjusted);
    }
}

TEST(AdjustCommandTest, EnhanceAndFixChangeAndUndoExactly)
{
    // A dull, blue-tinted picture: every channel uses only part of its range.
    QImage dull(64, 48, QImage::Format_RGB888);
    for (int y = 0; y < dull.height(); ++y)
        for (int x = 0; x < dull.width(); ++x) dull.setPixel(x, y, qRgb(60 + x, 70 + y, 120 + (x + y) / 2));

    for (const QorType tool : {QorType::EnhanceTool, QorType::FixTool}) {
        SCOPED_TRACE(static_cast<int>(tool));
        QorRef<QorPicture> picture = PictureOf(dull);
        picture->History().SetEnabled(true);
        QorRef<QorCommandContext> context(QorCommandContext::Create());
        QorRef<QorToolList> tools(QorToolList::Create());
        QorRef<QorObject> object(Qor0CreateObj(static_cast<std::uint32_t>(tool)));
        ASSERT_TRUE(tools->Add(object.get(), -1));
        context->SetPicture(picture.get());
        context->SetToolList(tools.get());

        ASSERT_EQ(context->RunCommand(static_cast<int>(tool)), 1);
        const QImage adjusted = picture->Layer(1)->Pixels();
        // Red depends on x alone, so the first row holds its whole range, 60 to 123. After the
        // stretch it must reach from nearly 0 to nearly 255.
        int minRed = 255, maxRed = 0;
        for (int x = 0; x < adjusted.width(); ++x) {
            minRed = qMin(minRed, qRed(adjusted.pixel(x, 0)));
            maxRed = qMax(maxRed, qRed(adjusted.pixel(x, 0)));
        }
        EXPECT_LE(minRed, 5);
        EXPECT_GE(maxRed, 250);
        // The step carries the number of the command that made it, so the history can tell which
        // tool would be undone.
        EXPECT_EQ(picture->History().Query(UndoSide::Undo).flag, static_cast<int>(tool));

        ASSERT_EQ(picture->History().Undo(), 0);
        EXPECT_EQ(Rgb(picture->Layer(1)->Pixels()), Rgb(dull));
        ASSERT_EQ(picture->History().Redo(), 0);
        EXPECT_EQ(Rgb(picture->Layer(1)->Pixels()), Rgb(adjusted));
        // A command that is not in the list does nothing.
        EXPECT_EQ(context->RunCommand(tool == QorType::EnhanceTool ? 781 : 787), 0);
    }
}

TEST(AdjustCommandTest, FixBalancesAColourCast)
{
    QImage cast(32, 32, QImage::Format_RGB888);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int v = x * 8;
            cast.setPixel(x, y, qRgb(v, v * 3 / 4, v / 2));  // a warm cast over a grey ramp
        }
    QorRef<QorPicture> picture = PictureOf(cast);
    QorRef<QorObject> fix(Qor0CreateObj(781));
    QorRef<QorToolList> tools(QorToolList::Create());
    tools->Add(fix.get(), -1);
    QorRef<QorCommandContext> context(QorCommandContext::Create());
    context->SetPicture(picture.get());
    context->SetToolList(tools.get());
    ASSERT_EQ(context->RunCommand(781), 1);
    // The rows are alike, so the first one stands for the whole picture.
    double sums[3] = {0, 0, 0};
    const QImage fixed = picture->Layer(1)->Pixels();
    for (int x = 0; x < 32; ++x) {
        sums[0] += qRed(fixed.pixel(x, 0));
        sums[1] += qGreen(fixed.pixel(x, 0));
        sums[2] += qBlue(fixed.pixel(x, 0));
    }
    // Before the command the red sum is exactly twice the blue one, 3968 against 1984, and green
    // is one and a half times blue. Afterwards all three must agree within 5 percent.
    EXPECT_NEAR(sums[0] / sums[2], 1.0, 0.05);
    EXPECT_NEAR(sums[1] / sums[2], 1.0, 0.05);
    // Undo was off: no step was recorded.
    EXPECT_EQ(picture->History().Query(UndoSide::Undo).steps, 0);
}
