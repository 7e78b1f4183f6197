/*
 * Turns parsed '!' script lines into actions on a target and reports each outcome. Prepare checks
 * a line's name and arguments, matching words without regard to ASCII case against small tables of
 * keys, modifiers, buttons and verbs. It either fills a PreparedAction or writes a reason starting
 * with "!name: ". Being const, it changes nothing but those two outputs, so a refused line leaves
 * the target untouched. Run then hands a prepared action to m_target and turns the HRESULT into
 * one line reading OK, IGNORED or an error, while Help gives the syntax and DescribeFailedStep
 * words a failed !answer step.
 */
#include "host/action_runner.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "host/member_caller.h"
#include "platform/com/embedded_object.h"
#include "platform/ui/keyboard.h"

namespace host {

namespace {

// Equal length, then byte by byte through tolower, so ASCII case is ignored: "ctrl" matches
// "CTRL".
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct NamedValue {
    const char* name;
    int value;
};

// Several names give the same key, e.g. Esc and Escape.
constexpr NamedValue kKeyNames[] = {
    {"Enter", plat::kVkReturn},   {"Return", plat::kVkReturn},   {"Tab", plat::kVkTab},
    {"Esc", plat::kVkEscape},     {"Escape", plat::kVkEscape},   {"Backspace", plat::kVkBack},
    {"Delete", plat::kVkDelete},  {"Del", plat::kVkDelete},      {"Insert", plat::kVkInsert},
    {"Ins", plat::kVkInsert},     {"Space", plat::kVkSpace},     {"Left", plat::kVkLeft},
    {"Right", plat::kVkRight},    {"Up", plat::kVkUp},           {"Down", plat::kVkDown},
    {"Home", plat::kVkHome},      {"End", plat::kVkEnd},         {"PageUp", plat::kVkPrior},
    {"PgUp", plat::kVkPrior},     {"PageDown", plat::kVkNext},   {"PgDn", plat::kVkNext},
};

constexpr NamedValue kModifierNames[] = {
    {"Ctrl", plat::kModCtrl}, {"Control", plat::kModCtrl}, {"Shift", plat::kModShift}, {"Alt", plat::kModAlt},
};

// The buttons that end a dialog or message box, by the names a script gives them.
constexpr NamedValue kAnswerNames[] = {
    {"ok", 1}, {"cancel", 2}, {"abort", 3}, {"retry", 4}, {"ignore", 5}, {"yes", 6}, {"no", 7},
};

// A linear search that returns the first entry whose name matches, or null.
const NamedValue* Find(std::span<const NamedValue> table, std::string_view name)
{
    for (const NamedValue& entry : table)
        if (SameName(entry.name, name)) return &entry;
    return nullptr;
}

// A key without modifiers: a name, F1-F12, a letter or a digit.
bool ReadPlainKey(std::string_view name, int* key)
{
    // Tried in order: the named keys, then a single letter or digit (upper-cased, so "b" gives
    // 'B'), then F1 to F12. A lone "F" is taken as the letter by the second test.
    if (const NamedValue* entry = Find(kKeyNames, name)) {
        *key = entry->value;
        return true;
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        *key = std::toupper(static_cast<unsigned char>(name[0]));
        return true;
    }
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            n = n * 10 + (c - '0');
        }
        // Refuses F0, F13 and up, and a leading zero such as F05; F12 gives kVkF1 + 11.
        if (n < 1 || n > 12 || name[1] == '0') return false;
        *key = plat::kVkF1 + n - 1;
        return true;
    }
    return false;
}

// The argument's UTF-16 text as UTF-8, for matching against the tables.
std::string Word(const ScriptArg& arg) { return plat::Utf16ToUtf8(arg.text); }

bool ReadNumber(const ScriptArg& arg, std::int64_t low, std::int64_t high, std::int64_t* out)
{
    // Only a number argument inside [low, high] is taken; out is left untouched otherwise.
    if (arg.kind != ScriptArg::Kind::kNumber || arg.number < low || arg.number > high) return false;
    *out = arg.number;
    return true;
}

