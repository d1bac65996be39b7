#pragma once
// Builds the catalogue for the signed-in user at start-up: the user's courses from the
// course-management site, the addresses of their category documents from the lookup service, and
// those documents merged into the catalogue template. The result goes to the app data store, whose
// initialisation this component then starts. Without the course services (not configured, not
// reachable, or refusing) the template alone is used, so start-up always gets a catalogue.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/net/Http.h"
#include "platform/catalogue/CatalogueRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

class CourseContentHandler : public engine::Component {
public:
    // Settings keys of the service base addresses and the template address.
    static constexpr const char* kCourseSiteKey = "courseSiteUrl";
    static constexpr const char* kCourseLookupKey = "courseLookupUrl";
    static constexpr const char* kTemplateKey = "AppDataTemplateUrl";

    std::string token;
    std::vector<std::string> URLs;
    std::string AppDataTemplateUrl; // empty setting: ContentUrl + "AppDataTemplate.json"
    MasterDataPtr templateAppData = std::make_shared<MasterData>();

    engine::Routine GetUserCourses();
    engine::Routine GetCourseURLS(std::vector<int> ids);
    engine::Routine BuildAppData();

    // Merges one category document into the catalogue (step by step as the lookup lists them).
    static void MergeCategory(MasterData& catalogue, const PrimaryCategoryPtr& category);
    // The course services' replies: the user's course ids (a list of objects with an integer "id"),
    // and the category documents' addresses ({"courses": [{"content_url": ...}]}). Nothing when the
    // reply is not of that shape; entries of another shape are skipped.
    static std::optional<std::vector<int>> ParseUserCourses(std::string_view body);
    static std::optional<std::vector<std::string>> ParseCourseUrls(std::string_view body);
    // Double quotes become blanks, then surrounding white space goes.
    static std::string CleanUrl(const std::string& url);

    static void describe(engine::TypeBuilder<CourseContentHandler>& t);

protected:
    void start() override;

private:
    // Goes on to the build with no category documents, saying why.
    void templateAlone(const std::string& why);
    // A course-service request with the request time-out.
    std::shared_ptr<engine::PendingRequest> startRequest(engine::HttpRequest request);
};
