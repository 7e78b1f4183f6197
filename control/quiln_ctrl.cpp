/*
 * Hosts the editor's main frame as the only child of a control window, and exposes that window to
 * a host through calls for input, message pumping, a manual clock, scripted answers to modal
 * dialogs, and reading back text, caret, cursor and pixels. CreateInHost builds a top-level
 * HostWindow and then the control window inside it; the control's kWmCreate runs OnCreate, which
 * builds the CQlMain frame, hooks the document's dialogs to it and opens a new document.
 * Destruction runs the other way: OnDestroy unhooks the dialogs and drops the frame. Many host
 * calls return E_UNEXPECTED until the frame exists. m_extent is shared by OnSize, SetExtent,
 * persistence and RenderHost.
 */
#include "control/quiln_ctrl.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "control/media_editors.h"
#include "control/quiln_app.h"
#include "control/quiln_typelib.h"
#include "control/modal_answer.h"
#include "control/modal_site.h"
#include "control/window_io.h"
#include "document/doc_body.h"
#include "document/doc_password.h"
#include "document/ql_doc.h"
#include "document/statistics.h"
#include "document/text_flow.h"
#include "editor/count_dialogs.h"
#include "editor/doc_settings_dlg.h"
#include "editor/password_dialogs.h"
#include "editor/ql_canvas.h"
#include "editor/ql_main.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "editor/ql_view.h"
#include "objects/object_prop_dlg.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/pen_brush.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/base/saturate.h"
#include "platform/base/system.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal.h"
#include "platform/ui/timer.h"

// The top-level window standing in for the host's window: it only keeps the control's
// window over its client area.
class CQuilnCtrl::HostWindow : public plat::Window {
public:
    // Keeps only a reference; the control owns this window through m_host and resets it in
    // DestroyInHost and in its own destructor.
    explicit HostWindow(CQuilnCtrl& control) : m_control(control) {}
    ~HostWindow() override { Destroy(); }

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override
    {
        // During CreateInHost the host window exists before the control's window does, so sizes
        // arriving then are ignored.
        if (message == plat::kWmSize && m_control.IsCreated())
            m_control.SetWindowPos(GetClientRect(), plat::kSwpNoZOrder);
        return DefWindowProc(message, wParam, lParam);
    }

private:
    CQuilnCtrl& m_control;
};

// CQuilnApp::Get() is reached before the control is built; OnCreate and OnDestroy use the same
// application object for the main window.
CQuilnCtrl* CQuilnCtrl::CreateObject()
{
    CQuilnApp::Get();
    return new CQuilnCtrl();
}

// The baseline lets GetUnansweredModalCount report only the modal dialogs left unanswered since
// this control was made.
CQuilnCtrl::CQuilnCtrl() : m_unansweredBefore(plat::UnansweredModalCount()) {}

// The host's desktop clipboard as the clipboard of the control's window kernel sees it.
class CQuilnCtrl::DesktopClipboard final : public plat::DesktopClipboard {
public:
    explicit DesktopClipboard(IDesktopClipboard& host) : m_host(host) {}
    void Export(const std::vector<plat::DesktopData>& data) override
    {
        // Each item points into the string and bytes of an entry in data, so the items are valid
        // only for the Put call; entries too large for an int32 size are skipped.
        std::vector<DesktopClipboardItem> items;
        for (const plat::DesktopData& d : data)
            if (d.bytes.size() <= INT32_MAX)
                items.push_back({d.type.c_str(), d.bytes.data(), static_cast<std::int32_t>(d.bytes.size())});
        m_host.Put(items.data(), static_cast<std::int32_t>(items.size()));
    }
    std::optional<std::vector<plat::DesktopData>> TakeChanged(const std::vector<std::string>& wanted) override
    {
        // The sink copies every item the host adds; an item with no type, a negative size, or a
        // positive size with no bytes is dropped.
        struct Sink final : IDesktopClipboardSink {
            void Add(const char* type, const std::uint8_t* bytes, std::int32_t size) override
            {
                if (!type || size < 0 || (size > 0 && !bytes)) return;
                taken.push_back({type, std::vector<std::uint8_t>(bytes, bytes + size)});
            }
            std::vector<plat::DesktopData> taken;
        } sink;
        // The type pointers point into the strings of wanted and stay valid only for the host's
        // call.
        std::vector<const char*> types;
        for (const std::string& type : wanted) types.push_back(type.c_str());
        // A false return from the host yields no value, which callers can tell apart from an empty
        // list of changed items.
        if (!m_host.TakeChanged(types.data(), static_cast<std::int32_t>(types.size()), sink)) return std::nullopt;
        return std::move(sink.taken);
    }

private:
    IDesktopClipboard& m_host;
};