// A coordinate in !click and !drag may go up to this, inclusive.
constexpr std::int64_t kMaxCoordinate = 32767;
// A day, the most one !clock line moves the clock on.
constexpr std::int64_t kMaxClockStep = 24 * 60 * 60 * 1000;

} // namespace

bool ReadKeyName(std::string_view text, KeyStroke* key)
{
    // The parts before each '+' must be distinct modifiers and the last part a plain key.
    // "Ctrl+Shift+End" gives Ctrl|Shift with End. "Ctrl+Control+A" is refused, both names being
    // Ctrl, and so is "Ctrl+", whose empty last part names no key. key is written only on success.
    KeyStroke stroke;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = text.find('+', start);
        // A '+' at the very end is the key itself only after another '+': "Ctrl++" is not
        // a key of ours, so a trailing '+' is always refused.
        const std::string_view part = text.substr(start, plus == std::string_view::npos ? plus : plus - start);
        if (plus == std::string_view::npos) {
            if (!ReadPlainKey(part, &stroke.virtualKey)) return false;
            *key = stroke;
            return true;
        }
        const NamedValue* modifier = Find(kModifierNames, part);
        if (!modifier || (stroke.modifiers & static_cast<unsigned>(modifier->value))) return false;
        stroke.modifiers |= static_cast<unsigned>(modifier->value);
        start = plus + 1;
    }
}

bool ReadVerbName(const ScriptArg& arg, std::int32_t* verb)
{
    // The standard verbs a host offers its user for an embedded object.
    constexpr NamedValue kVerbNames[] = {{"Edit", plat::kVerbShow}, {"Properties", plat::kVerbProperties}};
    // A word must name a verb in the table; anything else must be a number within int32.
    if (arg.kind == ScriptArg::Kind::kWord) {
        const NamedValue* named = Find(kVerbNames, Word(arg));
        if (!named) return false;
        *verb = named->value;
        return true;
    }
    // The int32 bounds let the cast below keep the value unchanged.
    std::int64_t number = 0;
    if (!ReadNumber(arg, INT32_MIN, INT32_MAX, &number)) return false;
    *verb = static_cast<std::int32_t>(number);
    return true;
}

