/* The C side of quiln.h: the types that cross the control's interfaces from C, and each
 * interface as a struct of function pointers that a C host calls through the object's
 * first word, the object itself passed first. Its text goes into quiln.h as it is; the
 * library implements QuilnDispatch with these very types.
 *
 * The tables follow the C++ interfaces' virtual tables as the Linux C++ ABI lays them out
 * (g++ and clang alike), so that the same objects serve C and C++ hosts: every interface
 * that derives from Unknown keeps two slots after Release for its destructor, which C never
 * calls. Interfaces whose C++ form carries C++ strings or vectors (Dispatch, PropertyBag,
 * PersistPropertyBag) are reached from C through QuilnDispatch instead.
 */
#ifndef QUILN_C_H
#define QUILN_C_H

#include <stdbool.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A result: negative for a failure. */
typedef int32_t QuilnHResult;

/* A class or interface id. */
typedef struct QuilnGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} QuilnGuid;

/* The types of the values that cross the dispatch interface, with automation's numbers. */
enum QuilnVarType {
    QUILN_VT_EMPTY = 0, /* no value; as a result type: nothing (void) */
    QUILN_VT_I2 = 2,    /* 16-bit signed ("short") */
    QUILN_VT_I4 = 3,    /* 32-bit signed ("long") */
    QUILN_VT_R8 = 5,    /* double */
    QUILN_VT_BSTR = 8,  /* string */
    QUILN_VT_ERROR = 10, /* an argument left out */
    QUILN_VT_BOOL = 11  /* BOOL: TRUE is -1, FALSE 0 */
};

/* A string (BSTR): UTF-16 code units after a 32-bit count of their bytes and before a zero
 * unit; the pointer is to the first unit. Strings the library hands out are the caller's,
 * freed with QuilnBstrFree; host and library share the C library's allocator. */
typedef uint16_t QuilnOleChar;
typedef QuilnOleChar* QuilnBstr;