// The platform clipboard is disconnected first, then the control's window is destroyed (running
// OnDestroy), and only then the host window that was its parent.
CQuilnCtrl::~CQuilnCtrl()
{
    ConnectDesktopClipboard(nullptr);
    Destroy();
    m_host.reset();
}

const plat::Guid& CQuilnCtrl::GetClassID()
{
    return quiln::ControlClsid();
}

// ShowProperties builds this same single page.
std::vector<plat::Guid> CQuilnCtrl::GetPropPageIDs()
{
    return {quiln::PropPageClsid()};
}

// ---- the window ----

bool CQuilnCtrl::CreateControl(plat::Window* parent, const plat::Rect& rect)
{
    // A second creation is refused; success also needs a frame, which OnCreate leaves only if
    // CQlMain's window was made.
    if (IsCreated()) return false;
    return Create(parent, rect, plat::kWsChild | plat::kWsVisible | plat::kWsClipChildren) && HasFrame();
}

void CQuilnCtrl::DestroyControl()
{
    Destroy();
}

int CQuilnCtrl::OnCreate()
{
    // Returning -1 through kWmCreate refuses the window when the frame cannot be created.
    m_frame = std::make_unique<CQlMain>();
    if (!m_frame->Create(this)) {
        m_frame.reset();
        return -1;
    }
    // OnDestroy clears the main window and the dialog hooks only while the main window is still
    // this frame.
    CQuilnApp::Get().SetMainWnd(m_frame.get());
    // The document asks for a file's password and shows its word count through the
    // dialogs over this control.
    InstallPasswordDialogPrompt(m_frame.get());
    InstallWordCountDialog(m_frame.get());
    CQlMain* frame = m_frame.get();
    // The lambdas hold the raw frame pointer; it stays valid because OnDestroy clears these hooks
    // before the frame is deleted.
    InstallDocSettingsDialog([frame] { return frame->GetMainDoc(); }, frame);
    CQlDoc::SetObjectLayoutDialog([frame](std::uint8_t& wrap) { return RunObjectLayoutDialog(wrap, frame); });
    InstallMediaEditors(m_frame.get());
    // The control starts with a new document in the frame.
    m_frame->GetMainDoc()->FileNew();
    return 0;
}

void CQuilnCtrl::OnSize(int width, int height)
{
    // The window's size is the control's extent from now on, as the host sees it.
    if (width > 0 && height > 0)
        m_extent = plat::PixelsToHimetric(plat::Size(width, height), plat::kScreenDpi, plat::kScreenDpi);
    // The frame always fills the control's whole client area.
    if (m_frame && m_frame->IsCreated())
        m_frame->SetWindowPos(plat::Rect{0, 0, width, height}, plat::kSwpNoZOrder);
}

plat::LResult CQuilnCtrl::OnMouseActivate(plat::WParam wParam, plat::LParam lParam)
{
    // A click shows and focuses the control before the default activation handling runs.
    ActivateInPlace();
    return DefWindowProc(plat::kWmMouseActivate, wParam, lParam);
}

void CQuilnCtrl::ActivateInPlace()
{
    if (!IsWindowVisible()) ShowWindow(plat::kSwShow);
    plat::Window* focus = plat::GetFocus();
    // Focus already on the control or one of its descendants (such as the canvas) is left there,
    // so a click does not pull it out of the child.
    if (focus != this && !(focus && focus->IsDescendantOf(this))) plat::SetFocus(this);
}

void CQuilnCtrl::OnMouseWheel(plat::WParam wParam, plat::LParam lParam)
{
    // The wheel goes to the main view whatever child has the focus; it is dropped when there is no
    // frame or view.
    if (CQlView* view = m_frame ? m_frame->GetMainView() : nullptr)
        plat::SendMessage(view, plat::kWmMouseWheel, wParam, lParam);
}