bool ActionRunner::Prepare(const ScriptLine& line, int number, PreparedAction* action, std::string* reason) const
{
    *action = PreparedAction();
    action->line = number;
    action->name = line.name;
    const std::vector<ScriptArg>& args = line.args;
    auto refuse = [&](const std::string& why) {
        *reason = "!" + line.name + ": " + why;
        return false;
    };
    const std::string& name = line.name;
    if (SameName(name, "help")) {
        action->kind = PreparedAction::Kind::kHelp;
        // The kind is set before the arguments are checked, so a refused action still carries it.
        return args.empty() || refuse("takes no arguments");
    }
    if (SameName(name, "type")) {
        action->kind = PreparedAction::Kind::kType;
        if (args.size() != 1 || args[0].kind != ScriptArg::Kind::kString)
            return refuse("takes one string in double quotes");
        action->text = args[0].text;
        return true;
    }
    if (SameName(name, "key")) {
        action->kind = PreparedAction::Kind::kKey;
        if (args.empty()) return refuse("needs at least one key");
        // Each argument is one key with its modifiers. A word or a number is accepted, and either
        // is read through its text.
        for (const ScriptArg& arg : args) {
            KeyStroke key;
            if (arg.kind != ScriptArg::Kind::kWord && arg.kind != ScriptArg::Kind::kNumber)
                return refuse("a key is written bare, as in Ctrl+B");
            if (!ReadKeyName(Word(arg), &key)) return refuse("no key named " + Word(arg));
            action->keys.push_back(key);
        }
        return true;
    }
    if (SameName(name, "click")) {
        action->kind = PreparedAction::Kind::kClick;
        std::size_t i = 0;
        // Leading words are options in any order, and a repeated button option takes the last one:
        // "!click right double 10 20" is a right double click at (10, 20).
        for (; i < args.size() && args[i].kind == ScriptArg::Kind::kWord; ++i) {
            const std::string word = Word(args[i]);
            if (SameName(word, "left")) {
                action->button = MouseButton::kLeft;
            } else if (SameName(word, "right")) {
                action->button = MouseButton::kRight;
            } else if (SameName(word, "double")) {
                action->count = ClickCount::kDouble;
            } else {
                return refuse("unknown click " + word + " (left, right or double)");
            }
        }
        std::int64_t x = 0, y = 0;
        // Exactly two numbers must follow the options, each from 0 to kMaxCoordinate.
        if (args.size() != i + 2 || !ReadNumber(args[i], 0, kMaxCoordinate, &x) ||
            !ReadNumber(args[i + 1], 0, kMaxCoordinate, &y))
            return refuse("needs the point X Y, whole numbers from 0");
        action->x = static_cast<int>(x);
        action->y = static_cast<int>(y);
        return true;
    }
    if (SameName(name, "drag")) {
        action->kind = PreparedAction::Kind::kDrag;
        std::int64_t v[4] = {};
        if (args.size() != 4) return refuse("needs the points X1 Y1 X2 Y2, whole numbers from 0");
        for (int k = 0; k < 4; ++k)
            if (!ReadNumber(args[static_cast<std::size_t>(k)], 0, kMaxCoordinate, &v[k]))
                return refuse("needs the points X1 Y1 X2 Y2, whole numbers from 0");
        action->x = static_cast<int>(v[0]);
        action->y = static_cast<int>(v[1]);
        action->toX = static_cast<int>(v[2]);
        action->toY = static_cast<int>(v[3]);
        return true;
    }
    if (SameName(name, "clock")) {
        action->kind = PreparedAction::Kind::kClock;
        // One number from 0 to a day's milliseconds, read straight into ms.
        if (args.size() != 1 || !ReadNumber(args[0], 0, kMaxClockStep, &action->ms))
            return refuse("takes the milliseconds to move on, from 0 to " + std::to_string(kMaxClockStep));
        return true;
    }
    if (SameName(name, "answer")) {
        action->kind = PreparedAction::Kind::kAnswer;
        if (args.empty()) return refuse("needs the button: ok, cancel, yes, no, abort, retry, ignore or a number");
        std::int64_t id = 0;
        // The button is a name from kAnswerNames or a number from 1 to 65535.
        if (args[0].kind == ScriptArg::Kind::kWord) {
            const NamedValue* button = Find(kAnswerNames, Word(args[0]));
            if (!button) return refuse("no button named " + Word(args[0]));
            id = button->value;
        } else if (!ReadNumber(args[0], 1, 0xFFFF, &id)) {
            return refuse("a button number goes from 1 to 65535");
        }
        // The id fits an int, being at most 65535.
        action->answer = static_cast<int>(id);
        // The steps: "TEXT", set ID "TEXT", press ID.
        for (std::size_t i = 1; i < args.size(); ++i) {
            AnswerStep step;
            if (args[i].kind == ScriptArg::Kind::kString) {
                step.text = args[i].text;
                action->steps.push_back(std::move(step));
                continue;
            }
            // An argument that is not a word gives an empty word here, which matches neither set
            // nor press.
            const std::string word = args[i].kind == ScriptArg::Kind::kWord ? Word(args[i]) : std::string();
            const bool set = SameName(word, "set");
            if (!set && !SameName(word, "press"))
                return refuse("a step is a text in double quotes, set ID \"TEXT\" or press ID");
            std::int64_t control = 0;
            if (i + 1 >= args.size() || !ReadNumber(args[i + 1], 1, 0xFFFF, &control))
                return refuse(word + " needs a control id from 1 to 65535");
            step.kind = set ? ModalAnswerStep::kSetText : ModalAnswerStep::kPress;
            step.controlId = static_cast<int>(control);
            // Steps past the id, and set then needs the text after it. "!answer ok set 1001 "abc"
            // press 1002" gives a set step and a press step, ended by ok.
            i += 1;
            if (set) {
                if (i + 1 >= args.size() || args[i + 1].kind != ScriptArg::Kind::kString)
                    return refuse("set " + std::to_string(control) + " needs the text in double quotes");
                step.text = args[++i].text;
            }
            action->steps.push_back(std::move(step));
        }
        return true;
    }
    if (SameName(name, "png")) {
        action->kind = PreparedAction::Kind::kPng;
        // A word or a string with non-empty text; a number is refused.
        if (args.size() != 1 || args[0].kind == ScriptArg::Kind::kNumber || args[0].text.empty())
            return refuse("takes the path of the picture to write");
        action->text = args[0].text;
        return true;
    }
    if (SameName(name, "verb")) {
        action->kind = PreparedAction::Kind::kVerb;
        if (args.size() != 1 || !ReadVerbName(args[0], &action->verb))
            return refuse("takes one verb: Edit, Properties or a verb's number");
        return true;
    }
    // Both names do the same. An optional save or discard answers the save question ahead of time,
    // matched without regard to case.
    if (SameName(name, "close") || SameName(name, "quit")) {
        action->kind = PreparedAction::Kind::kClose;
        if (args.empty()) return true;
        if (args.size() == 1 && args[0].kind == ScriptArg::Kind::kWord && SameName(plat::Utf16ToUtf8(args[0].text), "save")) {
            action->close = CloseAnswer::kSave;
            return true;
        }
        if (args.size() == 1 && args[0].kind == ScriptArg::Kind::kWord && SameName(plat::Utf16ToUtf8(args[0].text), "discard")) {
            action->close = CloseAnswer::kDiscard;
            return true;
        }
        // Any other word, or more than one argument, is refused.
        return refuse("takes nothing, save or discard");
    }
    *reason = "no action named !" + line.name + " (!help lists them)";
    // An unknown name gets a pointer to !help instead of the "!name: " prefix.
    return false;
}

