// The platform side of the window: --window values, the remembered window, SDL events turned
// into engine input (no window needed), and a whole windowed run that saves a screenshot.

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlEventTranslator.h"
#include "engine/platform/WindowGeometry.h"
#include "engine/platform/WindowOptions.h"
#include "engine/platform/WindowRunner.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/NoGlContext.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <stb_image.h>

#include <fstream>

using namespace engine;

namespace {

// A text either gives a size or fills in an error that holds both a fixed fragment and the text
// itself. Malformed numbers and numbers out of range are told apart: "54ax960" is not two whole
// numbers, while "-5x10" parses and then falls outside 1 to 16384. "0x960" is read as width 0, not
// as a hexadecimal number.
TEST(WindowOptions, ParsesWindowSizes) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
        const char* why;
    } cases[] = {
        {"540x960", true, 540, 960, ""},
        {"1080X1920", true, 1080, 1920, ""},
        {"540", false, 0, 0, "expected WIDTHxHEIGHT"},
        {"x960", false, 0, 0, "two whole numbers"},
        {"540x", false, 0, 0, "two whole numbers"},
        {"54ax960", false, 0, 0, "two whole numbers"},
        {"0x960", false, 0, 0, "from 1 to 16384"},
        {"540x99999", false, 0, 0, "from 1 to 16384"},
        {"-5x10", false, 0, 0, "from 1 to 16384"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by an earlier text cannot satisfy this
        // one.
        std::string error;
        auto size = ParseWindowSize(c.text, &error);
        EXPECT_EQ(size.has_value(), c.ok) << c.text;
        // EXPECT_EQ above does not stop the test, so the value is read only when there is one.
        if (size) {
            EXPECT_EQ(size->width, c.w);
            EXPECT_EQ(size->height, c.h);
        } else {
            EXPECT_NE(error.find(c.why), std::string::npos) << c.text << ": " << error;
            EXPECT_NE(error.find(c.text), std::string::npos) << "names the value";
        }
    }
}

// Save and Load must agree on every field, and a damaged file must count as nothing remembered,
// with a warning in the log. The order matters: the first Load needs a directory nobody has saved
// to yet.
TEST(WindowGeometry, RemembersAndRejectsDamage) {
    testing_support::EngineHarness h;
    const auto& dir = h.TempDir();
    EXPECT_FALSE(WindowGeometry::Load(dir).has_value()) << "nothing remembered yet";
    WindowGeometry g{120, 80, 600, 1000, true};
    ASSERT_TRUE(g.Save(dir));
    auto back = WindowGeometry::Load(dir);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->x, 120);
    EXPECT_EQ(back->y, 80);
    EXPECT_EQ(back->width, 600);
    EXPECT_EQ(back->height, 1000);
    EXPECT_TRUE(back->fullscreen);

    // Two kinds of damage: a line that is not key=number, as in width=abc, and lines that all
    // parse but leave no size to open with, because width and height are absent or the width is 0.
    struct Case {
        const char* contents;
        const char* log;
    } damaged[] = {
        {"x=1\ny=2\nwidth=abc\nheight=5\n", "expected key=number"},
        {"x=1\ny=2\n", "has no usable size"},
        {"width=0\nheight=960\n", "has no usable size"},
        {"\x01\x02garbage", "expected key=number"},
    };
    for (const Case& c : damaged) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it. Truncating removes the previous case's contents.
        std::ofstream(dir / WindowGeometry::kFileName, std::ios::trunc) << c.contents;
        // Without this, a message logged for an earlier case could pass for this one's, since
        // several cases expect the same text.
        h.Log().Clear();
        EXPECT_FALSE(WindowGeometry::Load(dir).has_value()) << c.contents;
        EXPECT_TRUE(h.Log().Contains(c.log)) << c.contents;
        EXPECT_TRUE(h.Log().Contains((dir / "window.ini").string())) << "names the file";
    }
}

