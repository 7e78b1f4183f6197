// The control object: what a host creates through the control's class factory. Its
// window hosts the whole editor: when the window is made it builds the main frame CQlMain
// over its client area, and from then on it sends keyboard, wheel and size events on to
// the frame and the main document. The members a host calls by name live in one table
// (Members(), quiln_ctrl_members.cpp); every member refuses while the control has no
// frame, that is before its window exists and after it was destroyed (HasFrame).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "control/control_window.h"
#include "control/dispatch_c.h"
#include "platform/com/dispatch.h"
#include "platform/com/embedded_object.h"
#include "platform/com/property_bag.h"
#include "platform/ui/window.h"

class CQlMain;
namespace quiln {
struct FailedAnswerStep;
}

namespace plat {
class Dc;
}

class CQuilnCtrl : public plat::DispatchObject<CQuilnCtrl, IControlWindow, plat::EmbeddedObject,
                                               plat::PersistPropertyBag, IDispatchC>,
                   public plat::Window {
public:
    // OLEMISC_SETCLIENTSITEFIRST | SIMPLEFRAME | ACTIVATEWHENVISIBLE | INSIDEOUT |
    // CANTLINKINSIDE | RECOMPOSEONRESIZE.
    static constexpr std::uint32_t kMiscStatus = 0x30191;
    // The initial extent in pixels (of the 96-dpi screen).
    static constexpr int kInitialWidth = 400;
    static constexpr int kInitialHeight = 200;
    // The verbs of the control's own list: Edit, its primary verb, and Properties.
    static constexpr std::int32_t kVerbEdit = 0;
    static constexpr std::int32_t kVerbShowProperties = 1;
    // The version the property exchange stores (1.0).
    static constexpr std::int32_t kVersion = 0x10000;
    // The grey that fills whatever the frame does not cover.
    static constexpr std::uint32_t kBackColor = 0x808080;

    // A new control, with one reference the caller owns; its window does not exist yet.
    static CQuilnCtrl* CreateObject();

    // The members of the dispatch interface _DQuiln (quiln_ctrl_members.cpp).
    static const plat::DispatchTable& Members();

    // ---- the object ----
    static const plat::Guid& GetClassID();
    std::uint32_t GetMiscStatus() const { return kMiscStatus; }
    // The property pages the control shows for its Properties verb: one.
    static std::vector<plat::Guid> GetPropPageIDs();
    // The extent a new control has: kInitialWidth x kInitialHeight pixels in HIMETRIC.
    static plat::Size InitialExtent();

    // ---- drawing without the frame ----
    // Draws the control into `bounds` of a device context (a picture, a page printed
    // before the window exists): a solid grey, which is also all that shows where the
    // frame does not cover the control's window.
    void OnDraw(plat::Dc& dc, const plat::Rect& bounds);

    // ---- property exchange ----
    // Saves the properties into the exchange's bag or loads them from it: the version
    // "_Version" and the persistent state the framework keeps for every control (its
    // extent, "_ExtentX" and "_ExtentY" in HIMETRIC, and the mask of stock properties,
    // "_StockProps": the control has none). The control has no properties of its own.
    void DoPropExchange(plat::PropertyExchange& px);
    // Back to the defaults: the initial extent.
    void OnResetState();

    // ---- the window ----
    // Makes the control's window as a child of `parent` over `rect`, with the frame inside.
    // False when the window or the frame cannot be made (the frame has shown "QlMain
    // Create Fail"); the control then has no frame.
    bool CreateControl(plat::Window* parent, const plat::Rect& rect);
    // Destroys the window; the frame goes with it.
    void DestroyControl();
    // The frame, null before the window is made and after it was destroyed. Every member
    // of the dispatch interface reads the frame from here.
    CQlMain* GetMainFrame() const { return m_frame.get(); }
    bool HasFrame() const { return m_frame != nullptr; }

    // ---- IControlWindow ----
    plat::HRESULT CreateInHost(std::int32_t width, std::int32_t height) override;
    plat::HRESULT ResizeHost(std::int32_t width, std::int32_t height) override;
    plat::HRESULT DestroyInHost() override;
    plat::HRESULT GetWindowRects(plat::Rect* control, plat::Rect* frame) override;
    plat::HRESULT KeyInput(std::int32_t virtualKey, bool down, bool textElsewhere) override;
    plat::HRESULT PressKey(std::int32_t virtualKey, std::uint32_t modifiers) override;
    plat::HRESULT TypeText(const char16_t* text, std::int32_t length) override;
    plat::HRESULT MouseInput(std::uint32_t message, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                             std::int32_t wheelDelta) override;
    plat::HRESULT Pump(std::int32_t* dispatched) override;
    plat::HRESULT NextTimerDelay(std::int64_t* ms) override;
    plat::HRESULT UseManualClock(std::int64_t startMs) override;
    plat::HRESULT AdvanceClock(std::int64_t ms) override;
    plat::HRESULT AnswerNextModal(std::int32_t answer, const char16_t* const* texts, const std::int32_t* lengths,
                                  std::int32_t count) override;
    plat::HRESULT SetModalSite(IModalSite* site) override;
    plat::HRESULT GetUnansweredModalCount(std::int32_t* count) override;
    plat::HRESULT RenderHost(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                             std::int32_t stride) override;
    plat::HRESULT GetCaretRect(plat::Rect* rect) override;
    plat::HRESULT GetCursorId(std::int32_t* id) override;
    plat::HRESULT ConnectDesktopClipboard(IDesktopClipboard* clipboard) override;

    // ---- IDispatchC: the members for C hosts ----
    plat::HRESULT NamesToIdsC(const QuilnBstr* names, std::uint32_t count, std::int32_t* ids) override
    {
        return NamesToIds(*this, names, count, ids);
    }
    plat::HRESULT InvokeC(std::int32_t id, std::uint32_t flags, const QuilnVariant* args, std::uint32_t count,
                          QuilnVariant* result) override
    {
        return InvokeWithCValues(*this, id, flags, args, count, result);
    }
    plat::HRESULT AnswerNextModalSteps(std::int32_t answer, const ModalAnswerStep* steps, std::int32_t count,
                                       std::int32_t tag) override;
    plat::HRESULT GetSelectedText(char16_t* buffer, std::int32_t capacity, std::int32_t* length) override;
    plat::HRESULT AskLine(const char16_t* title, std::int32_t titleLength, const char16_t* prompt,
                          std::int32_t promptLength, const char16_t* initial, std::int32_t initialLength,
                          char16_t* buffer, std::int32_t capacity, std::int32_t* length) override;
    plat::HRESULT GetPageViewSize(std::int32_t* width, std::int32_t* height) override;
    plat::HRESULT TakeFailedModalStep(std::int32_t* tag, std::int32_t* step, std::int32_t* controlId,
                                      std::int32_t* failure) override;

    // ---- EmbeddedObject ----
    // Edit (kVerbEdit, plat::kVerbShow) shows the control's window and activates it: the
    // control takes the focus, so the user's keys and text reach the document at its caret
    // (E_UNEXPECTED before the window exists). Properties (kVerbShowProperties,
    // plat::kVerbProperties) shows the property page in the platform's property frame,
    // modally: S_OK once it was closed, E_FAIL when nobody could answer it.
    plat::HRESULT DoVerb(std::int32_t verb) override;
    plat::HRESULT GetExtent(plat::Size* himetric) override;
    plat::HRESULT SetExtent(const plat::Size& himetric) override;
    plat::HRESULT GetMiscStatus(std::uint32_t* status) override;

    // ---- PersistPropertyBag ----
    plat::HRESULT InitNew() override;
    plat::HRESULT Load(plat::PropertyBag* bag) override;
    plat::HRESULT Save(plat::PropertyBag* bag) override;

    // Keyboard pre-filter: navigation and deletion key presses go to the control's own
    // window; every other message goes to the frame's pre-filter.
    bool PreTranslateMessage(plat::Message& message) override;

protected:
    CQuilnCtrl();
    ~CQuilnCtrl() override;
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;

private:
    class HostWindow;
    class DesktopClipboard;

    int OnCreate();
    void OnSize(int width, int height);
    // A press into the control or any window in it: the control is activated in place
    // first (it takes the focus unless a window inside it holds it), then the press is
    // handled as a click as well.
    plat::LResult OnMouseActivate(plat::WParam wParam, plat::LParam lParam);
    // Shows the window and gives it the focus unless it or a window inside it has it.
    void ActivateInPlace();
    // The Properties verb: the property page in the property frame.
    plat::HRESULT ShowProperties();
    void OnMouseWheel(plat::WParam wParam, plat::LParam lParam);
    void ForwardToMainView(unsigned message, plat::WParam wParam, plat::LParam lParam);
    void OnPaint();
    void OnDestroy();

    // The top window input goes to and pictures are taken of: the host window when the
    // control made one, else the top of the tree the control's window is in.
    plat::Window* TopWindow();

    std::unique_ptr<CQlMain> m_frame;
    // The control's size in HIMETRIC, as the host last set it or the window was sized.
    plat::Size m_extent = InitialExtent();
    bool m_manualClock = false;
    // Unanswered modal runs counted before the control was made.
    std::size_t m_unansweredBefore = 0;
    // The window standing in for the host's, when the host asked for one (CreateInHost).
    std::unique_ptr<HostWindow> m_host;
    // The host's desktop clipboard, as the control's clipboard is connected to it.
    std::unique_ptr<DesktopClipboard> m_desktopClipboard;
    // The host's site that shows dialogs and message boxes, while connected.
    IModalSite* m_modalSite = nullptr;
    // Steps of queued answers that could not run, until the host takes them; shared with
    // the answers, which may run after the control is gone.
    std::shared_ptr<std::deque<quiln::FailedAnswerStep>> m_failedSteps;
};
