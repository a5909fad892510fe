/*
 * Holds the catalogue of sound ids and registers them with the SoundModerator. An id serves both
 * as the key it is registered under and as the name passed to primarySound. General ids are
 * written out, while piano and violin ids are put together from a prefix and a pitch range.
 * addAudio picks the music or the sound bank by looking the id up in musicNames; the piano and
 * violin methods register whole lists as sounds. The moderator has to exist before a registering
 * method runs.
 */
#include "game/sound/SoundAdder.hpp"

#include <algorithm>

#include "game/sound/SoundModerator.hpp"

namespace game {

namespace {

const char* const NOTE_NAMES[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

// Pitches as MIDI numbers (A0 = 21, C8 = 108); the octave digit rises at C.
std::string pitchName(int midi) {
    // midi % 12 picks the name and midi / 12 - 1 the octave: 21 gives index 9 and octave 0, so A0,
    // and 60 gives C4. midi must not be negative, or the index falls outside the table.
    return std::string(NOTE_NAMES[midi % 12]) + std::to_string(midi / 12 - 1);
}

// Appends one id per semitone between the two bounds, both included, leaving out the pitches in
// gaps. What out already holds stays, so several sets can be built up in one vector.
void appendNotes(std::vector<std::string>& out, const std::string& prefix, int from, int to,
                 const std::vector<int>& gaps) {
    for (int m = from; m <= to; ++m) {
        if (std::find(gaps.begin(), gaps.end(), m) == gaps.end()) out.push_back(prefix + pitchName(m));
    }
}

// F6, B6, F7, B7.
const std::vector<int> PIANO_GAPS = {89, 95, 101, 107};

// Registers its ids as sounds without asking isMusic, so a list with music names in it needs
// addAudio instead.
void registerAll(const std::vector<std::string>& ids) {
    SoundModerator& moderator = *SoundModerator::getInstance();
    for (const auto& id : ids) moderator.addSound(id, moderator.primarySound(id));
}

}  // namespace

// This list decides what counts as music: isMusic tests against it and generalIds appends it, so a
// track added here reaches both. It is built on first use, and the reference stays good for the
// rest of the run.
const std::vector<std::string>& SoundAdder::musicNames() {
    static const std::vector<std::string> names = {"SorrySeemsToBe", "Sefrin1", "Sefrin2", "Sefrin3",
                                                   "Sefrin4",        "Sefrin5", "Sefrin6"};
    return names;
}

// The match is exact and case-sensitive, so "sefrin1" is not music.
bool SoundAdder::isMusic(const std::string& id) {
    const auto& names = musicNames();
    return std::find(names.begin(), names.end(), id) != names.end();
}

// A mixed list: the effects written out below, then the music. Its entries should be registered
// through addAudio, which separates the two.
const std::vector<std::string>& SoundAdder::generalIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v = {
            "AmbulanceSiren",
            "Applause1",
            "Applause2",
            "Applause3",
            "Applause4",
            "Applause5",
            "AutumnWind",
            "BlanketFluffing",
            "BodyFall",
            "BoxingBell",
            "BoxingCrowd1",
            "BulbBurnOut",
            "Bush",
            "CafeEnvironment",
            "CalmBreathing",
            "CameraCapture",
            "CameraFocusingShutter",
            "CameraShots1",
            "CameraShots2",
            "CameraShots3",
            "CarBrake",
            "CarEmergencyBrake",
            "CarIgnite",
            "CarMove",
            "CarMoveForward",
            "CellphoneDrop",
            "ChatDespair",
            "Chime1",
            "ChopHand",
            "ChurchBell",
            "Click",
            "ClothRustle",
            "Crash",
            "CreepyTransition",
            "Cricket1",
            "Cricket2",
            "Cricket3",
            "CrySoftly1",
            "CrySoftly2",
            "Dialing",
            "DoorBreak",
            "DoorClose",
            "DoorKick1",
            "DoorKick2",
            "DoorKick3",
            "DoorOpen",
            "DoorOpen2",
            "DragMetal1",
            "DragMetal2",
            "DragMetal3",
            "DramaticHit",
            "Drawer",
            "ElevatorDing",
            "ElevatorDoorClose",
            "ElevatorDoorOpen",
            "ElevatorGo",
            "ElevatorMove",
            "ElevatorStart",
            "ElevatorStop",
            "FallOnFloor",
            "GlassBreak",
            "GlassCrack1",
            "GlassCrack2",
            "GlassCrack3",
            "GlassCrackReverse1",
            "GlassCrackReverse2",
            "GlassCrackReverse3",
            "GrabKnife",
            "Help",
            "Highway",
            "HugCloth1",
            "HugCloth2",
            "Inspire",
            "KissSmall",
            "KnifeDetach",
            "KnifeDrop",
            "Lake",
            "LampTing",
            "LaughSoftly",
            "LightBeam",
            "LightSwitchOff",
            "LightSwitchOn",
            "Lunar",
            "Lunar2",
            "Memories",
            "MessageOption",
            "MessageTap1",
            "MessageTap2",
            "MobileBeep1",
            "MobileBeep2",
            "MobileBeep3",
            "NighAmbient",
            "Nightmare1",
            "Nightmare2",
            "Organ_ff_a3",
            "Organ_ff_a5",
            "Organ_ff_b2",
            "Organ_ff_b4",
            "Organ_ff_c3",
            "Organ_ff_c4",
            "Organ_ff_c5",
            "Organ_ff_c6",
            "Organ_ff_d3",
            "Organ_ff_d5",
            "Organ_ff_e4",
            "Organ_ff_f3",
            "Organ_ff_f5",
            "Organ_ff_g2",
            "Organ_ff_g3",
            "Organ_ff_g4",
            "Organ_ff_g5",
            "Owl1",
            "Owl2",
            "Panting",
            "PhotoExposure",
            "PianoChair",
            "PickKnife",
            "PoliceCar",
            "Punch1",
            "Punch2",
            "Punch3",
            "Punch4",
            "QuietStreet",
            "RainModerate",
            "RainOnWindow",
            "Reawaken",
            "Reel1",
            "Reel2",
            "Reel3",
            "RevealPicture",
            "RowBoat",
            "RunInterior",
            "RunningCrossStreet",
            "RunOnWood",
            "RunOnWood2",
            "RunUnderRain",
            "SelectSection",
            "ShadowAppearance",
            "ShadowComeIn",
            "SparrowReal",
            "StandUp",
            "Steering1",
            "Steering2",
            "Steering3",
            "Steering4",
            "StressSuspense",
            "SuperHeroEnd",
            "SuperHeroLoop",
            "SurpriseFemale",
            "SurpriseFemale2",
            "TalkOption",
            "TalkTap1",
            "TreeBranchMove",
            "Trigger",
            "TVSounds",
            "Typing",
            "UrbanSounds",
            "WalkOnLeaf",
            "WetRoad",
            "WindCreepy",
            "WindowBreakStreet1",
            "WindowBreakStreet2",
            "WindowBreakStreet3",
            "WomanQuickBreath",
            "WomanScare1",
            "WomanScare2",
            "WoodenStep1",
            "WoodenStep2",
            "WoodenStep3",
            "WoodenStep4",
            "Woosh1",
            "Woosh2",
        };
        // Taken from musicNames rather than typed again, so the two lists cannot drift apart; a
        // music name also written above would appear twice.
        v.insert(v.end(), musicNames().begin(), musicNames().end());
        return v;
    }();
    return ids;
}

