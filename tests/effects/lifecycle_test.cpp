// What every animated effect shares: its run from start to end signal, a start while running, a second
// configuration, calls before any configuration, and a panel that its Qt parent deleted first.
#include "effects/effect_4_context_menu.h"
#include "effects/effect_fade.h"
#include "effects/effect_flip.h"
#include "effects/effect_move.h"
#include "effects/effect_pop.h"
#include "effects/effect_simple_fade.h"
#include "effects/effect_slide.h"
#include "effects/effect_wipe.h"
#include "tests/effects/effect_test_support.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace effecttest;

namespace {

// Milliseconds of one run, short enough for the 5000 ms waits below to leave ample room.
constexpr int kDuration = 120;

// One effect object behind a uniform face.
class AnyEffect {
public:
    // Deleting through this base also destroys the wrapped effect, so a test ends the effect's
    // life by resetting its pointer.
    virtual ~AnyEffect() = default;
    // The effect as a plain QObject, for finding its time line; ownership stays with the wrapper.
    virtual QObject* object() = 0;
    // Effects that get their parent elsewhere, or have none, ignore `parent`, and the slide also
    // ignores `type`.
    virtual void configure(QWidget* parent, tagEffectType type) = 0;
    virtual void start() = 0;
    virtual void hide() = 0;
    // Calls `ended` with "in", "out" or "finished" for each end signal.
    virtual void onEnd(std::function<void(QString)> ended) = 0;
};

// Owns one effect and picks its deletion and its end signals at compile time from the members the
// class has, so the effects need no common base. `Configure` hides the differing SetEffectParam()
// signatures behind one call with effect, parent and type.
template <class Effect, class Configure>
class Wrapped : public AnyEffect {
public:
    Wrapped(Effect* effect, Configure configure) : m_effect(effect), m_configure(configure) {}
    ~Wrapped() override
    {
        // Effects with a static deleteEffect() are released through it, the others by plain
        // delete. The branch not taken is discarded on instantiation, so it may name a member the
        // class lacks.
        if constexpr (requires(Effect* e) { Effect::deleteEffect(e); })
            Effect::deleteEffect(m_effect);
        else
            delete m_effect;
    }
    QObject* object() override { return m_effect; }
    void configure(QWidget* parent, tagEffectType type) override { m_configure(m_effect, parent, type); }
    void start() override { m_effect->Start(); }
    void hide() override { m_effect->HideEffect(); }
    void onEnd(std::function<void(QString)> ended) override
    {
        // Having inEffectFinished is taken to mean having outEffectFinished too; any other effect
        // has to offer finished(). The lambdas hold copies of `ended`, but whatever it captured by
        // reference must outlive the signals.
        if constexpr (requires { &Effect::inEffectFinished; }) {
            QObject::connect(m_effect, &Effect::inEffectFinished, [ended] { ended("in"); });
            QObject::connect(m_effect, &Effect::outEffectFinished, [ended] { ended("out"); });
        } else {
            QObject::connect(m_effect, &Effect::finished, [ended] { ended("finished"); });
        }
    }

private:
    Effect* m_effect;
    Configure m_configure;
};

// Deduces the type of the lambda, which has no name to write in the table, and hides it behind
// AnyEffect. The result takes over the effect.
template <class Effect, class Configure>
std::unique_ptr<AnyEffect> Wrap(Effect* effect, Configure configure)
{
    return std::make_unique<Wrapped<Effect, Configure>>(effect, configure);
}

// Called when an effect is configured, not while the table is built: a QPixmap needs the
// application object, which need not exist during static initialisation.
QPixmap Picture()
{
    return SolidPixmap(120, 80);
}

// One row of the table: how to make a fresh effect, and the two traits in which the shared tests
// must treat the effects differently.
struct Subject {
    const char* name;
    // Makes the effect; `parent` is the widget its panel belongs to (the slide takes it when made).
    std::function<std::unique_ptr<AnyEffect>(QWidget* parent)> make;
    bool inOutSignals;    // else the one finished() signal
    bool panelHasParent;  // else the panel is a window of its own
};

void PrintTo(const Subject& c, std::ostream* out)
{
    *out << c.name;
}

const Subject kSubjects[] = {
    {"Move",
     [](QWidget*) {
         return Wrap(EffectMove::newEffect(), [](EffectMove* e, QWidget* p, tagEffectType t) {
             // Distance -1 lets the picture travel its whole width, here 120 pixels.
             e->SetEffectParam(Picture(), {0, 0}, t, MoveRight, kDuration, p, {}, -1);
         });
     },
     true, true},
    {"Fade",
     [](QWidget*) {
         return Wrap(EffectFade::newEffect(), [](EffectFade* e, QWidget* p, tagEffectType t) {
             e->SetEffectParam(Picture(), {0, 0}, t, kDuration, p, {});
             // Has to come second, since the effect ignores an arriving picture until it has a
             // panel.
             e->SetPixmapIn(Picture());
         });
     },
     true, true},
    {"SimpleFade",
     [](QWidget*) {
         return Wrap(EffectSimpleFade::newEffect(), [](EffectSimpleFade* e, QWidget* p, tagEffectType t) {
             e->SetEffectParam(Picture(), {0, 0}, t, kDuration, p, {});
         });
     },
     true, true},
    {"Flip",
     [](QWidget*) {
         return Wrap(new EffectFlip, [](EffectFlip* e, QWidget* p, tagEffectType t) {
             e->SetEffectParam(Picture(), {0, 0}, t, kDuration, p, {});
         });
     },
     true, true},
    {"Pop",
     [](QWidget*) {
         return Wrap(new EffectPop, [](EffectPop* e, QWidget* p, tagEffectType t) {
             e->SetEffectParam(Picture(), {0, 0}, t, true, PopFromCentre, kDuration, p, {});
         });
     },
     true, true},
    {"Slide",
     [](QWidget* parent) {
         return Wrap(new EffectSlide(parent), [](EffectSlide* e, QWidget*, tagEffectType) {
             // Neither type nor parent is passed on, so both configurations of a test are alike
             // for the slide.
             e->SetEffectParam(Picture(), {0, 0}, SlideLeftToRight, {40, 80}, kDuration);
         });
     },
     false, true},
    {"Wipe",
     [](QWidget*) {
         return Wrap(new EffectWipe, [](EffectWipe* e, QWidget*, tagEffectType t) {
             // No parent is passed on, which makes the panel a top-level window and sets the last
             // flag of this row to false.
             e->SetEffectParam(Picture(), {0, 0}, t, WipeRight, kDuration);
         });
     },
     true, false},
    {"ContextMenu",
     [](QWidget*) {
         return Wrap(Effect4ContextMenu::newEffect(), [](Effect4ContextMenu* e, QWidget* p, tagEffectType t) {
             e->SetEffectParam(Picture(), {0, 0}, t, kDuration, p, {});
         });
     },
     true, true},
};

// The panels that exist: the widgets under the host, or the host's fellow windows for panels of their own.
QList<QWidget*> Panels(QWidget* host, const Subject& subject)
{
    // Counts every widget below the host, at any depth, so a test that calls this must put nothing
    // but panels there. The window list below likewise counts any other window still open.
    if (subject.panelHasParent) return host->findChildren<QWidget*>();
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    windows.removeAll(host);
    return windows;
}

// The slide reports "finished" whichever type was asked for.
QString EndName(const Subject& subject, tagEffectType type)
{
    if (!subject.inOutSignals) return "finished";
    return type == EffectIn ? "in" : "out";
}

class EffectLifecycle : public ::testing::TestWithParam<Subject> {};

}  // namespace

