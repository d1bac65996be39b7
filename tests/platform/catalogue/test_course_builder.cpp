/*
 * Checks how the course catalogue is put together and handed to the store. The builder asks a
 * course site for the user's course ids, sends them to a lookup service for document addresses,
 * fetches each document and merges it into a template catalogue, which the download manager then
 * takes over and saves. The merge and address rules are tested as plain calls. The other tests
 * step a scene against one loopback server until the store reports that its data is ready. When a
 * stage fails, the expected result is what could still be built, or the local file if there is no
 * template.
 */
#include "engine/data/Prefs.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "platform/catalogue/CourseContentHandler.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace {

using namespace vrs::test;

// A category document: one primary category with sub-categories of module ids.
std::string categoryJson(const std::string& title,
                         const std::vector<std::pair<std::string, std::vector<std::string>>>& subs) {
    // The title doubles as the category id, and the modules carry no assets, because the tests
    // using these documents look only at titles, ids and order.
    nlohmann::ordered_json j = {
        {"title", title}, {"categoryID", title}, {"subCategories", nlohmann::ordered_json::array()}};
    for (auto& [subTitle, ids] : subs) {
        nlohmann::ordered_json modules = nlohmann::ordered_json::array();
        for (auto& id : ids)
            modules.push_back({{"moduleID", id}, {"modTypeString", "CGI"}});
        j["subCategories"].push_back({{"title", subTitle}, {"modules", modules}});
    }
    return j.dump();
}

// "Title: Sub[a b] Sub2[c]; Title2: ..." for comparing whole catalogues at a glance.
std::string shape(const MasterData& d) {
    // Keeps the order of the catalogue, so a comparison also catches misplaced entries. A
    // sub-category without modules prints as "Cranes[]" and thus stays visible.
    std::string out;
    for (auto& p : d.primaryCategories) {
        out += (out.empty() ? "" : "; ") + p->title + ":";
        for (auto& s : p->subCategories) {
            out += " " + s->title + "[";
            for (std::size_t i = 0; i < s->modules.size(); ++i)
                out += (i ? " " : "") + s->modules[i]->moduleID;
            out += "]";
        }
    }
    return out;
}

TEST(CourseContentHandler, MergeCategoryTable) {
    // The template has one sub-category with a module and one without, so a row can show modules
    // joining existing ones and can show that Lifting stays untouched.
    std::string tmpl = R"({"primaryCategories": [
        {"title": "Roads", "subCategories": [{"title": "A", "modules": [{"moduleID": "t1"}]}]},
        {"title": "Lifting", "subCategories": [{"title": "Cranes", "modules": []}]}]})";
    struct Case {
        const char* name;
        std::vector<std::string> docs;
        std::string expected;
    };
    // Primary categories are matched by title, then sub-categories by title within them. One
    // matching sub-category is enough for the unmatched ones to be left out; only when none
    // matches are all of them appended. In the fourth row the first document creates Fire with
    // Exits[f1], the second finds Exits there and adds f2, and Alarms is dropped.
    const Case cases[] = {
        {"matching sub-category takes the modules; the unmatched one is not added",
         {categoryJson("Roads", {{"A", {"a1", "a2"}}, {"B", {"b1"}}})},
         "Roads: A[t1 a1 a2]; Lifting: Cranes[]"},
        {"no sub-category matches: all are appended",
         {categoryJson("Roads", {{"B", {"b1"}}, {"C", {"c1"}}})},
         "Roads: A[t1] B[b1] C[c1]; Lifting: Cranes[]"},
        {"a new title becomes the last primary category",
         {categoryJson("Fire", {{"Exits", {"f1"}}})},
         "Roads: A[t1]; Lifting: Cranes[]; Fire: Exits[f1]"},
        {"a second document with the same new title merges into the first",
         {categoryJson("Fire", {{"Exits", {"f1"}}}),
          categoryJson("Fire", {{"Exits", {"f2"}}, {"Alarms", {"f3"}}})},
         "Roads: A[t1]; Lifting: Cranes[]; Fire: Exits[f1 f2]"},
        {"titles compare exactly",
         {categoryJson("roads", {{"A", {"x"}}})},
         "Roads: A[t1]; Lifting: Cranes[]; roads: A[x]"},
    };
    for (auto& c : cases) {
        // Merging changes the catalogue in place, so each row starts from a newly parsed template.
        auto catalogue = ReadMasterData(tmpl);
        ASSERT_TRUE(catalogue);
        // The order of the documents matters, since a later one can match a category that an
        // earlier one added.
        for (auto& doc : c.docs)
            CourseContentHandler::MergeCategory(*catalogue, ReadPrimaryCategory(doc));
        EXPECT_EQ(shape(*catalogue), c.expected) << c.name;
    }
}