const std::vector<std::string>& SoundAdder::pianoNoteIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        // A0 to C8 is 88 pitches; the four gaps leave 84 ids.
        appendNotes(v, "Piano_ff_", 21, 108, PIANO_GAPS);
        // This set starts two semitones higher, at B0: 86 pitches less the four gaps make 82 ids,
        // 166 with the first set.
        appendNotes(v, "Piano_mf_", 23, 108, PIANO_GAPS);
        return v;
    }();
    return ids;
}

const std::vector<std::string>& SoundAdder::violinNoteIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        // C2 to B6 without gaps makes 60 ids, from Violin_fortissimo_C2 to Violin_fortissimo_B6.
        appendNotes(v, "Violin_fortissimo_", 36, 95, {});
        return v;
    }();
    return ids;
}

// Registers one id in the bank it belongs to. An id missing from musicNames counts as a sound,
// even one that is in no list here.
void SoundAdder::addAudio(const std::string& id) {
    SoundModerator& moderator = *SoundModerator::getInstance();
    if (isMusic(id)) {
        moderator.addMusic(id, moderator.primarySound(id));
    } else {
        moderator.addSound(id, moderator.primarySound(id));
    }
}

// Both piano sets go in together, 166 ids in one call.
void SoundAdder::addPianoSounds() {
    registerAll(pianoNoteIds());
}

void SoundAdder::addViolinSounds() {
    registerAll(violinNoteIds());
}

}  // namespace game
