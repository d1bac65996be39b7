/*
 * Builds the user's catalogue in a chain of routines, each started by the one before: list the
 * courses, look up their document addresses, then fetch and merge the documents into the template.
 * The first two wait for their requests across frames, while the build fetches with blocking
 * calls. Early exits of the first two go through templateAlone, which jumps to the build with URLs
 * as it stands. The build ends by starting DataManager's initialisation, whether or not the
 * template could be read.
 */
#include "platform/catalogue/CourseContentHandler.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/data/JsonRecord.h"
#include "engine/data/Prefs.h"
#include "engine/data/Settings.h"
#include "engine/net/NetService.h"
#include "platform/catalogue/DataManager.h"
#include "platform/content_store/ContentStore.h"

#include <algorithm>
#include <cctype>

namespace {

// Lets callers append a path that starts with a slash: "host//" becomes "host". A setting made of
// slashes alone ends up empty and so counts as not configured.
std::string trimSlash(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// Why a course-service reply can't be used: a transport failure or an HTTP error status.
std::string failureOf(const engine::HttpResponse& r) {
    if (r.error == engine::HttpError::HttpStatus) return "HTTP status " + std::to_string(r.status);
    return std::string(engine::httpErrorName(r.error)) + ": " + r.errorMessage;
}

} // namespace

// The template address is settled before any routine runs, from three sources in order: the value
// already in the field, the setting, then the content store's default. The token must be read
// before GetUserCourses, which puts it in its request header.
void CourseContentHandler::start() {
    auto& prefs = engine::Prefs::of(world());
    token = prefs.getString("token");
    if (AppDataTemplateUrl.empty())
        AppDataTemplateUrl = engine::Settings::of(world()).getString(kTemplateKey);
    if (AppDataTemplateUrl.empty())
        AppDataTemplateUrl = DataManager::Instance(world()).ContentUrl() + "AppDataTemplate.json";
    startRoutine(GetUserCourses());
}

// Overwrites the time-out and transfer limits, so values a caller sets for them are lost. The
// routines wait on the returned handle and then read the response from it.
std::shared_ptr<engine::PendingRequest> CourseContentHandler::startRequest(engine::HttpRequest request) {
    request.timeoutMs = static_cast<long>(ContentStore::requestTimeout(world()).count());
    ContentStore::applyTransferLimits(world(), request);
    return engine::http(world()).start(std::move(request));
}

// Only starts the build. The calling routine must return straight after, or it would go on and
// start a second one.
void CourseContentHandler::templateAlone(const std::string& why) {
    world().log().warning(why + "; building the catalogue from the template alone");
    startRoutine(BuildAppData());
}

engine::Routine CourseContentHandler::GetUserCourses() {
    auto site = trimSlash(engine::Settings::of(world()).getString(kCourseSiteKey));
    if (site.empty()) {
        templateAlone("Course services are not configured");
        co_return;
    }
    int userId = engine::Prefs::of(world()).getInt("userid", 0);
    engine::HttpRequest request;
    request.url = site + "/wp-json/ldlms/v2/users/" + std::to_string(userId) + "/courses?per_page=100";
    request.headers.emplace_back("Authorization", "Bearer " + token);
    auto pending = startRequest(std::move(request));
    co_await engine::finished(pending);
    // A reference into the request object; `pending` stays in the coroutine frame and keeps it
    // valid until the routine ends.
    const auto& response = pending->response();
    if (!response.ok()) {
        world().log().warning("User courses: " + failureOf(response));
        templateAlone("The user's courses could not be listed");
        co_return;
    }
    // A reply of the wrong shape becomes an empty id list here, and GetCourseURLS then falls back
    // to the template.
    auto ids = ParseUserCourses(response.body);
    if (!ids) world().log().warning("User courses: the answer is not a list of courses");
    startRoutine(GetCourseURLS(ids.value_or(std::vector<int>{})));
}

// Takes ids by value because the routine outlives the caller's temporary: the coroutine frame
// needs its own copy across the wait.
engine::Routine CourseContentHandler::GetCourseURLS(std::vector<int> ids) {
    auto lookup = trimSlash(engine::Settings::of(world()).getString(kCourseLookupKey));
    if (lookup.empty()) {
        templateAlone("The course-content lookup is not configured");
        co_return;
    }
    if (ids.empty()) {
        templateAlone("The user has no courses");
        co_return;
    }
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = lookup + "/findurls";
    engine::FormBody form;
    // The same field name is repeated for each course: ids 7 and 9 send course_number=7 and
    // course_number=9.
    for (int id : ids)
        form.fields.emplace_back("course_number", std::to_string(id));
    request.body = std::move(form);
    auto pending = startRequest(std::move(request));
    co_await engine::finished(pending);
    const auto& response = pending->response();
    if (!response.ok()) {
        world().log().warning("Course addresses: " + failureOf(response));
        templateAlone("The course-content lookup could not be reached");
        co_return;
    }
    world().log().info("GET successful!");
    world().log().info(response.body);
    // Appends to what URLs already holds rather than replacing it. A reply without a list is only
    // logged, and the build still runs.
    if (auto found = ParseCourseUrls(response.body))
        URLs.insert(URLs.end(), found->begin(), found->end());
    else
        world().log().warning("Course addresses: the answer has no list of courses");
    startRoutine(BuildAppData());
}

// Keeps "not a list" apart from "an empty list": [{"id": 7}, {"id": "8"}, 3] gives {7}, [] gives
// an empty vector, and {} gives nullopt.
std::optional<std::vector<int>> CourseContentHandler::ParseUserCourses(std::string_view body) {
    engine::Json list;
    if (!engine::parseJson(body, list) || !list.is_array()) return std::nullopt;
    std::vector<int> ids;
    for (auto& course : list)
        if (course.is_object() && course.contains("id") && course["id"].is_number_integer())
            ids.push_back(course["id"].get<int>());
    return ids;
}

std::optional<std::vector<std::string>> CourseContentHandler::ParseCourseUrls(std::string_view body) {
    engine::Json answer;
    if (!engine::parseJson(body, answer) || !answer.is_object() || !answer.contains("courses") ||
        !answer["courses"].is_array())
        return std::nullopt;
    // Order and duplicates are kept, since BuildAppData merges the documents in this order.
    std::vector<std::string> urls;
    for (auto& course : answer["courses"])
        if (course.is_object() && course.contains("content_url") && course["content_url"].is_string())
            urls.push_back(course["content_url"].get<std::string>());
    return urls;
}

std::string CourseContentHandler::CleanUrl(const std::string& url) {
    std::string out = url;
    std::replace(out.begin(), out.end(), '"', ' ');
    // Takes unsigned char because std::isspace is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    out.erase(out.begin(), std::find_if(out.begin(), out.end(), notSpace));
    // base() points just past the last character that is not a space, so only the tail goes. A
    // text of blanks alone is already empty here and the erase does nothing.
    out.erase(std::find_if(out.rbegin(), out.rend(), notSpace).base(), out.end());
    return out;
}

// Matches by title at both levels. If the catalogue has "A" with "S1" [m1] and the document has
// "A" with "S1" [m2], then "S1" ends as [m1, m2]. The document's sub-categories are appended as a
// whole only when none of their titles matched. Null entries on either side are skipped in the
// matching.
void CourseContentHandler::MergeCategory(MasterData& catalogue, const PrimaryCategoryPtr& category) {
    if (!category) return;
    bool matched = false;
    for (auto& primary : catalogue.primaryCategories) {
        if (!primary || primary->title != category->title) continue;
        bool anySub = false;
        for (auto& sub : primary->subCategories) {
            if (!sub) continue;
            for (auto& other : category->subCategories) {
                if (!other || other->title != sub->title) continue;
                sub->modules.insert(sub->modules.end(), other->modules.begin(), other->modules.end());
                anySub = true;
            }
        }
        if (!anySub)
            primary->subCategories.insert(primary->subCategories.end(), category->subCategories.begin(),
                                          category->subCategories.end());
        matched = true;
    }
    // The category object itself goes in, so a later document with the same title merges into it.
    if (!matched) catalogue.primaryCategories.push_back(category);
}

engine::Routine CourseContentHandler::BuildAppData() {
    auto& log = world().log();
    auto& store = DataManager::Instance(world());
    auto text = ContentStore::GetFileText(world(), AppDataTemplateUrl);
    std::string error, warnings;
    // Null for two reasons, told apart below by `text`: nothing was fetched, or the text could not
    // be read and `error` says why.
    auto built = text ? ReadMasterData(*text, &error, &warnings) : nullptr;
    if (!built) {
        // Without a template there is nothing to build; the store goes on with its local file.
        log.error("The catalogue template " + AppDataTemplateUrl + " could not be " +
                  (text ? "read: " + error : std::string("fetched")));
        startRoutine(store.InitializeMasterData());
        co_await engine::nextFrame();
        co_return;
    }
    if (!warnings.empty()) log.warning("The catalogue template: " + warnings);
    templateAppData = built;
    log.info(std::to_string(templateAppData->dataVersion));

    for (auto& raw : URLs) {
        auto url = CleanUrl(raw);
        // The lookup is outside input: only web addresses, never local files.
        if (!url.starts_with("http://") && !url.starts_with("https://")) {
            log.error("Category address rejected: " + url);
            continue;
        }
        // Blocks until the reply or the request time-out, so the documents are fetched one after
        // another in the order of URLs.
        auto doc = ContentStore::GetFileText(world(), url);
        // GetFileText has already logged the reason; one failed document does not stop the others.
        if (!doc) continue;
        auto category = ReadPrimaryCategory(*doc, &error);
        if (!category) {
            log.error("Category document " + url + " could not be read: " + error);
            continue;
        }
        MergeCategory(*templateAppData, category);
    }

    engine::Json compact;
    engine::recordToJson(*templateAppData, compact);
    // The replace handler matters: dump throws on invalid UTF-8 by default, and the text comes
    // from fetched documents.
    log.info(compact.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
    // Saved by the store after its merge, so the user's disclaimer acceptance and language survive.
    store.setOnlineData(templateAppData);
    // Must follow setOnlineData, because the routine merges whatever onlineData holds when it gets
    // there.
    startRoutine(store.InitializeMasterData());
    co_await engine::nextFrame();
}

void CourseContentHandler::describe(engine::TypeBuilder<CourseContentHandler>& t) {
    t.field("URLs", &CourseContentHandler::URLs)
        .field("AppDataTemplateUrl", &CourseContentHandler::AppDataTemplateUrl);
}