// The time line starts, runs its frames in order and stops; then the one end signal of the type follows.
// A start while running neither restarts the frames nor adds a second end signal.
TEST_P(EffectLifecycle, RunsOnceToItsEndSignalAndKeepsThePanelShown)
{
    const Subject& subject = GetParam();
    HostWidget host;
    for (tagEffectType type : {EffectIn, EffectOut}) {
        SCOPED_TRACE(type == EffectIn ? "in" : "out");
        std::unique_ptr<AnyEffect> effect = subject.make(&host);
        effect->configure(&host, type);
        QTimeLine* timeLine = TimeLineOf(effect->object());
        ASSERT_NE(timeLine, nullptr);

        // Time line states and end signals share one list, so their order is tested along with
        // their number.
        QStringList events;
        QList<int> frames;
        QObject::connect(timeLine, &QTimeLine::stateChanged, &host, [&](QTimeLine::State state) {
            if (state != QTimeLine::Paused) events << (state == QTimeLine::Running ? "start" : "stop");
        });
        QObject::connect(timeLine, &QTimeLine::frameChanged, &host, [&](int frame) {
            // Runs in the second frame signal, before that frame is recorded, so this extra start
            // falls into a run that is already under way.
            if (frames.size() == 1) effect->start();
            frames << frame;
        });
        effect->onEnd([&](const QString& name) { events << name; });

        effect->start();
        effect->start();
        // The three events are start, stop and the end signal. Waiting runs the event loop, which
        // the time line needs to advance.
        ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 3; }, 5000));
        QTest::qWait(2 * timeLine->updateInterval());  // room for a wrong second run or signal
        EXPECT_EQ(events, QStringList({"start", "stop", EndName(subject, type)}));
        ASSERT_FALSE(frames.isEmpty());
        const bool rising = timeLine->endFrame() >= timeLine->startFrame();
        // Repeated frames pass, but a step backwards fails: a restart giving 5, 6, 0 on a rising
        // range would be caught. A falling range is compared the other way round.
        EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end(), [rising](int a, int b) { return rising ? a < b : a > b; }));
        EXPECT_EQ(frames.back(), timeLine->endFrame());

        const QList<QWidget*> panels = Panels(&host, subject);
        ASSERT_EQ(panels.size(), 1);
        // The end signal leaves the panel on screen; taking it away is up to the caller, through
        // HideEffect().
        EXPECT_TRUE(panels.front()->isVisible());
        effect->hide();
        EXPECT_FALSE(panels.front()->isVisible());
    }
}