std::string ActionRunner::Run(const PreparedAction& action) const
{
    // Help returns its text alone; every other kind leaves an HRESULT for the one result line.
    plat::HRESULT hr = plat::S_OK;
    switch (action.kind) {
    case PreparedAction::Kind::kHelp: return Help();
    case PreparedAction::Kind::kType: hr = m_target.TypeText(action.text); break;
    case PreparedAction::Kind::kKey:
        // Keys stop at the first result other than S_OK, S_FALSE included, and that result is
        // reported.
        for (const KeyStroke& key : action.keys) {
            hr = m_target.PressKey(key.virtualKey, key.modifiers);
            if (hr != plat::S_OK) break;
            // Each key is handled before the next is pressed, as a user's would be.
            m_target.Settle();
        }
        break;
    case PreparedAction::Kind::kClose: hr = m_target.CloseWindow(action.close); break;
    case PreparedAction::Kind::kClick: hr = m_target.Click(action.button, action.count, action.x, action.y); break;
    case PreparedAction::Kind::kDrag: hr = m_target.Drag(action.x, action.y, action.toX, action.toY); break;
    case PreparedAction::Kind::kClock: hr = m_target.AdvanceClock(action.ms); break;
    case PreparedAction::Kind::kVerb: hr = m_target.DoVerb(action.verb); break;
    case PreparedAction::Kind::kAnswer: hr = m_target.AnswerNextModal(action.answer, action.steps, action.line); break;
    case PreparedAction::Kind::kPng: {
        // Settle runs before the picture is taken, as it does between keys.
        m_target.Settle();
        const std::unique_ptr<plat::Bitmap> picture = m_target.Picture();
        // No picture and a failed write both report E_FAIL.
        hr = picture && picture->SavePng(action.text) ? plat::S_OK : plat::E_FAIL;
        break;
    }
    }
    // S_FALSE: the input went nowhere (no window had the focus or was under the point).
    const std::string result = plat::Failed(hr) ? FormatError(hr) : hr == plat::S_FALSE ? "IGNORED" : "OK";
    // E.g. "!click => OK"; a failure is worded by FormatError.
    return "!" + action.name + " => " + result + "\n";
}

