/*
 * Runs a web request and a background task through a World and checks that both results arrive
 * while the test steps it. A coroutine on a component starts the request, awaits it and copies the
 * response into fields; the test loops step until a result shows or 500 steps have passed.
 */
#include "support/CoreFixtures.h"
#include "support/TestServer.h"

#include "engine/net/NetService.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Fetcher : public Component {
public:
    std::string url;
    std::string body;
    int status = 0;
    // Stays negative until the routine ends. It is written last, so status and body are already
    // set when the loop sees it change.
    std::int64_t doneFrame = -1;
    static Routine fetch(Fetcher* self) {
        HttpRequest req;
        req.url = self->url;
        auto pending = http(self->world()).start(req);
        co_await finished(pending);
        self->status = pending->response().status;
        self->body = pending->response().body;
        self->doneFrame = self->world().time().frameCount();
    }
};

TEST(NetService, ARoutineAwaitsARequestAndTheResultArrivesOnTheFrameLoop) {
    testsupport::TestServer server;
    server.addBytes("hello.txt", "hello world");
    World w;
    auto& f = w.createScene("S").createObject("F").addComponent<Fetcher>();
    f.url = server.url("/mem/hello.txt");
    f.startRoutine(Fetcher::fetch(&f));
    for (int i = 0; i < 500 && f.doneFrame < 0; ++i)
        w.step();
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.body, "hello world");
}

TEST(NetService, ATaskResultReachesTheFrameLoop) {
    World w;
    int got = 0;
    tasks(w).submit([](const CancelToken&) { return 41 + 1; }, [&](int v) { got = v; });
    for (int i = 0; i < 500 && got == 0; ++i)
        w.step();
    EXPECT_EQ(got, 42);
}

} // namespace
