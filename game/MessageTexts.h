// The texts the game puts in its message box, in one place: the windows that
// ask or tell the player use them, and the layout test checks that every one
// fits the box.
#pragma once

#include <string>
#include <vector>

namespace MessageTexts {

// Bright white on the box's dark panel, in the box's large font.
inline const char* const kMarkup = "<text font bar16m color 1 1 1 1>";

// Each text constant spells out the same markup as kMarkup at its head, while the captions below
// are plain strings without markup.
inline const char* const kFileCharacters =
    "<text font bar16m color 1 1 1 1>A file cannot contain any of the following characters:\n"
    " / \\ ? * \" < > | : </text>";
inline const char* const kValidName = "<text font bar16m color 1 1 1 1>You must enter a valid name.</text>";
inline const char* const kWriteProblem =
    "<text font bar16m color 1 1 1 1>There was a problem writing to the file.</text>";
inline const char* const kLoadProblem = "<text font bar16m color 1 1 1 1>The saved game could not be loaded.</text>";
// Shown under kLoseProgressCaption, as AllMessages pairs them; the two newlines leave a blank line
// before the question.
inline const char* const kLoseProgress =
    "<text font bar16m color 1 1 1 1>Continuing will lose all unsaved progress...\n\nContinue?";
inline const char* const kLoseProgressCaption = "Lose Unsaved Progress?";
// AllMessages shows this one under the given name as its caption rather than "Game".
inline const char* const kSiteNotLoaded = "<text font bar16m color 1 1 1 1>The job site could not be loaded.";
inline const char* const kProfileProblem =
    "<text font bar16m color 1 1 1 1>The player profile could not be written.</text>";
// Lists the same characters as kFileCharacters, for the company name instead of a file name.
inline const char* const kCompanyCharacters =
    "<text font bar16m color 1 1 1 1>Construction Company cannot contain the following characters:\n"
    " / \\ ? * \" < > | : </text>";
inline const char* const kCompanyName =
    "<text font bar16m color 1 1 1 1>You must enter a valid Construction Company Name.</text>";
// The two adjacent literals are joined by the compiler into one string, with no break between
// "Company" and "Name".
inline const char* const kFreePlayName =
    "<text font bar16m color 1 1 1 1>That name belongs to free play. Choose another Construction Company "
    "Name.</text>";
inline const char* const kNoLevel =
    "<text font bar16m color 1 1 1 1>No level can be begun: the level files are missing or numbered wrong.</text>";
inline const char* const kExitQuestion = "<text font bar16m color 1 1 1 1>Are you sure you want to exit this game?";
// Caption for kExitQuestion.
inline const char* const kExitCaption = "Exit Game?";
// Caption for DeletePlayerQuestion.
inline const char* const kDeletePlayerCaption = "Delete Save?";

// The helpers build their text at run time from kMarkup, the name and a closing tag. Example:
// OverwriteQuestion("Site1") gives the markup followed by "Do you wish to overwrite the existing
// save game file - Site1?</text>".
inline std::string OverwriteQuestion(const std::string& name) {
    return std::string(kMarkup) + "Do you wish to overwrite the existing save game file - " + name + "?</text>";
}
inline std::string DeleteSaveQuestion(const std::string& name) {
    return std::string(kMarkup) + "Do you wish to delete this saved game - " + name + "?</text>";
}
inline std::string DeletePlayerQuestion(const std::string& name) {
    return std::string(kMarkup) + "Are you sure you wish to delete this player - " + name +
           " and all related saved games?</text>";
}
// The name sits mid-sentence, so the width of this text grows with the name.
inline std::string DamagedProfile(const std::string& name) {
    return std::string(kMarkup) + "The player profile of " + name +
           " is damaged: its level results cannot be shown. Its saved games can still be loaded.</text>";
}
// A scenario's own notice (over budget, over time).
inline std::string ScenarioNotice(const std::string& text) { return std::string(kMarkup) + text + " </text>"; }

// One message box entry: its plain caption and its marked-up text.
struct Message {
    std::string caption;
    std::string text;
};

// Every message of the game's own, the names in them being the given one.
inline std::vector<Message> AllMessages(const std::string& name) {
    // Sixteen entries, one for each message text or helper above except ScenarioNotice, whose text
    // comes from the scenario. Passing a long name gives the widest form of every text that
    // carries the name.
    return {
        {"Game", kFileCharacters},      {"Game", kValidName},      {"Game", kWriteProblem},
        {"Game", kLoadProblem},         {kLoseProgressCaption, kLoseProgress},
        {name, kSiteNotLoaded},         {"Game", kProfileProblem}, {"Game", kCompanyCharacters},
        {"Game", kCompanyName},         {"Game", kFreePlayName},   {kExitCaption, kExitQuestion},
        {"Game", OverwriteQuestion(name)}, {"Game", DeleteSaveQuestion(name)},
        {kDeletePlayerCaption, DeletePlayerQuestion(name)},
        {"Game", kNoLevel},
        {"Game", DamagedProfile(name)},
    };
}

}  // namespace MessageTexts