static inline QuilnBstr QuilnBstrAllocLen(const QuilnOleChar* text, uint32_t length)
{
    if (length > (UINT32_MAX - 6) / 2) return NULL;
    char* block = (char*)malloc(4 + (size_t)length * 2 + 2);
    if (!block) return NULL;
    const uint32_t bytes = length * 2;
    memcpy(block, &bytes, 4);
    QuilnBstr s = (QuilnBstr)(void*)(block + 4);
    if (text && length) memcpy(s, text, (size_t)length * 2);
    s[length] = 0;
    return s;
}
static inline uint32_t QuilnBstrLen(QuilnBstr s)
{
    uint32_t bytes = 0;
    if (s) memcpy(&bytes, (const char*)s - 4, 4);
    return bytes / 2;
}
static inline void QuilnBstrFree(QuilnBstr s)
{
    if (s) free((char*)s - 4);
}
/* A string from UTF-8 text (a bad byte becomes U+FFFD). */
static inline QuilnBstr QuilnBstrFromUtf8(const char* utf8)
{
    const size_t n = strlen(utf8);
    QuilnOleChar* units = (QuilnOleChar*)malloc((n + 1) * 2);
    if (!units) return NULL;
    uint32_t length = 0;
    for (size_t i = 0; i < n;) {
        const unsigned char c = (unsigned char)utf8[i];
        const int more = c < 0x80 ? 0 : c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : -1;
        uint32_t cp = more < 0 ? 0xFFFD : more == 0 ? c : (uint32_t)(c & (0x3F >> more));
        size_t k = 1;
        for (; more > 0 && k <= (size_t)more; ++k) {
            if (i + k >= n || ((unsigned char)utf8[i + k] & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | ((unsigned char)utf8[i + k] & 0x3F);
        }
        i += k;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            units[length++] = (QuilnOleChar)(0xD800 + ((cp - 0x10000) >> 10));
            units[length++] = (QuilnOleChar)(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units[length++] = (QuilnOleChar)(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
    QuilnBstr s = QuilnBstrAllocLen(units, length);
    free(units);
    return s;
}

/* A value (VARIANT): `vt` says which member of the union holds it. A string in it is the
 * variant's own: QuilnVariantClear frees it. */
typedef struct QuilnVariant {
    uint16_t vt;
    uint16_t reserved1;
    uint16_t reserved2;
    uint16_t reserved3;
    union {
        int16_t iVal;    /* QUILN_VT_I2 */
        int32_t lVal;    /* QUILN_VT_I4 */
        double dblVal;   /* QUILN_VT_R8 */
        QuilnBstr bstrVal; /* QUILN_VT_BSTR */
        int32_t scode;   /* QUILN_VT_ERROR */
        int16_t boolVal; /* QUILN_VT_BOOL */
    } u;
} QuilnVariant;

static inline void QuilnVariantInit(QuilnVariant* v)
{
    memset(v, 0, sizeof *v);
}
static inline void QuilnVariantClear(QuilnVariant* v)
{
    if (v->vt == QUILN_VT_BSTR) QuilnBstrFree(v->u.bstrVal);
    QuilnVariantInit(v);
}

typedef struct QuilnSize {
    int32_t cx;
    int32_t cy;
} QuilnSize;

typedef struct QuilnRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} QuilnRect;

/* Unknown's part of every table below. */
#define QUILN_UNKNOWN_SLOTS(Self)                                                           \
    QuilnHResult (*QueryInterface)(Self * self, const QuilnGuid* iid, void** out);          \
    uint32_t (*AddRef)(Self * self);                                                        \
    uint32_t (*Release)(Self * self);                                                       \
    void (*destructorSlots[2])(void)

typedef struct QuilnUnknown {
    const struct QuilnUnknownVtbl* lpVtbl;
} QuilnUnknown;
struct QuilnUnknownVtbl {
    QUILN_UNKNOWN_SLOTS(QuilnUnknown);
};

/* QUILN_IID_ClassFactory: what DllGetClassObject hands out. */
typedef struct QuilnClassFactory {
    const struct QuilnClassFactoryVtbl* lpVtbl;
} QuilnClassFactory;
struct QuilnClassFactoryVtbl {
    QUILN_UNKNOWN_SLOTS(QuilnClassFactory);
    /* outer must be null. */
    QuilnHResult (*CreateInstance)(QuilnClassFactory* self, QuilnUnknown* outer, const QuilnGuid* iid, void** out);
    QuilnHResult (*LockServer)(QuilnClassFactory* self, bool lock);
};

/* QUILN_IID_DispatchC: the control's members called by id (QUILN_DISPID_*) with C values.
 * GetIDsOfNames: names[0] a member's name, the rest its parameters' names, any case.
 * Invoke: the arguments in order, first parameter first; *result (may be null) is set to
 * the member's result, which the caller clears. */
typedef struct QuilnDispatch {
    const struct QuilnDispatchVtbl* lpVtbl;
} QuilnDispatch;
struct QuilnDispatchVtbl {
    QUILN_UNKNOWN_SLOTS(QuilnDispatch);
    QuilnHResult (*GetIDsOfNames)(QuilnDispatch* self, const QuilnBstr* names, uint32_t count, int32_t* ids);
    QuilnHResult (*Invoke)(QuilnDispatch* self, int32_t id, uint32_t flags, const QuilnVariant* args, uint32_t count,
                           QuilnVariant* result);
};

/* Host callbacks. A C host builds these tables itself; they have no Unknown part. */
typedef struct QuilnDesktopClipboardItem {
    const char* type;
    const uint8_t* bytes;
    int32_t size;
} QuilnDesktopClipboardItem;
typedef struct QuilnDesktopClipboardSink {
    const struct QuilnDesktopClipboardSinkVtbl* lpVtbl;
} QuilnDesktopClipboardSink;
struct QuilnDesktopClipboardSinkVtbl {
    void (*Add)(QuilnDesktopClipboardSink* self, const char* type, const uint8_t* bytes, int32_t size);
};
typedef struct QuilnDesktopClipboard {
    const struct QuilnDesktopClipboardVtbl* lpVtbl;
} QuilnDesktopClipboard;
struct QuilnDesktopClipboardVtbl {
    void (*Put)(QuilnDesktopClipboard* self, const QuilnDesktopClipboardItem* items, int32_t count);
    bool (*TakeChanged)(QuilnDesktopClipboard* self, const char* const* wanted, int32_t count,
                        QuilnDesktopClipboardSink* sink);
};

typedef struct QuilnModalDialog {
    const struct QuilnModalDialogVtbl* lpVtbl;
} QuilnModalDialog;
struct QuilnModalDialogVtbl {
    QuilnHResult (*Render)(QuilnModalDialog* self, int32_t* width, int32_t* height, uint32_t* pixels, int32_t stride);
    QuilnHResult (*KeyInput)(QuilnModalDialog* self, int32_t virtualKey, bool down, bool textElsewhere);
    QuilnHResult (*TypeText)(QuilnModalDialog* self, const QuilnOleChar* text, int32_t length);
    QuilnHResult (*MouseInput)(QuilnModalDialog* self, uint32_t message, int32_t x, int32_t y, uint32_t keyFlags,
                               int32_t wheelDelta);
    QuilnHResult (*Pump)(QuilnModalDialog* self, int32_t* dispatched);
    bool (*IsEnded)(QuilnModalDialog* self);
    QuilnHResult (*GetCaretRect)(QuilnModalDialog* self, QuilnRect* rect);
    QuilnHResult (*DropText)(QuilnModalDialog* self, const QuilnOleChar* text, int32_t length, int32_t x, int32_t y);
    QuilnHResult (*GetPlacement)(QuilnModalDialog* self, int32_t* x, int32_t* y);
    QuilnHResult (*GetPopup)(QuilnModalDialog* self, QuilnRect* popup, QuilnRect* anchor);
    QuilnHResult (*RenderPopup)(QuilnModalDialog* self, int32_t* width, int32_t* height, uint32_t* pixels,
                                int32_t stride);
};

typedef struct QuilnModalMenu {
    const struct QuilnModalMenuVtbl* lpVtbl;
} QuilnModalMenu;
struct QuilnModalMenuVtbl {
    QuilnHResult (*Render)(QuilnModalMenu* self, int32_t* width, int32_t* height, uint32_t* pixels, int32_t stride);
    QuilnHResult (*KeyInput)(QuilnModalMenu* self, int32_t virtualKey, bool down);
    QuilnHResult (*MouseInput)(QuilnModalMenu* self, uint32_t message, int32_t x, int32_t y);
    bool (*IsEnded)(QuilnModalMenu* self);
};

typedef struct QuilnModalSite {
    const struct QuilnModalSiteVtbl* lpVtbl;
} QuilnModalSite;
struct QuilnModalSiteVtbl {
    int32_t (*ShowMessageBox)(QuilnModalSite* self, const QuilnOleChar* caption, int32_t captionLength,
                              const QuilnOleChar* text, int32_t textLength, uint32_t style, const int32_t* buttons,
                              int32_t count, int32_t defaultButton);
    QuilnHResult (*RunDialog)(QuilnModalSite* self, const QuilnOleChar* title, int32_t titleLength,
                              QuilnModalDialog* dialog);
    QuilnHResult (*RunMenu)(QuilnModalSite* self, QuilnModalMenu* menu);
};

/* One step of a scripted answer to a dialog (kind 0: a text into the next edit box, 1: a
 * text typed into the control of that id, 2: a click on that button). */
typedef struct QuilnModalAnswerStep {
    int32_t kind;
    int32_t controlId;
    const QuilnOleChar* text;
    int32_t textLength;
} QuilnModalAnswerStep;

/* QUILN_IID_ControlWindow: the control's window in a host window the control makes. */
typedef struct QuilnControlWindow {
    const struct QuilnControlWindowVtbl* lpVtbl;
} QuilnControlWindow;
struct QuilnControlWindowVtbl {
    QUILN_UNKNOWN_SLOTS(QuilnControlWindow);
    QuilnHResult (*CreateInHost)(QuilnControlWindow* self, int32_t width, int32_t height);
    QuilnHResult (*ResizeHost)(QuilnControlWindow* self, int32_t width, int32_t height);
    QuilnHResult (*DestroyInHost)(QuilnControlWindow* self);
    QuilnHResult (*GetWindowRects)(QuilnControlWindow* self, QuilnRect* control, QuilnRect* frame);
    QuilnHResult (*KeyInput)(QuilnControlWindow* self, int32_t virtualKey, bool down, bool textElsewhere);
    QuilnHResult (*PressKey)(QuilnControlWindow* self, int32_t virtualKey, uint32_t modifiers);
    QuilnHResult (*TypeText)(QuilnControlWindow* self, const QuilnOleChar* text, int32_t length);
    QuilnHResult (*MouseInput)(QuilnControlWindow* self, uint32_t message, int32_t x, int32_t y, uint32_t keyFlags,
                               int32_t wheelDelta);
    QuilnHResult (*Pump)(QuilnControlWindow* self, int32_t* dispatched);
    QuilnHResult (*NextTimerDelay)(QuilnControlWindow* self, int64_t* ms);
    QuilnHResult (*UseManualClock)(QuilnControlWindow* self, int64_t startMs);
    QuilnHResult (*AdvanceClock)(QuilnControlWindow* self, int64_t ms);
    QuilnHResult (*AnswerNextModal)(QuilnControlWindow* self, int32_t answer, const QuilnOleChar* const* texts,
                                    const int32_t* lengths, int32_t count);
    QuilnHResult (*SetModalSite)(QuilnControlWindow* self, QuilnModalSite* site);
    QuilnHResult (*GetUnansweredModalCount)(QuilnControlWindow* self, int32_t* count);
    QuilnHResult (*RenderHost)(QuilnControlWindow* self, int32_t* width, int32_t* height, uint32_t* pixels,
                               int32_t stride);
    QuilnHResult (*GetCaretRect)(QuilnControlWindow* self, QuilnRect* rect);
    QuilnHResult (*GetCursorId)(QuilnControlWindow* self, int32_t* id);
    QuilnHResult (*ConnectDesktopClipboard)(QuilnControlWindow* self, QuilnDesktopClipboard* clipboard);
    QuilnHResult (*AnswerNextModalSteps)(QuilnControlWindow* self, int32_t answer, const QuilnModalAnswerStep* steps,
                                         int32_t count, int32_t tag);
    QuilnHResult (*TakeFailedModalStep)(QuilnControlWindow* self, int32_t* tag, int32_t* step, int32_t* controlId,
                                        int32_t* failure);
    QuilnHResult (*GetSelectedText)(QuilnControlWindow* self, QuilnOleChar* buffer, int32_t capacity,
                                    int32_t* length);
    QuilnHResult (*AskLine)(QuilnControlWindow* self, const QuilnOleChar* title, int32_t titleLength,
                            const QuilnOleChar* prompt, int32_t promptLength, const QuilnOleChar* initial,
                            int32_t initialLength, QuilnOleChar* buffer, int32_t capacity, int32_t* length);
    QuilnHResult (*GetPageViewSize)(QuilnControlWindow* self, int32_t* width, int32_t* height);
};

/* QUILN_IID_EmbeddedObject: the control's verbs, its extent in HIMETRIC and its status. */
typedef struct QuilnEmbeddedObject {
    const struct QuilnEmbeddedObjectVtbl* lpVtbl;
} QuilnEmbeddedObject;
struct QuilnEmbeddedObjectVtbl {
    QUILN_UNKNOWN_SLOTS(QuilnEmbeddedObject);
    QuilnHResult (*DoVerb)(QuilnEmbeddedObject* self, int32_t verb);
    QuilnHResult (*GetExtent)(QuilnEmbeddedObject* self, QuilnSize* himetric);
    QuilnHResult (*SetExtent)(QuilnEmbeddedObject* self, const QuilnSize* himetric);
    QuilnHResult (*GetMiscStatus)(QuilnEmbeddedObject* self, uint32_t* status);
};

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QUILN_C_H */