TEST(WindowGeometry, PlacesTheClientAreaOnTheDisplayItOpensOn) {
    // Usable areas: a 1280x1024 primary display and a 1920x1080 one to its right.
    const std::vector<ScreenRect> twoDisplays{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    // The literal sizes below fit an allowance of 40, so a change to it means working them out
    // again: 1024 - 40 = 984 high, and at 9:16 that is 553.5 wide, expected as 553. On the display
    // 900 high, 860 gives 483.75, expected as 484. The centred default lands at x = 370 and y = 40
    // + (1024 - 40 - 960) / 2 = 52.
    const int t = WindowGeometry::kTitleBarAllowance;
    // A given size replaces the remembered size but not the remembered position: 360x640 still
    // opens at 200, 150. Moving comes before shrinking: a client area at y = 300 and 960 high
    // would end at 1260, so it goes up to 64 at full size.
    struct Case {
        const char* what;
        std::optional<WindowSize> given;  // --window
        std::optional<WindowGeometry> remembered;
        std::vector<ScreenRect> displays;
        ScreenRect expected;
    } cases[] = {
        {"the default, centred below its title bar",
         {},
         {},
         twoDisplays,
         {(1280 - 540) / 2, t + (1024 - t - 960) / 2, 540, 960}},
        {"the default on a display 900 high: as tall as fits with its title bar, 9:16",
         {},
         {},
         {{0, 0, 1600, 900}},
         {(1600 - 484) / 2, t, 484, 900 - t}},
        {"a remembered client area comes back where it was",
         {},
         WindowGeometry{200, 150, 500, 800},
         twoDisplays,
         {200, 150, 500, 800}},
        {"on the second display",
         {},
         WindowGeometry{2000, 100, 540, 960},
         twoDisplays,
         {2000, 100, 540, 960}},
        {"too low: moved up until it fits",
         {},
         WindowGeometry{100, 300, 540, 960},
         twoDisplays,
         {100, 1024 - 960, 540, 960}},
        {"title bar off the top: moved down",
         {},
         WindowGeometry{100, 0, 400, 700},
         twoDisplays,
         {100, t, 400, 700}},
        {"too big for its display: shrunk keeping its shape",
         {},
         WindowGeometry{10, 60, 900, 1600},
         twoDisplays,
         {10, t, 553, 984}},
        {"off every display: centred on the primary one",
         {},
         WindowGeometry{-5000, 40, 540, 960},
         twoDisplays,
         {(1280 - 540) / 2, t + (1024 - t - 960) / 2, 540, 960}},
        {"--window wins over the remembered size",
         WindowSize{360, 640},
         WindowGeometry{200, 150, 500, 800},
         twoDisplays,
         {200, 150, 360, 640}},
        {"--window too big: shrunk",
         WindowSize{1080, 1920},
         {},
         twoDisplays,
         {(1280 - 553) / 2, t, 553, 984}},
        {"no display known: the size asked for", WindowSize{300, 500}, {}, {}, {0, 0, 300, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowOptions options;
        // The size and sizeGiven are set together; otherwise the options keep their defaults,
        // which is how Place can tell a requested size from the default one.
        if (c.given) {
            options.width = c.given->width;
            options.height = c.given->height;
            options.sizeGiven = true;
        }
        const ScreenRect r = WindowGeometry::Place(options, c.remembered, c.displays);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

// Feeds hand-made SDL events to a translator and reads the result from the engine's input system,
// with no window. The members depend on their declaration order: input comes from h, and
// translator is built on input.
class TranslatorTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
    InputSystem& input = h.Engine().Service<InputSystem>();
    SdlEventTranslator translator{input};
    // The drawable is twice the window in both directions, so a position left in window units
    // shows up as half the expected value.
    void SetUp() override { translator.SetSizes({540, 960}, {1080, 1920}); }  // high-DPI

    // SDL_Event is a union, so the type decides whether the motion or the button member is filled.
    // The which argument names the source device; SDL_TOUCH_MOUSEID marks a mouse event that SDL
    // made from a touch.
    static SDL_Event Mouse(uint32_t type, int x, int y, uint32_t which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, not pixels: 0.5, 0.25 becomes 540,
    // 480 in a 1080x1920 drawable. The default touch id stands for a real touch device, unlike
    // SDL_MOUSE_TOUCHID.
    static SDL_Event Finger(uint32_t type, SDL_FingerID id, float x, float y,
                            SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Runs one frame, after which the tests read the input. Events translated between two calls
    // belong to the same frame.
    void Latch() { h.RunFrames(1); }
};

TEST_F(TranslatorTest, MouseBecomesThePointerInDrawablePixels) {
    translator.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Latch();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(200, 400));
    EXPECT_EQ(input.PointerFingerId(), PointerEvent::kMouse);
    translator.Translate(Mouse(SDL_MOUSEMOTION, 150, 200));
    Latch();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(300, 400));
    translator.Translate(Mouse(SDL_MOUSEBUTTONUP, 150, 200));
    Latch();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(TranslatorTest, TouchesDriveThePointerAndTheirSyntheticMouseTwinsAreDropped) {
    // A finger, and the mouse events SDL makes from it.
    translator.Translate(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    // The twin is at the finger's own place, 270 * 2 = 540 and 240 * 2 = 480, so the position
    // cannot give it away; the other checks have to.
    translator.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    Latch();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.FirstTouchFingerId(), 0) << "SDL's finger id becomes 0";
    EXPECT_EQ(input.PointerPosition(), glm::vec2(540, 480));
    // A second finger gets the next small id; the first lifting frees 0 again.
    translator.Translate(Finger(SDL_FINGERDOWN, 1234567, 0.1f, 0.1f));
    // The second finger goes down while the first still holds id 0, so it gets 1 and keeps it
    // after this release. With the two events swapped it could have taken 0.
    translator.Translate(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    translator.Translate(Mouse(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID));
    Latch();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.FirstTouchFingerId(), 1);
    translator.Translate(Finger(SDL_FINGERDOWN, 99, 0.2f, 0.2f));
    Latch();
    EXPECT_EQ(input.TouchCount(), 2);
    // Touch events SDL makes from the mouse are dropped.
    translator.Translate(Finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f, SDL_MOUSE_TOUCHID));
    // A finger that never went down lifting is ignored.
    translator.Translate(Finger(SDL_FINGERUP, 4242, 0.9f, 0.9f));
    Latch();
    EXPECT_EQ(input.TouchCount(), 2);
    // Ends both remaining touches at once, without a finger-up event for either.
    translator.ReleaseAll();
    Latch();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(TranslatorTest, EscapeAndTheAndroidBackKeyAreBack) {
    for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        EXPECT_TRUE(translator.Translate(e));
        Latch();
        EXPECT_TRUE(input.BackPressed());
        // The same event is sent again with no key-up between, as SDL does for a held key. Back
        // must be true for the frame of the first press and not return.
        e.key.repeat = 1;  // a held key does not repeat Back
        translator.Translate(e);
        Latch();
        EXPECT_FALSE(input.BackPressed());
    }
}

TEST_F(TranslatorTest, KeysAreHeldUntilReleasedAndALostFocusReleasesThem) {
    const auto key = [](uint32_t type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    };
    // Return and the keypad's Enter share one engine key. The release at the end of each round is
    // what lets the second of them count as a new press.
    struct Case {
        SDL_Scancode code;
        Key key;
    } cases[] = {{SDL_SCANCODE_LEFT, Key::Left},     {SDL_SCANCODE_RIGHT, Key::Right},
                 {SDL_SCANCODE_UP, Key::Up},         {SDL_SCANCODE_DOWN, Key::Down},
                 {SDL_SCANCODE_A, Key::A},           {SDL_SCANCODE_D, Key::D},
                 {SDL_SCANCODE_SPACE, Key::Space},   {SDL_SCANCODE_RETURN, Key::Enter},
                 {SDL_SCANCODE_KP_ENTER, Key::Enter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        EXPECT_TRUE(translator.Translate(key(SDL_KEYDOWN, c.code)));
        Latch();
        EXPECT_TRUE(input.KeyPressed(c.key));
        EXPECT_TRUE(input.KeyHeld(c.key));
        translator.Translate(key(SDL_KEYDOWN, c.code, true));  // auto-repeat: no new press
        Latch();
        EXPECT_FALSE(input.KeyPressed(c.key));
        EXPECT_TRUE(input.KeyHeld(c.key));
        translator.Translate(key(SDL_KEYUP, c.code));
        Latch();
        EXPECT_FALSE(input.KeyHeld(c.key));
    }
    // The return value tells whether the event was used, so an unmapped key gives false.
    EXPECT_FALSE(translator.Translate(key(SDL_KEYDOWN, SDL_SCANCODE_Q))) << "not an engine key";
    // Held while the window loses the focus: its release would never come.
    translator.Translate(key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    Latch();
    // Called directly in place of a real focus change; it must release held keys as well as
    // touches.
    translator.ReleaseAll();
    Latch();
    EXPECT_FALSE(input.KeyHeld(Key::Right));
}

TEST(WindowRunner, AScreenshotRunSavesTheFramesAskedFor) {
    testing_support::EngineHarness h{EngineSettings{3, 0.02f, 540, 960}};
    // The last argument 0 keeps a driver already chosen in the environment. It has to be set
    // before WindowAvailable first starts SDL video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    if (!WindowAvailable(&why))
        NO_GL_CONTEXT_SKIP_OR_FAIL(why);
    // A red bar across the top of the screen and a green sky below.
    auto& cam = SceneObject::Create("camera");
    cam.AddComponent<Camera>().backgroundColor = {0, 1, 0, 1};
    auto& canvasObject = CreateUiObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& bar = CreateUiObject("bar", &canvasObject.GetTransform());
    auto& r = bar.GetTransformAs<RectTransform>();
    // Both anchors lie on the top edge and span its full width. With the pivot also at the top, a
    // size delta of 0, 40 means as wide as the canvas and 40 units down from the top.
    r.SetAnchors({0, 1}, {1, 1});
    r.SetPivot({0.5f, 1});
    r.SetSizeDelta({0, 40});
    bar.AddComponent<Image>().color = {1, 0, 0, 1};

    WindowOptions options;
    // Differs from the 540x960 in the engine settings, so the saved image shows which size the run
    // used.
    options.width = 270;
    options.height = 480;
    options.sizeGiven = true;
    options.screenshot = h.TempDir() / "shot.png";
    // The run ends by itself after this many frames, which the frame count below confirms.
    options.screenshotFrames = 4;
    options.dataDir = h.TempDir();
    ASSERT_EQ(RunWindowed(h.Engine(), options), 0);
    EXPECT_EQ(h.Engine().time.frameCount, 4u);
    EXPECT_FALSE(std::filesystem::exists(h.TempDir() / WindowGeometry::kFileName))
        << "a screenshot run leaves the remembered window alone";

    int w = 0, hgt = 0, n = 0;
    // The final 4 makes stb_image return four bytes per pixel whatever the file holds; n receives
    // the file's own channel count. The buffer belongs to the test until stbi_image_free.
    unsigned char* data = stbi_load(options.screenshot.string().c_str(), &w, &hgt, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 270);
    EXPECT_EQ(hgt, 480);
    // Rows top-down in the file: red at the top, green at the bottom.
    auto at = [&](int x, int y) {
        // Pixel 135, 5 in a 270 wide image starts at byte (5 * 270 + 135) * 4 = 5940. Alpha is
        // left out.
        return glm::ivec3(data[(y * w + x) * 4], data[(y * w + x) * 4 + 1],
                          data[(y * w + x) * 4 + 2]);
    };
    EXPECT_EQ(at(135, 5), glm::ivec3(255, 0, 0));
    EXPECT_EQ(at(135, 470), glm::ivec3(0, 255, 0));
    stbi_image_free(data);
}

TEST(WindowRunner, NoDisplayIsSaidInOneReason) {
    // Forcing SDL's dummy driver: it cannot make GL contexts.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string why;
    // These checks are EXPECT, not ASSERT, so a failure still reaches the code that restores the
    // driver for later tests in this process.
    EXPECT_FALSE(WindowAvailable(&why));
    EXPECT_FALSE(why.empty());
    // Here old is only compared with null, not read. It separates a variable that was unset, which
    // must be removed again, from one that was set but empty.
    if (old) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}

}  // namespace