TEST_P(EffectLifecycle, SecondConfigurationReplacesTimeLineAndPanel)
{
    const Subject& subject = GetParam();
    HostWidget host;
    std::unique_ptr<AnyEffect> effect = subject.make(&host);
    effect->configure(&host, EffectIn);
    effect->configure(&host, EffectOut);
    // No event loop runs between the two configurations, so the first time line has to be gone at
    // once. One merely queued with deleteLater() would still be found as a child.
    EXPECT_EQ(effect->object()->findChildren<QTimeLine*>().size(), 1);
    EXPECT_EQ(Panels(&host, subject).size(), 1);
    // The panel has to go with its effect, even where the host is its Qt parent and lives on.
    effect.reset();
    EXPECT_TRUE(Panels(&host, subject).isEmpty());
}

TEST_P(EffectLifecycle, CallsBeforeConfigurationDoNothing)
{
    const Subject& subject = GetParam();
    HostWidget host;
    std::unique_ptr<AnyEffect> effect = subject.make(&host);
    effect->start();
    effect->hide();
    EXPECT_EQ(TimeLineOf(effect->object()), nullptr);
    // Allows a hidden panel instead of demanding none, as the slide receives its parent on
    // construction, before any configuration.
    for (QWidget* panel : Panels(&host, subject)) EXPECT_FALSE(panel->isVisible());
}

// A panel deleted by its Qt parent is neither used nor deleted again; the animation still ends.
TEST_P(EffectLifecycle, SurvivesItsPanelDeletedByTheParent)
{
    const Subject& subject = GetParam();
    if (!subject.panelHasParent) GTEST_SKIP() << "the panel has no parent";
    HostWidget host;
    // A widget between host and panel can be deleted on its own, leaving the host for the second
    // configuration.
    auto* parent = new QWidget(&host);
    parent->show();
    std::unique_ptr<AnyEffect> effect = subject.make(parent);
    effect->configure(parent, EffectOut);
    QStringList ends;
    effect->onEnd([&](const QString& name) { ends << name; });
    // A QWidget deletes its children, so the panel disappears here while the effect still exists.
    delete parent;

    effect->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, 5000));
    // Hiding, configuring again and destroying all come after the panel's death, so none of them
    // may use a stale pointer to it.
    effect->hide();
    effect->configure(&host, EffectIn);
    effect.reset();
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectLifecycle, ::testing::ValuesIn(kSubjects),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers the effects that the table releases through deleteEffect(); null has to be accepted as
// `delete` accepts it.
TEST(EffectFactories, DeleteEffectIgnoresNull)
{
    EffectMove::deleteEffect(nullptr);
    EffectFade::deleteEffect(nullptr);
    EffectSimpleFade::deleteEffect(nullptr);
    Effect4ContextMenu::deleteEffect(nullptr);
}
