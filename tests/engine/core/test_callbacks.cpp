/*
 * Exercises CallbackList by letting callbacks append to a vector or raise a counter, then
 * comparing the result with the expected order. The cases cover removal by token or by object and
 * method, changes made while the list is running, one-shot calls, owners that die, and a list that
 * invokes itself.
 */
#include "support/CoreFixtures.h"

#include "engine/base/CallbackList.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(CallbackList, RunsInOrderAndRemovesByTokenAndByIdentity) {
    struct Listener {
        std::vector<int>* out;
        void on(int v) { out->push_back(v * 10); }
    };
    std::vector<int> out;
    Listener l{&out};
    CallbackList<int> list;
    auto a = list.add([&](int v) { out.push_back(v); });
    list.add(&l, &Listener::on);
    list.add([&](int v) { out.push_back(v + 1); });
    list.invoke(1);
    // With 1 the three entries give 1, 1 * 10 = 10 and 1 + 1 = 2, in the order they were added.
    EXPECT_EQ(out, (std::vector<int>{1, 10, 2}));
    EXPECT_TRUE(list.remove(a));
    EXPECT_TRUE(list.remove(&l, &Listener::on));
    EXPECT_FALSE(list.remove(&l, &Listener::on));
    out.clear();
    list.invoke(5);
    EXPECT_EQ(out, std::vector<int>{6});
}

TEST(CallbackList, ChangesDuringACall) {
    CallbackList<> list;
    std::vector<std::string> out;
    // Declared ahead of the first callback, which captures it by reference and so sees the token
    // assigned further down.
    CallbackToken second = 0;
    list.add([&] {
        out.push_back("first");
        list.remove(second);                       // not yet run: skipped in this call
        list.add([&] { out.push_back("added"); }); // waits for the next call
    });
    second = list.add([&] { out.push_back("second"); });
    CallbackToken selfRemoving = 0;
    selfRemoving = list.add([&] {
        out.push_back("self");
        list.remove(selfRemoving); // removing itself while running is safe
    });
    list.invoke();
    EXPECT_EQ(out, (std::vector<std::string>{"first", "self"}));
    out.clear();
    list.invoke();
    // The first callback adds another entry on this call too, but that one waits again, so "added"
    // appears once.
    EXPECT_EQ(out, (std::vector<std::string>{"first", "added"}));
}

TEST(CallbackList, InvokeOnceEmptiesTheListIncludingWhatItsCallbacksAdded) {
    CallbackList<> list;
    int runs = 0, lateRuns = 0;
    list.add([&] {
        ++runs;
        list.add([&] { ++lateRuns; });
    });
    // The entry added during this call is dropped without ever running, which is why lateRuns
    // stays 0.
    list.invokeOnce();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(list.empty());
    list.invokeOnce();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(lateRuns, 0);
}

TEST(CallbackList, OwnerBoundEntriesDropOutWhenTheOwnerDies) {
    World w;
    Scene& s = w.createScene("S");
    auto& owner = s.createObject("Owner").addComponent<vrs::test::Plain>();
    struct Member : Component {
        int hits = 0;
        void hit() { ++hits; }
    };
    auto& member = s.createObject("M").addComponent<Member>();
    CallbackList<> list;
    int hits = 0;
    list.add(owner, [&] { ++hits; });
    // No owner is passed here: the Component whose method is called serves as the owner.
    list.add(&member, &Member::hit);
    list.invoke();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(member.hits, 1);
    w.destroy(owner.sceneObject());
    w.destroy(member.sceneObject());
    // destroy only marks the objects; they die at the end of this step. After it, member must not
    // be touched, so only the local counter is read.
    w.step();
    list.invoke();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(list.size(), 0u);
}

TEST(CallbackList, NestedInvokeOfTheSameList) {
    CallbackList<int> list;
    std::vector<int> out;
    list.add([&](int depth) {
        out.push_back(depth);
        if (depth == 0) list.invoke(1);
    });
    list.add([&](int depth) { out.push_back(100 + depth); });
    list.invoke(0);
    // The outer call logs 0, the nested call runs the whole list with 1 and logs 1 and 101, then
    // the outer call goes on with 100.
    EXPECT_EQ(out, (std::vector<int>{0, 1, 101, 100}));
}

} // namespace
