/* A host written in C: loads the control's library, creates the control through its class
 * factory, makes its window, and through the members' C interface (QuilnDispatch) starts a
 * document, inserts text, saves it in the native format and exports it as PDF. Built with
 * nothing but quiln.h and what `pkg-config --cflags --libs quiln` gives:
 *
 *   cc -std=c11 quiln_c_host.c $(pkg-config --cflags --libs quiln) -o quiln-c-host
 *   ./quiln-c-host "$(pkg-config --variable=library quiln)" OUTPUT-FOLDER
 *
 * Writes OUTPUT-FOLDER/c-host.qln and OUTPUT-FOLDER/c-host.pdf; exits 0 when every call
 * succeeded.
 */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <quiln.h>

static int g_failures = 0;

static void Check(int ok, const char* what, QuilnHResult hr)
{
    if (ok) return;
    fprintf(stderr, "quiln-c-host: %s (0x%08X)\n", what, (unsigned)hr);
    ++g_failures;
}

/* Calls a member by id with the arguments; true when it ran and returned TRUE (or nothing). */
static int Call(QuilnDispatch* control, int32_t id, const char* name, QuilnVariant* args, uint32_t count)
{
    QuilnVariant result;
    const QuilnHResult hr = control->lpVtbl->Invoke(control, id, QUILN_INVOKE_METHOD, args, count, &result);
    const int ok = QUILN_SUCCEEDED(hr) && (result.vt == QUILN_VT_EMPTY || (result.vt == QUILN_VT_BOOL && result.u.boolVal));
    Check(ok, name, hr);
    QuilnVariantClear(&result);
    for (uint32_t i = 0; i < count; ++i) QuilnVariantClear(&args[i]);
    return ok;
}

static QuilnVariant Text(const char* utf8)
{
    QuilnVariant v;
    QuilnVariantInit(&v);
    v.vt = QUILN_VT_BSTR;
    v.u.bstrVal = QuilnBstrFromUtf8(utf8);
    return v;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: quiln-c-host LIBRARY OUTPUT-FOLDER\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "quiln-c-host: %s\n", dlerror());
        return 1;
    }
    QuilnDllGetClassObjectFn getClassObject = (QuilnDllGetClassObjectFn)dlsym(library, "DllGetClassObject");
    if (!getClassObject) {
        fprintf(stderr, "quiln-c-host: %s has no DllGetClassObject\n", argv[1]);
        return 1;
    }

    QuilnClassFactory* factory = NULL;
    QuilnHResult hr = getClassObject(&QUILN_CLSID_Quiln, &QUILN_IID_ClassFactory, (void**)&factory);
    if (hr != QUILN_S_OK || !factory) {
        fprintf(stderr, "quiln-c-host: no class factory (0x%08X)\n", (unsigned)hr);
        return 1;
    }
    QuilnControlWindow* window = NULL;
    hr = factory->lpVtbl->CreateInstance(factory, NULL, &QUILN_IID_ControlWindow, (void**)&window);
    factory->lpVtbl->Release(factory);
    if (hr != QUILN_S_OK || !window) {
        fprintf(stderr, "quiln-c-host: the control was not created (0x%08X)\n", (unsigned)hr);
        return 1;
    }
    /* The control's members refuse until its window exists. */
    hr = window->lpVtbl->CreateInHost(window, 800, 600);
    Check(hr == QUILN_S_OK, "the control's window was not made", hr);

    QuilnDispatch* control = NULL;
    hr = window->lpVtbl->QueryInterface(window, &QUILN_IID_DispatchC, (void**)&control);
    if (hr != QUILN_S_OK || !control) {
        fprintf(stderr, "quiln-c-host: no C dispatch interface (0x%08X)\n", (unsigned)hr);
        return 1;
    }

    /* A member found by name, as a script host would. */
    QuilnBstr name = QuilnBstrFromUtf8("InsertString");
    int32_t insertString = QUILN_DISPID_UNKNOWN;
    hr = control->lpVtbl->GetIDsOfNames(control, &name, 1, &insertString);
    QuilnBstrFree(name);
    Check(hr == QUILN_S_OK && insertString == QUILN_DISPID_InsertString, "InsertString was not found by name", hr);

    const size_t folderLength = strlen(argv[2]);
    char* qln = malloc(folderLength + 16);
    char* pdf = malloc(folderLength + 16);
    if (!qln || !pdf) return 1;
    sprintf(qln, "%s/c-host.qln", argv[2]);
    sprintf(pdf, "%s/c-host.pdf", argv[2]);

    QuilnVariant args[1];
    Call(control, QUILN_DISPID_FileNew, "FileNew", NULL, 0);
    args[0] = Text("Written from C: 从 C 语言写入的文字。");
    Call(control, QUILN_DISPID_InsertString, "InsertString", args, 1);
    args[0] = Text(qln);
    Call(control, QUILN_DISPID_FileSave, "FileSave", args, 1);
    args[0] = Text(pdf);
    Call(control, QUILN_DISPID_ExportPDF, "ExportPDF", args, 1);
    if (g_failures == 0) printf("%s\n%s\n", qln, pdf);
    free(qln);
    free(pdf);

    control->lpVtbl->Release(control);
    window->lpVtbl->DestroyInHost(window);
    window->lpVtbl->Release(window);
    return g_failures == 0 ? 0 : 1;
}
