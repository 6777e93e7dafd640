// Lifecycle order of components across scene loads, activation, creation and destruction.

#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> calls;

// Records every hook as "<tag>:<hook>".
class Recorder : public Component {
public:
    std::string tag;
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}
    void EarlySetUp() override { calls.push_back(tag + ":early"); }
    void SetUp() override { calls.push_back(tag + ":setup"); }
    void OnEnable() override { calls.push_back(tag + ":enable"); }
    void OnDisable() override { calls.push_back(tag + ":disable"); }
    void FixedStep() override { calls.push_back(tag + ":fixed"); }
    void FrameUpdate() override { calls.push_back(tag + ":update"); }
    void OnDestroy() override { calls.push_back(tag + ":destroy"); }
};

std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& c : calls) {
        if (c.size() > hook.size() && c.compare(c.size() - hook.size(), hook.size(), hook) == 0) out.push_back(c);
    }
    return out;
}

size_t IndexOf(const std::string& call) {
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == call) return i;
    }
    return SIZE_MAX;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    testing_support::EngineHarness h;
};

TEST_F(LifecycleTest, SceneLoadRunsEveryEarlySetUpBeforeAnySetUp) {
    h.Engine().scenes.Register("Scene", 0, [] {
        auto& a = SceneObject::Create("a");
        a.AddComponent<Recorder>("a");
        auto& b = SceneObject::Create("b");
        b.AddComponent<Recorder>("b");
        auto& hidden = SceneObject::Create("hidden", &a.GetTransform());
        hidden.AddComponent<Recorder>("hidden");
        hidden.SetActive(false);
        auto& c = SceneObject::Create("c", &b.GetTransform());
        c.AddComponent<Recorder>("c");
    });
    h.Engine().scenes.LoadSceneImmediately("Scene");
    h.RunFrames(1);
    EXPECT_EQ(Only(":early"), (std::vector<std::string>{"a:early", "b:early", "c:early"}));
    size_t lastEarly = IndexOf("c:early");
    for (const char* s : {"a:setup", "b:setup", "c:setup"}) EXPECT_GT(IndexOf(s), lastEarly) << s;
    EXPECT_EQ(IndexOf("hidden:early"), SIZE_MAX);

    calls.clear();
    h.Engine().Find("a")->FindChild("hidden")->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"hidden:early", "hidden:enable"}));
    calls.clear();
    h.RunFrames(1);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "hidden:setup");
}

}  // namespace
