// The library's image loader on a loopback content store: cached pictures are used without a request,
// missing ones fetched once into "icons/", and a failed fetch (an error answer, an unsafe name, a file
// that does not decode) leaves the image as it was with the detail image transparent.
#include "tests/library/controllers/LibraryFixture.h"

#include "engine/io/Files.h"
#include "engine/render/Texture2D.h"
#include "support/TestServer.h"

#include <filesystem>

using namespace libtest;

namespace {

// A flat picture that differs from the others in size alone; tests compare widths and heights to
// see which one was loaded.
std::string png(int w, int h) {
    return engine::Texture2D(w, h, engine::Color{0.2f, 0.4f, 0.6f, 1.0f}).encodeToPNG();
}

class LibraryImages : public ::testing::Test {
protected:
    // Declared before the library's world, so it is destroyed after it and can still answer while
    // the world shuts down.
    testsupport::TestServer server;
    vrs::test::FreshDir storeDir;
    LibraryWorld lw;
    LibraryController* lib = nullptr;
    engine::Image* target = nullptr;
    std::shared_ptr<engine::Sprite> before;

    void SetUp() override {
        vrs::test::writeText(storeDir / "AppDataTemplate.json", "{}");
        server.serveFolder(storeDir);
        // Set between construction and open(), because the root menu asks for category icons as it
        // opens. Requests may therefore have been made before a test begins.
        engine::Settings::of(lw.w()).set("ContentUrl", server.url("/files/"));
        lib = &lw.open(catalogue({{1}, {1}}));
        lw.settle();
        target = &lw.at("Canvas/Primary/Position").addComponent<engine::Image>();
        // A sprite known by its pointer, so "left as it was" can be checked by identity.
        before = std::make_shared<engine::Sprite>();
        target->sprite = before;
    }
    std::filesystem::path cached(const std::string& name) { return lw.dir / "data" / "icons" / name; }
    void store(const std::string& name, const std::string& bytes) {
        vrs::test::writeText(storeDir / "icons" / name, bytes);
    }
    int gets(const std::string& name) {
        int n = 0;
        // Counts GETs alone, so a probe with another method does not look like a download.
        for (auto& r : server.seen("/files/icons/" + name))
            n += r.method == "GET";
        return n;
    }
    float detailAlpha() { return lw.at("Canvas/Modules/Detail").getComponent<engine::Image>()->color.w; }
    void load(const std::string& name) {
        lib->startRoutine(lib->SetImage(target, name));
        lw.settle(100);
    }
};

TEST_F(LibraryImages, ACachedPictureIsShownWithoutARequest) {
    vrs::test::writeText(cached("a.png"), png(4, 2));
    // Counted relative to this point, over all paths and methods, since opening the menu may have
    // made requests of its own.
    const std::size_t requests = server.seen().size();
    load("a.png");
    EXPECT_EQ(server.seen().size(), requests); // no probe either
    // ASSERT, because the placeholder sprite was given no texture that the next lines could read.
    ASSERT_NE(target->sprite, before);
    EXPECT_EQ(target->sprite->texture->width(), 4);
    EXPECT_EQ(target->sprite->pivot, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(detailAlpha(), 1.0f);
}

TEST_F(LibraryImages, AMissingPictureIsFetchedOnceAndCached) {
    store("b.png", png(8, 8));
    load("b.png");
    EXPECT_EQ(gets("b.png"), 1);
    EXPECT_EQ(engine::readFile(cached("b.png")), png(8, 8));
    ASSERT_NE(target->sprite, before);
    EXPECT_EQ(target->sprite->texture->height(), 8);
    EXPECT_EQ(target->sprite->pivot, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(target->sprite->rect.width, 8.0f);
    EXPECT_EQ(detailAlpha(), 1.0f);
    load("b.png");
    EXPECT_EQ(gets("b.png"), 1);
}

TEST_F(LibraryImages, AFailedFetchLeavesTheImageAndHidesTheDetailImage) {
    struct Case {
        const char* name;
        std::string file;
        std::string stored; // empty: not in the store
        int wantGets;
    };
    // The two names with a path in them expect 0 GETs: they are refused before a request, whereas
    // the others fail on the answer.
    const std::vector<Case> cases = {
        {"not in the store (404)", "missing.png", "", 1},
        {"unsafe name", "../escape.png", "", 0},
        {"a folder in the name", "sub/x.png", "", 0},
        {"does not decode", "bad.png", "not a picture", 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.stored.empty()) store(c.file, c.stored);
        // Put back to opaque, since the case before left it at 0 and the check would pass on its
        // own.
        lw.at("Canvas/Modules/Detail").getComponent<engine::Image>()->color.w = 1.0f;
        load(c.file);
        EXPECT_EQ(target->sprite, before);
        EXPECT_EQ(detailAlpha(), 0.0f);
        EXPECT_EQ(gets(c.file), c.wantGets);
        EXPECT_FALSE(engine::fileExists(cached(c.file))) << "a failed picture is not kept";
    }
    // The unsafe name would lead from icons/ up to data/escape.png. This path is spelled out
    // without "..", so the check does not depend on an icons folder being there to climb out of.
    EXPECT_FALSE(engine::fileExists(lw.dir / "data" / "escape.png"));
}

TEST_F(LibraryImages, ACachedFileThatDoesNotDecodeIsFetchedAgain) {
    // A cached file counts just when it decodes; otherwise it is fetched and overwritten.
    vrs::test::writeText(cached("c.png"), "truncated");
    store("c.png", png(3, 3));
    load("c.png");
    EXPECT_EQ(gets("c.png"), 1);
    ASSERT_NE(target->sprite, before);
    EXPECT_EQ(target->sprite->texture->width(), 3);
    EXPECT_EQ(engine::readFile(cached("c.png")), png(3, 3));
}

TEST_F(LibraryImages, TheRootMenuPutsEachCategorysIconOnItsButton) {
    // The catalogue names no pictures; the library asks for the category id followed by
    // "Icon.png". Widths 5 and 6 match 5 + i in the loop, so swapped icons would be noticed.
    store("c1Icon.png", png(5, 5));
    store("c2Icon.png", png(6, 6));
    // A second world, because the one from SetUp opened its menu before these pictures were in the
    // store.
    LibraryWorld again;
    engine::Settings::of(again.w()).set("ContentUrl", server.url("/files/"));
    again.open(catalogue({{1}, {1}}));
    again.settle(100);
    auto& holder = again.at(kPrimaryHolder);
    ASSERT_EQ(holder.childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* icon = holder.child(i)->find("Icon")->getComponent<engine::Image>();
        ASSERT_NE(icon->sprite, nullptr) << i;
        EXPECT_EQ(icon->sprite->texture->width(), 5 + i);
    }
    EXPECT_TRUE(engine::fileExists(again.dir / "data" / "icons" / "c2Icon.png"));
}

} // namespace
