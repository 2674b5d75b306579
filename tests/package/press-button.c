/* Presses a button of another program's dialog, as a user would: for the
 * package check, which answers the installer's and uninstaller's pages and
 * boxes with it.
 *
 *   press-button.exe TEXT BUTTON
 *
 * Waits (at most a minute) for a shown dialog (window class #32770) whose
 * title or one of whose texts contains TEXT and that has an enabled button
 * labelled BUTTON ("&" left out), prints the dialog's texts and presses the
 * button as its click would (WM_COMMAND to the dialog). BUTTON "-" presses
 * nothing: the dialog is only waited for and read. Exit status 0 when
 * found, 1 when no such dialog came. */
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

struct search {
    const wchar_t *text, *button;
    HWND dialog, found_button;
    int text_seen;
};

static void text_of(HWND window, wchar_t* text, int size)
{
    /* WM_GETTEXT, not GetWindowText, which reads no other process's controls. */
    text[0] = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
}

static void label_of(const wchar_t* text, wchar_t* label, size_t size)
{
    size_t n = 0;
    for (; *text && n + 1 < size; ++text)
        if (*text != L'&') label[n++] = *text;
    label[n] = 0;
}

static BOOL CALLBACK visit_child(HWND child, LPARAM data)
{
    struct search* s = (struct search*)data;
    wchar_t text[1024], name[64], label[1024];
    text_of(child, text, 1024);
    if (wcsstr(text, s->text)) s->text_seen = 1;
    GetClassNameW(child, name, 64);
    label_of(text, label, 1024);
    if (_wcsicmp(name, L"Button") == 0 && wcscmp(label, s->button) == 0 && IsWindowEnabled(child) &&
        IsWindowVisible(child))
        s->found_button = child;
    return TRUE;
}

static BOOL CALLBACK visit_top(HWND window, LPARAM data)
{
    struct search* s = (struct search*)data;
    wchar_t name[64], title[1024];
    GetClassNameW(window, name, 64);
    if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    text_of(window, title, 1024);
    s->text_seen = wcsstr(title, s->text) != NULL;
    s->found_button = NULL;
    EnumChildWindows(window, visit_child, data);
    if (s->text_seen && (s->found_button || wcscmp(s->button, L"-") == 0)) {
        s->dialog = window;
        return FALSE;
    }
    return TRUE;
}

static BOOL CALLBACK print_child(HWND child, LPARAM data)
{
    wchar_t text[1024];
    (void)data;
    text_of(child, text, 1024);
    if (text[0]) wprintf(L"  %ls\n", text);
    return TRUE;
}

int wmain(int argc, wchar_t** argv)
{
    struct search s = {0};
    wchar_t title[1024];
    int tries;
    if (argc != 3) {
        fwprintf(stderr, L"usage: press-button TEXT BUTTON\n");
        return 2;
    }
    s.text = argv[1];
    s.button = argv[2];
    for (tries = 0; tries < 600 && !s.dialog; ++tries) {
        EnumWindows(visit_top, (LPARAM)&s);
        if (!s.dialog) Sleep(100);
    }
    if (!s.dialog) {
        fwprintf(stderr, L"press-button: no dialog with \"%ls\" and a button \"%ls\"\n", s.text, s.button);
        return 1;
    }
    text_of(s.dialog, title, 1024);
    wprintf(L"%ls:\n", title);
    EnumChildWindows(s.dialog, print_child, 0);
    fflush(stdout);
    if (s.found_button) {
        PostMessageW(s.dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(s.found_button), BN_CLICKED),
                     (LPARAM)s.found_button);
        /* A message box (its text is the control 0xFFFF) is waited for until
         * it is gone, so that a box the answer brings is never taken for it. */
        if (GetDlgItem(s.dialog, 0xFFFF))
            for (tries = 0; tries < 600 && IsWindow(s.dialog); ++tries) Sleep(100);
    }
    return 0;
}
