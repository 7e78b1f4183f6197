// The state the whole process shares, kept to these few objects. Each line says where it
// lives and how a test puts it back; ResetProcessState does all of it at once, for a
// test's TearDown (it must not run while a document is alive that uses the kinds or
// readers it takes away).
//
// platform:
//   clock (platform/base/system.h)          plat::SetClockSource({}) - the real clock again
//   GUID source, random numbers (same)      plat::SetGuidSource({}), plat::SetRandomSource({}),
//                                           plat::RandomSeed(1)
//   timers (platform/ui/timer.h)            plat::ResetTimers()
//   the window told of the pointer's leave  plat::ResetMessageQueue(); a window that goes is
//   (TrackMouseLeave, message_queue.h)      forgotten (DropQueuedMessages)
//   modal focus scopes (platform/ui/focus.h) plat::ResetInputState() - the runs under way give
//                                           back no focus; a window that goes is forgotten
//   the scroll-bar thumb the mouse holds    plat::ResetInputState(); let go with its window
//   (platform/ui/scroll_bar.h)              (ForgetScrollBarWindow) or when the capture moves
//     (these three not by ResetProcessState: the window tests' fixture, uitest::UiTest,
//     calls both with the windows gone)
//   the display's window that holds the     released when the last pop-up window closes and
//   pointer while a pop-up is open          with the process; the display tests run programs
//   (platform/display/display.cpp)          of their own, nothing to reset
//   modal and message-box handlers, their   plat::SetModalHandler({}), plat::ClearModalAnswers(),
//   queued answers and log (platform/ui)    plat::ClearModalLog()
//   font engine (platform/gfx)              caches of faces and metrics only; nothing to reset
//   system colours (platform/gfx)           plat::ResetSysColors()
//   private temporary folder                made once, removed when the process exits
//   child processes (platform/base/process.h) plat::EndProgram(pid) for each of
//                                           plat::ListChildProcesses()
//   the opener of addresses                 plat::SetAddressOpener({}) - the desktop's again
//   (platform/base/address_opener.h)
//   the control's modules                   loaded at their feature's first use and kept;
//   (platform/com/library.h)                plat::SetModuleFolderForTest(u"") - the usual folder
//                                           for those not loaded yet
//   control classes of dialog templates     the standard ones and the editor's link static,
//   (platform/ui/dialog_template.h)         registered once; nothing to reset
// media:
//   metafile waits (metafile_playback.h)    SetMetafileWaits({})
//   outside programs' folder, registry      SetMediaProgramFolder(u""),
//   answers (external_player.h,             CExternalEditor::ResetRegistryAnswers(),
//   external_editor.h, image_object.h)      CImageObject::SetShiftQuery(nullptr)
// document:
//   format pool, item stamp pool            shared storage of equal formats, of the items'
//   (format_pool.h), item arena             format-time-metrics stamps and of items; a
//   (item_arena.h)                          document holds handles into them, so they are never
//                                           reset (the pools are used from one thread: the
//                                           format pool checks it in debug builds)
//   the process's width cache               measurements only; nothing to reset
//   object kinds (float_object.h)           RegisterDocObject(type, nullptr) per kind
//   readers of other formats                UnregisterDocImporter(name) per reader
//   (doc_importer.h)
//   import sink (import_sink.h)             ResetImportSink()
//   password prompt (doc_password.h)        SetPasswordPrompt({})
//   word-count dialog (statistics.h)        SetWordCountDialog({})
//   settings dialog, annotation dialog,     CQlDoc::SetSettingsDialog({}),
//   object layout dialog, colour picker     CAnnotationList::SetAnnotationDialog({}),
//                                           CQlDoc::SetObjectLayoutDialog({}),
//                                           CQlDoc::SetColorPickerDialog({})
//   paste offset of page objects            CPageObjectList::SetPasteOffset({200, 200})
//   the text limit (text_limit.h)           SetTextLimit(kDefaultTextLimit)
// platform and editor (not reset by ResetProcessState, which sits below them):
//   the printers tests list                 plat::SetPrintDestinationsForTest(std::nullopt)
//   (platform/print/printers.h)
//   the frame's remembered printer answers  CQlMain::ForgetPrinterAnswers()
#pragma once

// Puts back everything above that can be put back: the real clock, GUIDs and random
// numbers, no timers, no handlers, answers or logged boxes, no registered object kinds or
// readers, no prompts or dialogs, the first paste offset, the default text limit.
void ResetProcessState();