// Keys and characters act on the main document exactly as they do in the main pane's
// canvas, which takes them from here; while the pane's print preview is open they go to
// the preview's pages instead.
void CQuilnCtrl::ForwardToMainView(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    CQlView* view = m_frame ? m_frame->GetMainView() : nullptr;
    // Keys are dropped silently when there is no frame, view or key window.
    if (plat::Window* target = view ? view->GetKeyWindow() : nullptr) plat::SendMessage(target, message, wParam, lParam);
}

void CQuilnCtrl::OnPaint()
{
    plat::PaintDc dc(*this);
    // The whole client rect gets the background; the frame child covers it in normal use.
    OnDraw(dc, GetClientRect());
}

void CQuilnCtrl::OnDraw(plat::Dc& dc, const plat::Rect& bounds)
{
    // RenderHost uses the same drawing for a control that has no window yet.
    dc.FillRect(bounds, plat::Brush::Solid(kBackColor));
}

plat::Size CQuilnCtrl::InitialExtent()
{
    // Used by OnResetState and as the default extent when a property bag has none.
    return plat::PixelsToHimetric(plat::Size(kInitialWidth, kInitialHeight), plat::kScreenDpi, plat::kScreenDpi);
}

void CQuilnCtrl::OnDestroy()
{
    // The frame's window went first, with the control's other children; the dialogs
    // installed over it go with it.
    if (m_frame && CQuilnApp::Get().GetMainWnd() == m_frame.get()) {
        CQuilnApp::Get().SetMainWnd(nullptr);
        SetPasswordPrompt({});
        SetWordCountDialog({});
        CQlDoc::SetSettingsDialog({});
        CQlDoc::SetObjectLayoutDialog({});
    }
    // The frame's window is already gone with the control's children; this deletes the C++ object.
    m_frame.reset();
    // The host's site goes with the window it showed things over.
    if (m_modalSite) SetModalSite(nullptr);
}

plat::LResult CQuilnCtrl::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    // kWmCreate's result (0 or -1) decides whether creation goes on; kWmDestroy runs OnDestroy and
    // then still reaches DefWindowProc.
    switch (message) {
    case plat::kWmCreate:
        return OnCreate();
    case plat::kWmSize:
        // The width is in the low word of lParam and the height in the high word.
        OnSize(plat::LoWord(static_cast<plat::WParam>(lParam)), plat::HiWord(static_cast<plat::WParam>(lParam)));
        return 0;
    case plat::kWmMouseWheel:
        OnMouseWheel(wParam, lParam);
        return 0;
    case plat::kWmMouseActivate:
        return OnMouseActivate(wParam, lParam);
    case plat::kWmKeyDown:
    case plat::kWmChar:
        ForwardToMainView(message, wParam, lParam);
        return 0;
    case plat::kWmPaint:
        OnPaint();
        return 0;
    case plat::kWmDestroy:
        OnDestroy();
        break;
    default:
        break;
    }
    return DefWindowProc(message, wParam, lParam);
}

namespace {

bool IsRoutedKey(plat::WParam key)
{
    // Backspace, Delete, and every key from kVkPrior through kVkDown.
    return key == plat::kVkBack || (key >= plat::kVkPrior && key <= plat::kVkDown) || key == plat::kVkDelete;
}

} // namespace

bool CQuilnCtrl::PreTranslateMessage(plat::Message& message)
{
    // Down and up messages for these keys go straight to the control instead of their target;
    // WindowProc forwards only kWmKeyDown and kWmChar, so key-ups end in DefWindowProc. Returning
    // true marks the message as handled.
    if ((message.message == plat::kWmKeyDown || message.message == plat::kWmKeyUp) && IsRoutedKey(message.wParam)) {
        plat::SendMessage(this, message.message, message.wParam, message.lParam);
        return true;
    }
    // A message for a window inside the frame has been through the frame's pre-filter on
    // its way up already.
    if (!m_frame || (message.window && message.window->IsDescendantOf(m_frame.get()))) return false;
    // Messages for windows outside the frame get the frame's pre-filter here.
    return m_frame->PreTranslateMessage(message);
}

// ---- IControlWindow ----