TEST(CourseContentHandler, CleanUrlDropsQuotesAndSurroundingSpace) {
    EXPECT_EQ(CourseContentHandler::CleanUrl("\"http://h/a.json\""), "http://h/a.json");
    EXPECT_EQ(CourseContentHandler::CleanUrl("  http://h/a.json\n"), "http://h/a.json");
    // A quote inside the address becomes a space and is not simply removed. Quotes at the ends
    // also turn into spaces, which the trimming then takes away.
    EXPECT_EQ(CourseContentHandler::CleanUrl("http://h/a\"b.json"), "http://h/a b.json");
    EXPECT_EQ(CourseContentHandler::CleanUrl("\"\""), "");
}

// The course-management site, the lookup service and the content store on one loopback server.
struct CourseServices {
    LoopbackServer server;
    // The request handlers run on the server's threads, so each one that touches the members below
    // holds this lock.
    std::mutex mutex;
    // What the services were asked, in order of arrival: the authorization headers, the ids sent
    // to the lookup and the ids of the documents fetched.
    std::vector<std::string> authorizations, courseNumbers, fetched;
    int coursesStatus = 200;
    std::string coursesBody = R"([{"id": 11, "title": "x"}, {"id": 12}])";
    // Category documents by course id. An id without an entry is answered with 404.
    std::map<std::string, std::string> docs;

    CourseServices() {
        // The 7 in the path is the user id that configure() stores in the preferences. Both have
        // to change together.
        server.server.Get("/site/wp-json/ldlms/v2/users/7/courses",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              std::lock_guard lock(mutex);
                              authorizations.push_back(req.get_header_value("Authorization"));
                              // The configured status is given only to a request asking for 100
                              // entries per page; any other gets 400, so a changed page size makes
                              // the build tests fail.
                              res.status = req.get_param_value("per_page") == "100" ? coursesStatus : 400;
                              res.set_content(coursesBody, "application/json");
                          });
        server.server.Post("/findurls", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // The ids arrive as one repeated parameter, so they are counted first and then read by
            // index.
            auto n = req.get_param_value_count("course_number");
            nlohmann::json courses = nlohmann::json::array();
            for (std::size_t i = 0; i < n; ++i) {
                auto id = req.get_param_value("course_number", i);
                courseNumbers.push_back(id);
                // Quoted, as the lookup service answers.
                courses.push_back({{"content_url", "\"" + server.url("/docs/" + id + ".json") + "\""}});
            }
            res.set_content(nlohmann::json{{"courses", courses}}.dump(), "application/json");
        });
        // The digits in the path are captured and serve as the key into docs, so "/docs/12.json"
        // answers with docs["12"].
        server.server.Get(R"(/docs/(\d+)\.json)",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              std::lock_guard lock(mutex);
                              fetched.push_back(req.matches[1]);
                              auto it = docs.find(req.matches[1]);
                              if (it == docs.end()) {
                                  res.status = 404;
                                  return;
                              }
                              res.set_content(it->second, "application/json");
                          });
        // Serves the template each build starts from. With nothing merged into it, its shape is
        // "Safety: Basics[t1]".
        server.server.Get("/store/AppDataTemplate.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(catalogueJson("template", 4, {{"t1", "CGI", 1, 1, "", {"t1.bundle"}}}),
                            "application/json");
        });
        // Starting comes last, once the routes are in place.
        server.start();
    }
};

struct BuilderRun {
    StoreWorld s;
    // Captures the log of the world above, so it has to be declared after it: members are built in
    // this order and destroyed in reverse.
    engine::LogCapture logs{s.world.log()};

