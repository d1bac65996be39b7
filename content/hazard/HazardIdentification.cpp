/*
 * Waits for the video to end, then lets the trainee find hazards one at a time. start links each
 * record's volume to OnInteracted, which passes the record to its owner's ShowHazard; that shows
 * the name and picture, marks the record and schedules ResetToBlank, which opens the way for the
 * next one and fires m_OnAllHazardsIdentified when none remain. m_IsRunning stops the watch on the
 * video, and m_IsHazardActive holds off a second hazard while one is shown.
 */
#include "content/hazard/HazardIdentification.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

#include <algorithm>

namespace {
constexpr float kDisplayDistance = 5.0f;
constexpr float kDisplaySeconds = 3.0f;
} // namespace

void Hazard::SetParentIdentification(HazardIdentification* hazardIdentification) {
    m_ParentIdentification = hazardIdentification;
    HazardVolume* volume = m_TriggerVolume.get();
    // A record without a volume gets no callback, yet it still counts as remaining.
    if (!volume || !hazardIdentification) return;
    // Bound to the owner, whose list holds this record: the entry goes when the owner goes.
    volume->m_OnInteracted.add(*hazardIdentification, [this] { OnInteracted(); });
}

void Hazard::OnInteracted() {
    HazardIdentification* owner = m_ParentIdentification.get();
    if (!owner) return;
    owner->world().log().info("On Interacted!");
    owner->ShowHazard(*this);
}

void Hazard::describe(engine::TypeBuilder<Hazard>& t) {
    t.field("m_Name", &Hazard::m_Name);
    t.field("m_Image", &Hazard::m_Image);
    t.field("m_TriggerVolume", &Hazard::m_TriggerVolume);
    t.field("m_IsIdentified", &Hazard::m_IsIdentified);
    t.field("m_ParentIdentification", &Hazard::m_ParentIdentification);
}

void HazardIdentification::start() {
    // Each callback holds the address of a record inside m_Hazards, so the list must not grow,
    // shrink or be reordered after this loop.
    for (Hazard& hazard : m_Hazards)
        hazard.SetParentIdentification(this);
    if (engine::VideoPlayer* player = m_VideoPlayer.get()) {
        // Seen as it happens, whichever of this and the scenario driver looks first, and even when
        // the last picture is skipped.
        player->loopPointReached.add(*this, [this](engine::VideoPlayer&) { endSeen_ = true; });
        player->frameReady.add(*this, [this](engine::VideoPlayer& p, std::int64_t index) {
            if (p.frameCount() > 0 && index >= p.frameCount() - 1) endSeen_ = true;
        });
    }
}

void HazardIdentification::update() {
    if (m_IsRunning) return;
    engine::VideoPlayer* player = m_VideoPlayer.get();
    if (!player) return;
    const std::int64_t count = player->frameCount();
    // Frames count from 0, so a video of 300 frames ends at 299. The test of count is needed, as
    // with a count of 0 even frame 0 would pass for the end.
    const bool ended = count > 0 && (player->frame() >= count - 1 || endSeen_);
    endSeen_ = false;
    if (ended) StartHazardIdentification();
}

void HazardIdentification::onDestroy() {
    // The material is shared: it must not keep the still.
    if (m_InnerScreenMat) m_InnerScreenMat->setMainTexture(m_BlankImage);
}

void HazardIdentification::StartHazardIdentification() {
    world().log().info("Starting Hazard Identification");
    // From here on update returns at once, so the end of the video cannot start the game a second
    // time.
    m_IsRunning = true;
    if (m_InnerScreenMat) m_InnerScreenMat->setMainTexture(m_EndingFrame);
    writeRemaining();
    if (m_HazardsContainier) m_HazardsContainier->setActive(true);
    engine::SceneObject* label = m_HazardsRemainingText ? &m_HazardsRemainingText->sceneObject() : nullptr;
    engine::SceneObject* parent = label ? label->parent() : nullptr;
    // The panel to show is two levels above the label; if either level is missing, this step is
    // skipped.
    if (engine::SceneObject* panel = parent ? parent->parent() : nullptr) panel->setActive(true);
}

void HazardIdentification::ReturnToMainMenu() {
    engine::SceneManager::of(world()).loadScene("Library 1");
}