plat::HRESULT CQuilnCtrl::CreateInHost(std::int32_t width, std::int32_t height)
{
    // One host per control: a second call, or a call after CreateControl, is refused.
    if (m_host || IsCreated()) return plat::E_UNEXPECTED;
    if (width <= 0 || height <= 0) return plat::E_INVALIDARG;
    // The host window is top level (no parent) and visible; the control is made to fill its client
    // area.
    m_host = std::make_unique<HostWindow>(*this);
    const plat::Rect rect{0, 0, width, height};
    if (!m_host->Create(nullptr, rect, plat::kWsVisible | plat::kWsClipChildren) ||
        !CreateControl(m_host.get(), m_host->GetClientRect())) {
        // A failure destroys any partly made control window and the host window, so a later
        // CreateInHost can start again.
        Destroy();
        m_host.reset();
        return plat::E_FAIL;
    }
    // A control that shows is activated at once (OLEMISC_ACTIVATEWHENVISIBLE): it takes
    // the focus, so that the host's keys and text reach it.
    ActivateInPlace();
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::ResizeHost(std::int32_t width, std::int32_t height)
{
    if (!m_host || !m_host->IsCreated()) return plat::E_UNEXPECTED;
    if (width <= 0 || height <= 0) return plat::E_INVALIDARG;
    // Position and z-order are kept; HostWindow's kWmSize then resizes the control, whose OnSize
    // resizes the frame and updates m_extent.
    m_host->SetWindowPos(plat::Rect{0, 0, width, height}, plat::kSwpNoZOrder | plat::kSwpNoMove);
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::DestroyInHost()
{
    if (!m_host) return plat::E_UNEXPECTED;
    // Same order as the destructor; afterwards CreateInHost may be called again.
    ConnectDesktopClipboard(nullptr);
    Destroy();
    m_host.reset();
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::GetWindowRects(plat::Rect* control, plat::Rect* frame)
{
    if (!control || !frame) return plat::E_POINTER;
    if (!HasFrame()) return plat::E_UNEXPECTED;
    *control = GetClientRect();
    *frame = m_frame->GetRect();
    return plat::S_OK;
}

// ---- IControlWindow: input, running and output ----

plat::Window* CQuilnCtrl::TopWindow()
{
    // The host window when there is one, otherwise the root of the control's parent chain, which
    // is the control itself if it has no parent.
    if (m_host && m_host->IsCreated()) return m_host.get();
    plat::Window* top = this;
    while (top->GetParent()) top = top->GetParent();
    return top;
}

plat::HRESULT CQuilnCtrl::KeyInput(std::int32_t virtualKey, bool down, bool textElsewhere)
{
    if (!HasFrame()) return plat::E_UNEXPECTED;
    return quiln::KeyInputToFocus(virtualKey, down, textElsewhere);
}

plat::HRESULT CQuilnCtrl::PressKey(std::int32_t virtualKey, std::uint32_t modifiers)
{
    if (!HasFrame()) return plat::E_UNEXPECTED;
    // The virtual key must lie in 1 to 0xFE and only the low three modifier bits may be set;
    // S_FALSE reports that the platform did not press the key.
    if (virtualKey <= 0 || virtualKey > 0xFE || (modifiers & ~7u)) return plat::E_INVALIDARG;
    return plat::PressKey(virtualKey, modifiers) ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT CQuilnCtrl::TypeText(const char16_t* text, std::int32_t length)
{
    if (!HasFrame()) return plat::E_UNEXPECTED;
    return quiln::TextInputToFocus(text, length);
}

plat::HRESULT CQuilnCtrl::MouseInput(std::uint32_t message, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                                     std::int32_t wheelDelta)
{
    if (!HasFrame()) return plat::E_UNEXPECTED;
    return quiln::MouseInputTo(*TopWindow(), message, x, y, keyFlags, wheelDelta);
}

plat::HRESULT CQuilnCtrl::Pump(std::int32_t* dispatched)
{
    // S_FALSE means no message was dispatched.
    const std::size_t ran = plat::PumpMessages();
    if (dispatched) *dispatched = static_cast<std::int32_t>(ran);
    return ran ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT CQuilnCtrl::NextTimerDelay(std::int64_t* ms)
{
    if (!ms) return plat::E_POINTER;
    const std::optional<std::int64_t> due = plat::NextTimerDue();
    *ms = due ? std::max<std::int64_t>(0, *due - plat::NowMs()) : -1;
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::UseManualClock(std::int64_t startMs)
{
    // The manual clock is switched on once per control; this code never switches it off.
    if (m_manualClock) return plat::E_UNEXPECTED;
    if (startMs < 0) return plat::E_INVALIDARG;
    plat::SetManualClock(startMs);
    m_manualClock = true;
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::AdvanceClock(std::int64_t ms)
{
    if (!m_manualClock) return plat::E_UNEXPECTED;
    if (ms < 0) return plat::E_INVALIDARG;
    plat::AdvanceClock(ms);
    // Pumping after the advance lets timers that have come due fire before the call returns.
    plat::PumpMessages();
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::AnswerNextModal(std::int32_t answer, const char16_t* const* texts,
                                          const std::int32_t* lengths, std::int32_t count)
{
    // Each text becomes one step whose kind and control id keep ModalAnswerStep's defaults; the
    // texts are checked by AnswerNextModalSteps, with tag 0.
    if (count < 0 || (count > 0 && (!texts || !lengths))) return plat::E_INVALIDARG;
    std::vector<ModalAnswerStep> steps(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        steps[static_cast<std::size_t>(i)].text = texts[i];
        steps[static_cast<std::size_t>(i)].textLength = lengths[i];
    }
    return AnswerNextModalSteps(answer, steps.data(), count, 0);
}

plat::HRESULT CQuilnCtrl::AnswerNextModalSteps(std::int32_t answer, const ModalAnswerStep* steps, std::int32_t count,
                                               std::int32_t tag)
{
    // Any bad step rejects the whole call before anything is queued, since run is discarded on
    // every early return.
    if (count < 0 || (count > 0 && !steps)) return plat::E_INVALIDARG;
    std::vector<quiln::AnswerStep> run;
    for (std::int32_t i = 0; i < count; ++i) {
        const ModalAnswerStep& step = steps[i];
        if (step.kind != ModalAnswerStep::kNextText && step.kind != ModalAnswerStep::kSetText &&
            step.kind != ModalAnswerStep::kPress)
            return plat::E_INVALIDARG;
        quiln::AnswerStep& to = run.emplace_back();
        to.kind = static_cast<ModalAnswerStep::Kind>(step.kind);
        to.controlId = step.controlId;
        // A kPress step carries no text, so its text fields are not read.
        if (step.kind == ModalAnswerStep::kPress) continue;
        if (step.textLength < 0 || (step.textLength > 0 && !step.text)) return plat::E_INVALIDARG;
        // A null text with length 0 gives an empty string.
        to.text.assign(step.text ? step.text : u"", static_cast<std::size_t>(step.textLength));
    }
    // The failure list is made on first use and shared with each queued answer, so failures
    // recorded after this call returns are seen by TakeFailedModalStep.
    if (!m_failedSteps) m_failedSteps = std::make_shared<quiln::FailedAnswerSteps>();
    quiln::QueueModalAnswer(answer, std::move(run), tag, m_failedSteps);
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::TakeFailedModalStep(std::int32_t* tag, std::int32_t* step, std::int32_t* controlId,
                                              std::int32_t* failure)
{
    if (!tag || !step || !controlId || !failure) return plat::E_POINTER;
    // Failures come out oldest first; S_FALSE when none are left.
    if (!m_failedSteps || m_failedSteps->empty()) return plat::S_FALSE;
    const quiln::FailedAnswerStep failed = m_failedSteps->front();
    m_failedSteps->pop_front();
    *tag = failed.tag;
    *step = failed.step;
    *controlId = failed.controlId;
    *failure = failed.failure;
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::GetSelectedText(char16_t* buffer, std::int32_t capacity, std::int32_t* length)
{
    if (!length) return plat::E_POINTER;
    *length = 0;
    if (!HasFrame()) return plat::E_UNEXPECTED;
    // The text the document's copy puts on the clipboard as Unicode text.
    const CQlDoc* doc = m_frame->GetMainDoc();
    CTextFlow* focus = doc ? doc->GetFocusText() : nullptr;
    if (!focus || !focus->HasSelection()) return plat::S_FALSE;
    const plat::String text = focus->GetSelectedText(CTextFlow::CTextScope::kLiveOnly);
    if (text.empty() || text.size() > INT32_MAX) return plat::S_FALSE;
    *length = static_cast<std::int32_t>(text.size());
    // The full length is reported even when the buffer is smaller, and no terminator is written:
    // 10 selected characters with a capacity of 4 copy 4 and report 10. A null buffer only asks
    // for the length.
    if (buffer && capacity > 0) std::copy_n(text.data(), std::min(*length, capacity), buffer);
    return plat::S_OK;
}

namespace {

// One line of text asked for: a prompt over an edit box, OK and Cancel.
class CAskLineDlg : public plat::Dialog {
public:
    static constexpr int kIdcLine = 1000;
    CAskLineDlg(plat::StringView title, plat::StringView prompt, plat::Window* parent)
        : plat::Dialog(Template(title, prompt), parent)
    {
    }
    // Holds the initial text before DoModal and the edited text after an OK.
    plat::String m_line;

protected:
    void DoDataExchange(plat::DataExchange& dx) override { plat::DdxText(dx, kIdcLine, m_line); }

private:
    static plat::DialogTemplate Template(plat::StringView title, plat::StringView prompt)
    {
        constexpr unsigned kTab = plat::kWsTabStop;
        // The prompt label is above the edit box; OK (the default button) and Cancel sit at the
        // bottom right, and the edit box and both buttons are tab stops.
        return plat::DialogTemplate{
            0,
            plat::String(title),
            plat::Size(240, 62),
            u"宋体",
            9,
            {
                plat::TemplateLabel(prompt, 8, 8, 224),
                plat::TemplateItem(plat::kEditClass, kIdcLine, u"", 8, 20, 224, 14, plat::kEsAutoHScroll | kTab),
                plat::TemplateItem(plat::kButtonClass, plat::kIdOk, u"确定", 128, 42, 50, 14,
                                   plat::kBsDefPushButton | kTab),
                plat::TemplateItem(plat::kButtonClass, plat::kIdCancel, u"取消", 182, 42, 50, 14,
                                   plat::kBsPushButton | kTab),
            }};
    }
};

plat::String TextOf(const char16_t* text, std::int32_t length)
{
    // A null text or a length of zero or less gives an empty string.
    return text && length > 0 ? plat::String(text, static_cast<std::size_t>(length)) : plat::String();
}

} // namespace

plat::HRESULT CQuilnCtrl::AskLine(const char16_t* title, std::int32_t titleLength, const char16_t* prompt,
                                  std::int32_t promptLength, const char16_t* initial, std::int32_t initialLength,
                                  char16_t* buffer, std::int32_t capacity, std::int32_t* length)
{
    if (!length) return plat::E_POINTER;
    *length = 0;
    // The dialog needs the host window as its parent; a control made without CreateInHost is
    // refused.
    if (!m_host || !m_host->IsCreated()) return plat::E_UNEXPECTED;
    CAskLineDlg dialog(TextOf(title, titleLength), TextOf(prompt, promptLength), m_host.get());
    dialog.m_line = TextOf(initial, initialLength);
    const int answer = dialog.DoModal();
    // The keys go to the document again, as before the question (the focus went with the
    // dialog's edit box).
    ActivateInPlace();
    // Cancel or any answer other than OK returns S_FALSE with a length of 0; the copy below
    // follows the same rules as GetSelectedText.
    if (answer != plat::kIdOk) return plat::S_FALSE;
    if (dialog.m_line.size() > INT32_MAX) return plat::E_OUTOFMEMORY;
    *length = static_cast<std::int32_t>(dialog.m_line.size());
    if (buffer && capacity > 0) std::copy_n(dialog.m_line.data(), std::min(*length, capacity), buffer);
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::GetPageViewSize(std::int32_t* width, std::int32_t* height)
{
    if (!width || !height) return plat::E_POINTER;
    *width = *height = 0;
    CQlView* view = HasFrame() ? m_frame->GetMainView() : nullptr;
    plat::Window* top = TopWindow();
    if (!view || !view->IsCreated() || !top) return plat::E_UNEXPECTED;
    // What lies around the view's client area (the bars, the ruler's strip, the scroll
    // bars, the frame's edges) keeps its size as the window grows: the page's size is
    // added to it.
    const plat::Rect host = top->GetClientRect();
    const plat::Rect client = view->GetClientRect();
    const plat::Size page = view->GetPageClientSizeAt100();
    *width = plat::SaturateI32(std::int64_t(host.Width()) - client.Width() + page.cx);
    *height = plat::SaturateI32(std::int64_t(host.Height()) - client.Height() + page.cy);
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::SetModalSite(IModalSite* site)
{
    // A null site disconnects; the pointer is kept so OnDestroy can disconnect it.
    m_modalSite = site;
    quiln::ConnectModalSite(site);
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::GetUnansweredModalCount(std::int32_t* count)
{
    if (!count) return plat::E_POINTER;
    const std::size_t now = plat::UnansweredModalCount();
    *count = static_cast<std::int32_t>(now >= m_unansweredBefore ? now - m_unansweredBefore : now);
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::RenderHost(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                                     std::int32_t stride)
{
    if (!width || !height) return plat::E_POINTER;
    // With a frame the whole top window is captured; a window or host without a frame is refused;
    // only a control with neither is drawn offscreen.
    if (HasFrame()) return quiln::RenderWindowPixels(*TopWindow(), width, height, pixels, stride);
    if (IsCreated() || m_host) return plat::E_UNEXPECTED;
    // No window yet: the control as it draws itself, at its extent.
    const plat::Size size = plat::HimetricToPixels(m_extent, plat::kScreenDpi, plat::kScreenDpi);
    std::unique_ptr<plat::Bitmap> picture = plat::Bitmap::Create(size.cx, size.cy);
    if (!picture) return plat::E_FAIL;
    plat::MemoryDc dc;
    dc.Select(picture.get());
    OnDraw(dc, plat::Rect(0, 0, size.cx, size.cy));
    // The bitmap is deselected before its pixels are read.
    dc.Select(static_cast<plat::Bitmap*>(nullptr));
    return quiln::PicturePixels(*picture, width, height, pixels, stride);
}

plat::HRESULT CQuilnCtrl::GetCaretRect(plat::Rect* rect)
{
    if (!rect) return plat::E_POINTER;
    *rect = plat::Rect{};
    if (!HasFrame()) return plat::E_UNEXPECTED;
    plat::Window* owner = nullptr;
    plat::Rect local;
    // A visible system caret wins; otherwise the canvas's own caret is used, and its empty rect
    // while a selection shows gives S_FALSE.
    if (const plat::CaretState caret = plat::GetCaretState(); caret.owner && caret.visible) {
        owner = caret.owner;
        local = caret.rect;
    } else if (CQlView* view = m_frame->GetMainView(); view && view->GetCanvas() && view->GetCanvas()->GetDocument()) {
        // The page canvas paints the document's caret itself; the body keeps where it last
        // drew it, in the canvas's client coordinates (empty while a selection shows).
        CQlCanvas* canvas = view->GetCanvas();
        local = canvas->GetDocument()->GetBody()->GetCaretRect();
        if (!local.IsEmpty()) owner = canvas;
    }
    if (!owner) return plat::S_FALSE;
    *rect = quiln::ToTopClient(*TopWindow(), *owner, local);
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::GetCursorId(std::int32_t* id)
{
    if (!id) return plat::E_POINTER;
    *id = plat::GetCursor();
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::ConnectDesktopClipboard(IDesktopClipboard* clipboard)
{
    // Nothing to undo for a control that never connected one.
    if (!clipboard && !m_desktopClipboard) return plat::S_OK;
    // A null clipboard drops the adapter and clears the platform's clipboard.
    m_desktopClipboard = clipboard ? std::make_unique<DesktopClipboard>(*clipboard) : nullptr;
    plat::SetDesktopClipboard(m_desktopClipboard.get());
    return plat::S_OK;
}

// ---- EmbeddedObject ----

plat::HRESULT CQuilnCtrl::DoVerb(std::int32_t verb)
{
    // Edit and show need the frame and only activate; both property verbs open the page. An
    // unknown non-negative verb does the edit verb and, if that succeeds, returns
    // OLEOBJ_S_INVALIDVERB; an unknown negative verb is E_NOTIMPL.
    switch (verb) {
    case kVerbEdit:
    case plat::kVerbShow:
        if (!HasFrame()) return plat::E_UNEXPECTED;
        ActivateInPlace();
        return plat::S_OK;
    case kVerbShowProperties:
    case plat::kVerbProperties:
        return ShowProperties();
    default:
        break;
    }
    if (verb < 0) return plat::E_NOTIMPL;
    const plat::HRESULT primary = DoVerb(kVerbEdit);
    return plat::Failed(primary) ? primary : plat::OLEOBJ_S_INVALIDVERB;
}

plat::HRESULT CQuilnCtrl::ShowProperties()
{
    // The control's one page (GetPropPageIDs), made as the frame would make it.
    const plat::Ref<CQuilnPropPage> page = plat::Ref<CQuilnPropPage>::Adopt(CQuilnPropPage::CreateObject());
    const std::vector<plat::PropertyPageInfo> pages{{plat::String(page->Caption()), &page->Template()}};
    // Without a window the property frame has no owner.
    plat::Window* owner = IsCreated() ? TopWindow() : nullptr;
    const int closedWith = plat::ShowPropertyFrame(owner, quiln::kControlTypeName, pages);
    // Only a failure to run the modal frame fails; closing with OK or Cancel is S_OK.
    return closedWith == plat::kModalFailed ? plat::E_FAIL : plat::S_OK;
}

plat::HRESULT CQuilnCtrl::GetExtent(plat::Size* himetric)
{
    if (!himetric) return plat::E_POINTER;
    *himetric = m_extent;
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::SetExtent(const plat::Size& himetric)
{
    // Only positive extents are taken; the window is not resized.
    if (himetric.cx <= 0 || himetric.cy <= 0) return plat::E_INVALIDARG;
    m_extent = himetric;
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::GetMiscStatus(std::uint32_t* status)
{
    if (!status) return plat::E_POINTER;
    *status = kMiscStatus;
    return plat::S_OK;
}

// ---- property exchange ----

namespace {

// The names the persistent state goes under.
constexpr char16_t kVersionName[] = u"_Version";
constexpr char16_t kExtentXName[] = u"_ExtentX";
constexpr char16_t kExtentYName[] = u"_ExtentY";
constexpr char16_t kStockPropsName[] = u"_StockProps";
// The control's stock properties, as a mask of those saved: none.
constexpr std::int32_t kNoStockProperties = 0;
// The largest extent read from a bag: ten metres a side.
constexpr std::int32_t kMaxExtent = 1000000;

} // namespace

void CQuilnCtrl::DoPropExchange(plat::PropertyExchange& px)
{
    // The version is written for a later version to read; one from any version is read
    // without complaint, and everything after it is read the same way.
    std::int32_t version = kVersion;
    px.ExchangeLong(kVersionName, &version, kVersion);
    const plat::Size initial = InitialExtent();
    // Save writes the current extent; Load reads the bag's values with the initial extent as the
    // default and 1 to kMaxExtent as the bounds.
    std::int32_t cx = m_extent.cx, cy = m_extent.cy;
    px.ExchangeLong(kExtentXName, &cx, initial.cx, 1, kMaxExtent);
    px.ExchangeLong(kExtentYName, &cy, initial.cy, 1, kMaxExtent);
    std::int32_t stock = kNoStockProperties;
    // The stock mask is exchanged so the entry is present in the bag, and its loaded value is
    // ignored.
    px.ExchangeLong(kStockPropsName, &stock, kNoStockProperties);
    // m_extent changes only when loading, so Save leaves the control's state as it was.
    if (px.IsLoading()) m_extent = plat::Size(cx, cy);
}

void CQuilnCtrl::OnResetState()
{
    m_extent = InitialExtent();
}

plat::HRESULT CQuilnCtrl::InitNew()
{
    OnResetState();
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::Load(plat::PropertyBag* bag)
{
    if (!bag) return plat::E_POINTER;
    // Resetting first starts the exchange from the initial extent.
    OnResetState();
    plat::PropertyExchange px(*bag, plat::PropertyExchange::Direction::kLoad);
    DoPropExchange(px);
    return plat::S_OK;
}

plat::HRESULT CQuilnCtrl::Save(plat::PropertyBag* bag)
{
    if (!bag) return plat::E_POINTER;
    plat::PropertyExchange px(*bag, plat::PropertyExchange::Direction::kSave);
    DoPropExchange(px);
    // Save reports the exchange's result, while Load returns S_OK whatever the bag held.
    return px.Result();
}
