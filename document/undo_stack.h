// Undo by snapshots. Before an edit the command pushes a snapshot of the body text around
// the place of the edit (the paragraphs from two before to two after it), every floating
// object (or, for typing in an object's part, that part and every object's place), the
// running formats, caret and anchor, and the format state with the zoom. Undo
// restores the newest snapshot after saving the current content of the same range beside
// it, which Redo then brings back. A document keeps up to 100 steps to undo; pushing onto
// a full stack drops the oldest.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/strings.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"

class CDocBody;
class CDocContext;
class CTextFlow;

// The steps of one document, oldest first. Each step keeps the snapshot pushed before its
// edit and, once undone, the state its undo replaced, both of the same range and object
// scope: so each is read only into the state the other was taken from. (A redo state kept
// in the next step's place would be read, after its redo, to undo that next step, whose
// range and objects it need not cover.) Top() is the step the next Undo undoes (-1:
// none); after a push Top() == Count() - 1, and every step above the top has been undone.
class CUndoStack {
public:
    // Steps that can be undone.
    static constexpr int kMaxUndo = 100;

    CUndoStack() = default;
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;

    int Top() const { return m_top; }
    int Count() const { return m_count; }
    bool CanUndo() const { return m_top >= 0; }
    bool CanRedo() const { return RedoAt(m_top + 1) != nullptr; }
    void Clear();
    // A new step at the top; the undone steps above it are lost, and on a full stack the
    // oldest step.
    void Push(std::unique_ptr<plat::MemFile> snapshot);
    // Before an Undo restores the top step's snapshot: the current state of its range.
    void PutRedo(std::unique_ptr<plat::MemFile> snapshot);
    // The snapshot pushed before a step's edit, and the state its undo replaced (null
    // outside the steps in use, and for a step not undone).
    plat::MemFile* At(int step) const;
    plat::MemFile* RedoAt(int step) const;
    void SetTop(int top) { m_top = top; }
    // The step above the top was redone and is the top: the state its undo kept goes (the
    // next undo of it keeps that state afresh).
    void Redone();
    // The step and every later one go: nothing beyond the current state is left to redo.
    void DropFrom(int step);
    // The step and every earlier one go, the later ones move down: nothing before the
    // current state is left to undo.
    void DropThrough(int step);

private:
    struct Step {
        std::unique_ptr<plat::MemFile> before;
        std::unique_ptr<plat::MemFile> after;
    };
    std::array<Step, kMaxUndo> m_steps;
    int m_top = -1;
    int m_count = 0;
};

// An object whose text parts (a table's cells) an edit can change one at a time. The undo
// step of such an edit keeps the part and what the edit may change around it (the part's
// place and size, the places of the parts it moves) instead of the whole object.
class CUndoPartSource {
public:
    virtual ~CUndoPartSource() = default;
    // The key of the part whose text this is, or -1 when it is none of the object's parts.
    virtual int GetUndoPartKey(const CTextFlow& text) const = 0;
    virtual bool HasUndoPart(int key) const = 0;
    // The text of the part with that key, or null when the object has none.
    virtual const CTextFlow* GetUndoPart(int key) const = 0;
    virtual void SaveUndoPart(plat::Archive& ar, int key) = 0;
    // Reads a part record whole, changing nothing (a bad record raises the archive's
    // error); the function returned puts it into the object.
    virtual std::function<void()> ReadUndoPart(plat::Archive& ar, int key) = 0;
};

// The body range a snapshot covers and its record (fields: range start, the name of the
// paragraph end that closes the range, the object scope, the page objects, running
// formats, caret, anchor, focus flag, the range's items, the revisions flag). The format
// state follows it in the snapshot.
namespace undo_range {

// Which objects a record keeps whole. Every object by default. An edit that changes only
// the body's text, or one part of an object (a CUndoPartSource key), moves the objects at
// most: its record keeps that part and only the place of every object, and the objects
// stay themselves (a long table's pieces would make each keystroke's record as large as
// they are).
struct ObjectScope {
    static constexpr std::int32_t kWholeObjects = -1;
    static constexpr std::int32_t kPlacesOnly = -2;
    // kWholeObjects, kPlacesOnly or the index of the object whose part the record keeps.
    std::int32_t object = kWholeObjects;
    std::int32_t part = -1;
    bool IsWhole() const { return object == kWholeObjects; }
    bool KeepsPart() const { return object >= 0; }
};

// The first item of the range around item i: the start of the paragraph two before the
// one that holds i (0 when there are fewer).
int GetUndoRangeStart(const CTextFlow& flow, int i);
// The name of the paragraph end that closes the range around item i: the end of the
// paragraph two after the one that holds i, else the final paragraph end.
plat::String GetUndoRangeEndName(const CTextFlow& flow, int i);
// Writes the record of the range around two item indices (-1: the caret and the anchor).
void SaveUndoRange(CDocBody& body, plat::Archive& ar, int p, int q, ObjectScope scope = {});
// A scope whose object or part the body no longer has is written whole.
void WriteUndoRange(CDocBody& body, plat::Archive& ar, int start, const plat::String& endName,
                    ObjectScope scope = {});
void ReadUndoRangeHeader(plat::Archive& ar, std::int32_t& start, plat::String& endName, ObjectScope& scope);
// The scope now of the part a record keeps: the record names its object by its index then,
// and its part by its key in that object then; table pieces before it may have come or gone
// since, and the rows of its own table passed into other pieces. A record that does not
// fit the body raises the archive's error.
ObjectScope FindKeptObject(CDocBody& body, plat::Archive& ar);
// The scope of an edit that changes only the text given: the objects' places for the
// body's text (every object whole when its selection takes objects with it), its object
// and part when the text is a part of one of the body's objects,
// else every object whole.
ObjectScope GetTextEditScope(CDocBody& body, const CTextFlow& text);
// Puts the range of a record back, with the objects and the editing state, and lays the
// body out again. A record that does not read or does not fit the body is refused with
// the archive's error and changes nothing. readTail, when given, reads what follows the
// range in the same archive before anything is changed, so that it can refuse too.
void RestoreUndoRange(CDocBody& body, plat::Archive& ar, const std::function<void(plat::Archive&)>& readTail = {});

} // namespace undo_range