engine::Transform* HazardIdentification::cameraTransform() const {
    if (engine::SceneObject* cam = m_MainCamera.get()) return &cam->transform();
    engine::Camera* main = engine::Camera::main(world());
    return main ? &main->transform() : nullptr;
}

int HazardIdentification::GetRemainingHazardCount() const {
    return static_cast<int>(
        std::count_if(m_Hazards.begin(), m_Hazards.end(), [](const Hazard& h) { return !h.m_IsIdentified; }));
}

void HazardIdentification::writeRemaining() {
    if (engine::Text* text = m_HazardsRemainingText.get())
        text->text = "Hazards Remaining: " + std::to_string(GetRemainingHazardCount()) + "/" +
                     std::to_string(m_Hazards.size());
}

void HazardIdentification::ShowHazard(Hazard& hazard) {
    // A hazard touched while another is shown is dropped without being marked; its volume is left
    // as it is, so it can be picked again once ResetToBlank has run.
    if (m_IsHazardActive) return;
    m_IsHazardActive = true;
    engine::Transform* cam = cameraTransform();
    if (m_HazardDisplayPrefab && cam) {
        // With the camera at (0, 1.6, 0) looking along +Z and the default offset of (0, -0.9, 0),
        // the display lands at (0, 0.7, 5).
        const glm::vec3 at = cam->position() + kDisplayDistance * cam->forward() + m_HazardTextOffset;
        if (engine::SceneObject* display = engine::instantiate(world(), *m_HazardDisplayPrefab)) {
            display->transform().setPosition(at);
            display->transform().lookAt(cam->position());
            if (auto* label = display->getComponentInChildren<engine::TextMesh>(true))
                label->text = hazard.m_Name;
            else if (auto* text = display->getComponentInChildren<engine::Text>(true))
                text->text = hazard.m_Name;
        }
    }
    if (m_SelectionScreenMat) m_SelectionScreenMat->setMainTexture(hazard.m_Image);
    // Marked before the count is written, which would otherwise still include this hazard.
    hazard.m_IsIdentified = true;
    writeRemaining();
    invoke([this] { ResetToBlank(); }, kDisplaySeconds, "ResetToBlank");
    if (HazardVolume* volume = hazard.m_TriggerVolume.get()) volume->sceneObject().setActive(false);
}

void HazardIdentification::ResetToBlank() {
    if (m_SelectionScreenMat) m_SelectionScreenMat->setMainTexture(m_BlankImage);
    m_IsHazardActive = false;
    // Tested here and not in ShowHazard, so the event comes 3 s after the last find, once its
    // display time is over. The method is also a registered op, and each call with none remaining
    // fires the event again.
    if (GetRemainingHazardCount() == 0) m_OnAllHazardsIdentified.invoke();
}

void HazardIdentification::describe(engine::TypeBuilder<HazardIdentification>& t) {
    using H = HazardIdentification;
    t.base<engine::Component>();
    t.field("m_VideoPlayer", &H::m_VideoPlayer);
    t.field("m_BlankImage", &H::m_BlankImage);
    t.field("m_EndingFrame", &H::m_EndingFrame);
    t.field("m_InnerScreenMat", &H::m_InnerScreenMat);
    t.field("m_SelectionScreenMat", &H::m_SelectionScreenMat);
    t.field("m_HazardDisplayPrefab", &H::m_HazardDisplayPrefab);
    t.field("m_HazardsContainier", &H::m_HazardsContainier);
    t.field("m_MainCamera", &H::m_MainCamera);
    t.field("m_HazardsRemainingText", &H::m_HazardsRemainingText);
    t.field("m_Hazards", &H::m_Hazards);
    t.field("m_HazardTextOffset", &H::m_HazardTextOffset);
    t.field("m_OnAllHazardsIdentified", &H::m_OnAllHazardsIdentified);
    t.field("m_IsRunning", &H::m_IsRunning);
    t.field("m_IsHazardActive", &H::m_IsHazardActive);
    t.op("StartHazardIdentification", &H::StartHazardIdentification);
    t.op("ResetToBlank", &H::ResetToBlank);
    t.op("ReturnToMainMenu", &H::ReturnToMainMenu);
}