std::string ActionRunner::Help()
{
    return "!help                      lists the actions\n"
           "!type \"TEXT\"               types the text, as the keyboard's text input would\n"
           "!key KEY ...               presses each key in turn: Ctrl+B, Shift+End, Alt+F4, Enter, Tab, Esc,\n"
           "                           Backspace, Delete, Insert, Space, Left, Right, Up, Down, Home, End,\n"
           "                           PageUp, PageDown, F1-F12, A-Z, 0-9 (modifiers Ctrl, Shift, Alt)\n"
           "!click [left|right] [double] X Y\n"
           "                           clicks the button (left unless named) once, or twice, at X Y\n"
           "!drag X1 Y1 X2 Y2          presses the left button at X1 Y1, moves to X2 Y2 and releases it\n"
           "                           there (without a window only)\n"
           "!verb VERB                 carries out a verb of the control: Edit (shows it and gives it the\n"
           "                           focus), Properties (shows its property page; answer it with !answer\n"
           "                           first), or a verb's number\n"
           "!clock MS                  moves the clock on by MS milliseconds, running the timers due\n"
           "                           (in a real window: lets MS milliseconds pass with the loop running)\n"
           "!answer BUTTON [STEP ...]  answers the next dialog, message box or popup menu: the steps run\n"
           "                           in order, then BUTTON ends it: ok, cancel, yes, no, abort, retry,\n"
           "                           ignore, or a number (a button's id, a menu's command). A STEP is\n"
           "                           \"TEXT\"          the text goes into the next edit box (a drop-down\n"
           "                                           list picks the row of its text)\n"
           "                           set ID \"TEXT\"   typed into the edit box of that control id, or\n"
           "                                           that row picked in that list\n"
           "                           press ID        that button, check box or radio button clicked\n"
           "                           A step that cannot run is reported with the !answer's line, the\n"
           "                           dialog is cancelled and the host exits with 2 at the end; a dialog\n"
           "                           a step opens takes the next !answer queued\n"
           "!png PATH                  writes a PNG picture of the control's window (in a real window:\n"
           "                           a screenshot of it as the display shows it)\n"
           "!close, !quit [save|discard]  closes the window as its user would; a modified document asks\n"
           "                           whether to save it first, unless save or discard answers beforehand;\n"
           "                           `window` then ends once the script has run (without a window:\n"
           "                           nothing to close)\n"
           "Each action but !help prints one line: \"!name => OK\"; \"!name => IGNORED\" when the input\n"
           "went nowhere (no window had the focus, none was under the point); \"!name => ERROR 0xHHHHHHHH\"\n"
           "when the control refused it or the picture could not be written.\n";
}

std::string ActionRunner::DescribeFailedStep(const FailedAnswerStep& failed)
{
    const std::string id = std::to_string(failed.controlId);
    std::string why;
    switch (failed.failure) {
    case kStepNotADialog: why = "it answered a message box or menu, which has no controls"; break;
    case kStepNoControl: why = "the dialog has no control " + id; break;
    case kStepControlUnavailable: why = "control " + id + " is disabled or hidden"; break;
    case kStepNoRow: why = "list " + id + " has no row of that text"; break;
    case kStepNotTypable: why = "control " + id + " is neither an edit box nor a list"; break;
    case kStepNotPressable: why = "control " + id + " is not a button"; break;
    case kStepNoBoxLeft: why = "no edit box or drop-down list is left for the text"; break;
    case kStepDialogEnded:
        return "line " + std::to_string(failed.tag) + ": !answer: step " + std::to_string(failed.step + 1) +
               ": the dialog had ended already";
    case kStepButtonUnavailable:
        return "line " + std::to_string(failed.tag) + ": !answer: button " + id +
               " is disabled or hidden; the dialog was cancelled";
    }
    return "line " + std::to_string(failed.tag) + ": !answer: step " + std::to_string(failed.step + 1) + ": " + why +
           "; the dialog was cancelled";
}

} // namespace host