    void configure(const std::string& site, const std::string& lookup, const std::string& contentUrl) {
        auto& settings = engine::Settings::of(s.world);
        settings.set(CourseContentHandler::kCourseSiteKey, site);
        settings.set(CourseContentHandler::kCourseLookupKey, lookup);
        s.setContentUrl(contentUrl);
        auto& prefs = engine::Prefs::of(s.world);
        // The token should turn up in the "Bearer" header of the course request, and the user id
        // in its path.
        prefs.setString("token", "secret-token-123");
        prefs.setInt("userid", 7);
    }
    // Runs the builder in a fresh scene until the store is ready.
    bool run() {
        // The download manager is set up before the builder component exists, because the
        // builder's result ends up in the store.
        DownloadManager::Instance(s.world).DownloadManagerSetup();
        s.scene.createObject("Builder").addComponent<CourseContentHandler>();
        return s.stepUntil([&] { return s.dm().appDataReady; });
    }
};

TEST(CourseContentHandler, BuildsTheCatalogueFromTheUsersCourses) {
    CourseServices services;
    // The template already has Safety with Basics, so c11 joins t1 there and the unmatched "Other"
    // is left out. Fire is new and is added whole.
    services.docs["11"] = categoryJson("Safety", {{"Basics", {"c11"}}, {"Other", {"x"}}});
    services.docs["12"] = categoryJson("Fire", {{"Exits", {"c12"}}});
    BuilderRun r;
    r.configure(services.server.url("/site"), services.server.url(), services.server.url("/store/"));
    ASSERT_TRUE(r.run());

    // One entry means that the course list was requested exactly once.
    EXPECT_EQ(services.authorizations, (std::vector<std::string>{"Bearer secret-token-123"}));
    EXPECT_EQ(services.courseNumbers, (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(services.fetched, (std::vector<std::string>{"11", "12"}));
    EXPECT_TRUE(r.logs.contains("GET successful!"));
    EXPECT_FALSE(r.logs.contains("secret-token-123")); // the token never reaches the log

    auto& dm = r.s.dm();
    ASSERT_TRUE(dm.onlineData);
    // No local file was written beforehand, so the catalogue just built becomes the local one as
    // well.
    EXPECT_EQ(dm.localData, dm.onlineData);
    EXPECT_EQ(shape(*dm.localData), "Safety: Basics[t1 c11]; Fire: Exits[c12]");
    // A missing file is read as empty text, which gives no record, so the assertion below reports
    // it instead of an empty optional being dereferenced.
    auto saved = ReadMasterData(engine::readFile(r.s.data("AppData.json")).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_EQ(shape(*saved), shape(*dm.localData));
}

TEST(CourseContentHandler, TheStoreKeepsTheUsersAcceptanceAndLanguageAcrossABuild) {
    CourseServices services;
    BuilderRun r;
    // With neither course service set, only the template is used, so what survives can only come
    // from the local file written next.
    r.configure("", "", services.server.url("/store/"));
    // The template is stamped 4 with disclaimer 1: an earlier run accepted it and chose a language.
    writeText(r.s.data("AppData.json"), catalogueJson("template", 4, {}, 1, true, "fetched text", "Deutsch"));
    ASSERT_TRUE(r.run());
    auto& local = *r.s.dm().localData;
    EXPECT_TRUE(local.disclaimer.userAccepted);
    EXPECT_EQ(local.disclaimer.bodyText, "fetched text");
    EXPECT_EQ(local.languages.currentLanguage, "Deutsch");
    // Reads the file again, because the acceptance has to outlast the program and not just be
    // right in memory.
    auto saved = ReadMasterData(engine::readFile(r.s.data("AppData.json")).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->disclaimer.userAccepted);
}

TEST(CourseContentHandler, WithoutUsableCourseServicesTheTemplateAloneIsUsed) {
    struct Case {
        const char* name;
        // An "up" flag matters only when its service is also set: a service that is set but down
        // gets an address where nothing listens.
        bool siteSet, siteUp, lookupSet, lookupUp;
        int coursesStatus;
        std::string coursesBody;
        // Text that has to appear in the log, so that each row proves its own cause and not just
        // the shared fallback.
        const char* logged;
    };
    const Case cases[] = {
        {"no services configured", false, true, false, true, 200, "", "Course services are not configured"},
        {"site unreachable", true, false, true, true, 200, "", "The user's courses could not be listed"},
        {"site refuses the token", true, true, true, true, 401, R"({"code": "rest_forbidden"})",
         "HTTP status 401"},
        {"answer is not a list", true, true, true, true, 200, R"({"code": "odd"})", "not a list of courses"},
        {"no courses", true, true, true, true, 200, "[]", "The user has no courses"},
        {"lookup not configured", true, true, false, true, 200, R"([{"id": 11}])",
         "The course-content lookup is not configured"},
        {"lookup unreachable", true, true, true, false, 200, R"([{"id": 11}])",
         "The course-content lookup could not be reached"},
    };
    for (auto& c : cases) {
        CourseServices services;
        services.coursesStatus = c.coursesStatus;
        // A row without a body keeps the default list of two courses.
        if (!c.coursesBody.empty()) services.coursesBody = c.coursesBody;
        // This document could be fetched and would add "Fire: Exits[c11]". Its absence from the
        // expected shape shows that the build fell back to the template.
        services.docs["11"] = categoryJson("Fire", {{"Exits", {"c11"}}});
        std::string dead = "http://127.0.0.1:" + std::to_string(closedPort());
        BuilderRun r;
        r.configure(c.siteSet ? (c.siteUp ? services.server.url("/site") : dead) : "",
                    c.lookupSet ? (c.lookupUp ? services.server.url() : dead) : "",
                    services.server.url("/store/"));
        // Even with a failed service the store must become ready; otherwise the program would wait
        // for its data without end.
        ASSERT_TRUE(r.run()) << c.name;
        EXPECT_TRUE(r.logs.contains(c.logged)) << c.name;
        EXPECT_TRUE(r.logs.contains("building the catalogue from the template alone")) << c.name;
        ASSERT_TRUE(r.s.dm().localData) << c.name;
        EXPECT_EQ(shape(*r.s.dm().localData), "Safety: Basics[t1]") << c.name;
        EXPECT_TRUE(engine::fileExists(r.s.data("AppData.json"))) << c.name;
    }
}

TEST(CourseContentHandler, UnusableCategoryDocumentsAreSkipped) {
    CourseServices services;
    // Three courses, two of them unusable in different ways: 11 answers with broken JSON and 12
    // has no document at all. 13 comes last, so its presence in the result proves that the loop
    // carries on after both failures.
    services.coursesBody = R"([{"id": 11}, {"id": 12}, {"id": 13}])";
    services.docs["11"] = "{broken";
    services.docs["13"] = categoryJson("Fire", {{"Exits", {"c13"}}});
    BuilderRun r;
    r.configure(services.server.url("/site"), services.server.url(), services.server.url("/store/"));
    ASSERT_TRUE(r.run());
    EXPECT_EQ(shape(*r.s.dm().localData), "Safety: Basics[t1]; Fire: Exits[c13]");
    EXPECT_TRUE(r.logs.contains("Error: ")); // 12 is missing: the fetch logs it
}

TEST(CourseContentHandler, WithoutATemplateTheStoreGoesOnWithItsLocalFile) {
    BuilderRun r;
    // A port where nothing listens makes the template request fail at once, with no need for a
    // server.
    r.configure("", "", "http://127.0.0.1:" + std::to_string(closedPort()) + "/store/");
    writeText(r.s.data("AppData.json"), catalogueJson("earlier", 3));
    ASSERT_TRUE(r.run());
    EXPECT_TRUE(r.logs.contains("could not be fetched"));
    // Nothing was built, so the online side stays empty and the local catalogue is the earlier
    // file.
    EXPECT_FALSE(r.s.dm().onlineData);
    ASSERT_TRUE(r.s.dm().localData);
    EXPECT_EQ(r.s.dm().localData->clientID, "earlier");
}

TEST(CourseContentHandler, LocalFileAddressesFromTheLookupAreRefused) {
    CourseServices services;
    BuilderRun r;
    // The content is a valid category document. If the file were read, "Leak: S[x]" would appear
    // in the shape checked at the end.
    writeText(r.s.store("secret.json"), categoryJson("Leak", {{"S", {"x"}}}));
    r.configure("", "", services.server.url("/store/"));
    DownloadManager::Instance(r.s.world).DownloadManagerSetup();
    auto& handler = r.s.scene.createObject("Builder").addComponent<CourseContentHandler>();
    // As if the lookup had answered with a local file's address.
    handler.URLs = {"\"file://" + r.s.store("secret.json").string() + "\""};
    ASSERT_TRUE(r.s.stepUntil([&] { return r.s.dm().appDataReady; }));
    EXPECT_TRUE(r.logs.contains("Category address rejected"));
    // A refused address costs only that document; the template is still used.
    EXPECT_EQ(shape(*r.s.dm().localData), "Safety: Basics[t1]");
}

} // namespace
