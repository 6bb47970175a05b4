/*
 * Runs a figure back and forth between the position it had at initialization and the configured
 * "walkTo" spot. Initialize records home and starts the first walk; Update waits until no path is
 * left, counts down the rest, then WalkOn flips the direction and moves again. Load and Save carry
 * only the walkTo spot. LoadState and SaveState carry home, direction and rest through one
 * ArchiveState routine, so reading and writing share one field list. After a state load,
 * Initialize resumes the matching animation instead of resetting home.
 */
#include "entities/SiteWalker.h"

#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "models/Model.h"

#include <tinyxml.h>

zuTypeInfo SiteWalker::s_TypeInfo("SiteWalker", 0, nullptr);
static EntityRegistrar<SiteWalker> s_SiteWalkerRegistrar(SiteWalker::s_TypeInfo);

const float SiteWalker::kRestSeconds = 2.0f;

SiteWalker::SiteWalker() {
    SetName("SiteWalker");
    SetTurnRate(4.0f);
    SetMoveSpeed(2.5f);
    SetBigEntity(false);
}

void SiteWalker::Load(TiXmlElement* element) {
    if (!element) return;
    EntityAnimator::Load(element);
    if (TiXmlElement* spot = zuFileIO::FindChildElement(element, "walkTo")) {
        // Written like "position": one-letter children, read as numbers.
        m_WalkTo.x = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(spot, "x"));
        m_WalkTo.z = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(spot, "z"));
    }
}

void SiteWalker::Save(TiXmlElement* element) {
    if (!element) return;
    EntityAnimator::Save(element);
    TiXmlElement* spot = zuFileIO::AddElement(element, "walkTo");
    zuFileIO::WriteFloatElement(spot, "x", m_WalkTo.x);
    zuFileIO::WriteFloatElement(spot, "z", m_WalkTo.z);
}

void SiteWalker::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityAnimator::LoadState(element);
    zuStateArchive archive = zuStateArchive::Reader(element);
    ArchiveState(archive);
}

void SiteWalker::SaveState(TiXmlElement* element) {
    if (!element) return;
    EntityAnimator::SaveState(element);
    zuStateArchive archive = zuStateArchive::Writer(element);
    ArchiveState(archive);
}

void SiteWalker::ArchiveState(zuStateArchive& archive) {
    const bool home = archive.Field("home", m_Home);
    // Initialize resumes instead of restarting only when the read of "home" reported success.
    if (archive.IsLoading()) m_StateLoaded = home;
    archive.Field("headingHome", m_HeadingHome);
    archive.Field("rest", m_Rest);
}

void SiteWalker::Initialize() {
    EntityAnimator::Initialize();
    if (m_StateLoaded) {
        if (GetPath()) PlayWalkAnimation();
        else PlayIdleAnimation();
        return;
    }
    m_Home = GetPosition();
    m_HeadingHome = true;  // so that the first walk leaves home
    PlayIdleAnimation();
    WalkOn();
}

void SiteWalker::WalkOn() {
    m_HeadingHome = !m_HeadingHome;
    const D3DXVECTOR3& goal = m_HeadingHome ? m_Home : m_WalkTo;
    // The rest is reset at each start, but Update only counts it down once the path is done.
    m_Rest = kRestSeconds;
    MoveTo(goal.x, goal.z);
}

void SiteWalker::Update(float seconds) {
    EntityAnimator::Update(seconds);
    if (GetPath()) return;
    // Scaled by the mover game speed; at speed 2, the two rest seconds pass in one second of
    // updates.
    m_Rest -= seconds * GetMoverGameSpeed();
    if (m_Rest <= 0.0f) WalkOn();
}

void SiteWalker::PlayIdleAnimation() {
    if (!m_Model) return;
    // Started only when not already playing, so repeated calls don't restart the loop.
    if (!m_Model->IsAnimationPlaying("idle", 0)) m_Model->PlayAnimation("idle", true, 0.2f, 1.0f, 0);
    SetAnimationSpeed(1.0f);
}

void SiteWalker::PlayWalkAnimation() {
    if (!m_Model) return;
    // A turn slows the stride down with the pace; each new pace puts it back.
    if (!m_Model->IsAnimationPlaying("walk", 0)) m_Model->PlayAnimation("walk", true, 0.2f, 1.0f, 0);
    SetAnimationSpeed(1.0f);
}

void SiteWalker::PlayMoveAnimation() { PlayWalkAnimation(); }
