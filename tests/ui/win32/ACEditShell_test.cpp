// The Windows auto-complete edit against the system's own completion engine,
// in a real window: the program needs a display (under Wine, Xvfb).
#include "ui/win32/ACEditWin32.h"

#include "app/EnumString.h"
#include "compat/ComErrors.h"
#include "compat/ComRuntime.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kEditId = 100;

// Messages for the window and the engine's drop-down, until `done` holds or
// the guard against a hang runs out.
template <class Condition>
bool PumpUntil(Condition done)
{
    // Each round first drains every queued message and only then asks `done`, so a condition met
    // by the last message dispatched is seen at once; 500 rounds with a 10 ms sleep give up after
    // roughly five seconds.
    for (int round = 0; round < 500; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) return true;
        Sleep(10);
    }
    return false;
}

// Adds the items of `window` to the list at `found` if it is a visible list
// box: the engine's drop-down is one.
BOOL CALLBACK CollectListBoxItems(HWND window, LPARAM found)
{
    // The buffer holds 31 characters and a terminator; a longer class name comes back cut short
    // and so never compares equal to "ListBox".
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (IsWindowVisible(window) && lstrcmpiW(className, L"ListBox") == 0) {
        // `found` carries the address of the vector made in VisibleListBoxItems, passed down
        // through EnumThreadWindows and EnumChildWindows.
        auto& items = *reinterpret_cast<std::vector<std::u16string>*>(found);
        const int count = static_cast<int>(SendMessageW(window, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXTLEN counts no terminator, so one slot is added: "Anthem" has length 6 and
            // gets a buffer of 7.
            std::vector<wchar_t> text(static_cast<std::size_t>(SendMessageW(window, LB_GETTEXTLEN, i, 0)) + 1);
            SendMessageW(window, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            // On Windows wchar_t is 16 bits wide, so the buffer reads as char16_t text up to its
            // terminator.
            items.emplace_back(reinterpret_cast<const char16_t*>(text.data()));
        }
    }
    // Returning TRUE keeps the enumeration going, so every window is looked at, not just the first
    // list box.
    return TRUE;
}

BOOL CALLBACK CollectFromTopLevel(HWND window, LPARAM found)
{
    // The top-level window is checked itself as well as its children, so a list box found at
    // either level is collected.
    CollectListBoxItems(window, found);
    EnumChildWindows(window, CollectListBoxItems, found);
    return TRUE;
}

// Gives the engine a while to react to what it was sent (for checks that it
// did nothing).
void PumpAWhile()
{
    int rounds = 0;
    // The condition turns true on its 50th call, so this waits about half a second and never
    // counts as a failure.
    PumpUntil([&] { return ++rounds == 50; });
}

// What the visible drop-downs of this thread's windows list.
std::vector<std::u16string> VisibleListBoxItems()
{
    std::vector<std::u16string> items;
    // Only windows of the calling thread are walked, so the counts in the tests include just the
    // list boxes that belong to this thread.
    EnumThreadWindows(GetCurrentThreadId(), CollectFromTopLevel, reinterpret_cast<LPARAM>(&items));
    return items;
}

class ACEditShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM is started for each test and ended again in TearDown, since TACEdit creates COM
        // objects.
        ASSERT_TRUE(Succeeded(InitComObj()));
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TessalineACEditTest";
        // From the second test on, the class already exists and registration fails; the result is
        // ignored and the existing class is used.
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, L"TessalineACEditTest", L"TACEdit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 480,
                                  240, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        // A second edit in the same window, so that moving the focus to it makes the TACEdit lose
        // focus.
        other_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 60, 200, 24, window_, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        edit_ = std::make_unique<TACEdit>(window_, kEditId);
        edit_->SetBounds(RECT{10, 20, 300, 44});
        SetForegroundWindow(window_);
        // Handles the messages from creating and activating the window before a test sends any
        // keys.
        PumpPending();
    }
    void TearDown() override
    {
        // The TACEdit goes before its parent window, so it lets go of its edit and engine while
        // the parent still exists.
        edit_.reset();
        if (window_) DestroyWindow(window_);
        CoUninitialize();
    }

    void PumpPending()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void Type(const std::u16string& text)
    {
        // The edit gets the focus before typing, and messages are handled after each character, so
        // the engine reacts to every keystroke as it would to typing.
        SetFocus(edit_->Handle());
        for (char16_t c : text) {
            SendMessageW(edit_->Handle(), WM_CHAR, c, 1);
            PumpPending();
        }
    }

    DWORD DropDownFlags(std::u16string* highlighted = nullptr)
    {
        ComPtr<IAutoCompleteDropDown> dropDown;
        // 0xFFFF means there is no engine or it has no drop-down interface, and 0xFFFE means the
        // status call failed; neither value equals ACDD_VISIBLE, so a PumpUntil waiting for the
        // drop-down keeps waiting.
        if (!edit_->ACObject() || ComPtr<IAutoComplete>(edit_->ACObject()).As(dropDown) != S_OK) return 0xFFFF;
        DWORD flags = 0;
        LPWSTR text = nullptr;
        if (Failed(dropDown->GetDropDownStatus(&flags, &text))) return 0xFFFE;
        // A null text means no suggestion is highlighted and gives an empty string; the text is
        // freed with CoTaskMemFree either way.
        if (highlighted) *highlighted = text ? reinterpret_cast<const char16_t*>(text) : u"";
        CoTaskMemFree(text);
        return flags;
    }

    HWND window_ = nullptr;
    HWND other_ = nullptr;
    std::unique_ptr<TACEdit> edit_;
};

// The list of the first tests: three of the four start with "A".
void AddHymns(TTntStringList& list)
{
    // After "A" the matches are Amazing Grace, Anthem and Abide With Me; after "Ab" only Abide
    // With Me is left.
    for (const char16_t* title : {u"Amazing Grace", u"Be Thou My Vision", u"Anthem", u"Abide With Me"}) list.Add(title);
}

TEST_F(ACEditShell, TheEngineReadsOurListAndSuggestsWhatMatchesTheTypedText)
{
    AddHymns(edit_->ACList());
    edit_->HandleNeeded();
    ASSERT_NE(edit_->ACObject(), nullptr);
    auto* source = dynamic_cast<TEnumString*>(edit_->ACSourceObject());
    ASSERT_NE(source, nullptr) << "list mode hands the engine our own enumerator";
    // The enumerator has not been read before anything is typed, and after "A" it stands at 4,
    // past all four entries.
    EXPECT_EQ(source->Position(), 0);

    Type(u"A");
    ASSERT_TRUE(PumpUntil([&] { return DropDownFlags() == ACDD_VISIBLE; })) << "the drop-down never showed";
    EXPECT_EQ(source->Position(), 4) << "the engine walked our whole list";
    EXPECT_EQ(VisibleListBoxItems().size(), 3u);

    Type(u"b");
    ASSERT_TRUE(PumpUntil([&] { return VisibleListBoxItems().size() == 1; }));
    // With one suggestion left, Down highlights that one.
    SendMessageW(edit_->Handle(), WM_KEYDOWN, VK_DOWN, 1);
    PumpPending();
    std::u16string highlighted;
    EXPECT_EQ(DropDownFlags(&highlighted), ACDD_VISIBLE);
    EXPECT_EQ(highlighted, u"Abide With Me");
}

TEST_F(ACEditShell, DeleteKeyRemovesTheHighlightedSuggestionOnlyWhileTheDropDownShows)
{
    AddHymns(edit_->ACList());
    edit_->HandleNeeded();
    SetFocus(edit_->Handle());

    // Hidden drop-down: the list stays, the edit still deletes text.
    edit_->SetText(u"Anthem");
    // With the first character selected and no drop-down shown, Delete goes to the edit: "Anthem"
    // becomes "nthem" and the list keeps all 4 entries.
    SendMessageW(edit_->Handle(), EM_SETSEL, 0, 1);
    SendMessageW(edit_->Handle(), WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(edit_->ACList().Count(), 4);
    EXPECT_EQ(edit_->Text(), u"nthem");

    edit_->SetText(u"");
    Type(u"A");
    ASSERT_TRUE(PumpUntil([&] { return DropDownFlags() == ACDD_VISIBLE; }));
    SendMessageW(edit_->Handle(), WM_KEYDOWN, VK_DOWN, 1);
    PumpPending();
    std::u16string highlighted;
    ASSERT_EQ(DropDownFlags(&highlighted), ACDD_VISIBLE);
    ASSERT_EQ(highlighted, u"Abide With Me");

    // With the drop-down showing, Delete removes the highlighted entry from our list, which goes
    // from 4 to 3.
    SendMessageW(edit_->Handle(), WM_KEYDOWN, VK_DELETE, 1);
    int index = 0;
    EXPECT_FALSE(edit_->ACList().Find(u"abide with me", index));
    EXPECT_EQ(edit_->ACList().Count(), 3);
}

TEST_F(ACEditShell, OptionsReachTheEngineAtBindingAndOnEveryWrite)
{
    edit_->HandleNeeded();
    ComPtr<IAutoComplete2> engine;
    ASSERT_EQ(ComPtr<IAutoComplete>(edit_->ACObject()).As(engine), S_OK);
    const struct {
        TACOptions options;
        DWORD flags;
    } cases[] = {
        {kDefaultACOptions, ACO_AUTOSUGGEST | ACO_UPDOWNKEYDROPSLIST},
        {{acAutoAppend}, ACO_AUTOAPPEND},
        {{}, ACO_NONE},
        {{acAutoAppend, acAutoSuggest, acUseArrowKey}, ACO_AUTOAPPEND | ACO_AUTOSUGGEST | ACO_UPDOWNKEYDROPSLIST},
    };
    // Each option set is written and then read back from the engine; the empty set gives ACO_NONE.
    for (const auto& c : cases) {
        edit_->SetACOptions(c.options);
        DWORD flags = 0xFFFF;
        ASSERT_EQ(engine->GetOptions(&flags), S_OK);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST_F(ACEditShell, SwitchedOffTheEngineSuggestsNothing)
{
    AddHymns(edit_->ACList());
    edit_->SetACEnabled(false);  // stored, applied when the window is made
    edit_->HandleNeeded();
    Type(u"A");
    // Nothing is waited for here, so the engine simply gets a fixed time before the checks that no
    // drop-down appeared.
    PumpAWhile();
    EXPECT_NE(DropDownFlags() & ACDD_VISIBLE, ACDD_VISIBLE);
    EXPECT_TRUE(VisibleListBoxItems().empty());
}

TEST_F(ACEditShell, MovingToAnotherControlAddsTheTextOnceBeforeOnExit)
{
    edit_->HandleNeeded();
    int exits = 0;
    edit_->OnExit = [&] {
        int index = 0;
        EXPECT_TRUE(edit_->ACList().Find(u"C:\\Songs", index)) << "the text is in the list before OnExit";
        ++exits;
    };
    // The first text is added to the list; the second differs only in case and is not added again;
    // the empty one adds nothing. OnExit runs on all three exits, which leaves 3 exits and 1
    // entry.
    for (const char16_t* text : {u"C:\\Songs", u"c:\\songs", u""}) {
        SetFocus(edit_->Handle());
        edit_->SetText(text);
        SetFocus(other_);
        PumpPending();
    }
    EXPECT_EQ(exits, 3);
    ASSERT_EQ(edit_->ACList().Count(), 1);
    EXPECT_EQ(edit_->ACList().Strings(0), u"C:\\Songs");

    // With auto-add off, leaving the edit adds nothing, so the count stays at 1.
    edit_->SetAutoAdd(false);
    SetFocus(edit_->Handle());
    edit_->SetText(u"D:\\Hymns");
    SetFocus(other_);
    EXPECT_EQ(edit_->ACList().Count(), 1);
}

TEST_F(ACEditShell, TheShellsFileSystemListBindsToANewEditThatKeepsTheText)
{
    edit_->HandleNeeded();
    edit_->SetText(u"C:\\");
    const HWND first = edit_->Handle();

    // Changing the source builds a new edit: the old handle is destroyed, while the text and the
    // control id move to the new one.
    edit_->SetACSource(acsShell);
    EXPECT_NE(edit_->Handle(), first) << "a new source needs a new edit";
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(edit_->Text(), u"C:\\");
    EXPECT_EQ(GetDlgItem(window_, kEditId), edit_->Handle());
    ASSERT_NE(edit_->ACObject(), nullptr) << "Init with the shell's list succeeded";
    ASSERT_NE(edit_->ACSourceObject(), nullptr);
    // The shell's own list, not ours: it is told the typed folder (IACList),
    // which our enumerator does not offer.
    ComPtr<IACList> expands;
    // Only the shell's list answers to IACList, which tells it apart from our own enumerator.
    EXPECT_EQ(ComPtr<IEnumString>(edit_->ACSourceObject()).As(expands), S_OK);
    ComPtr<IAutoComplete2> engine;
    ASSERT_EQ(ComPtr<IAutoComplete>(edit_->ACObject()).As(engine), S_OK);
    DWORD flags = 0;
    ASSERT_EQ(engine->GetOptions(&flags), S_OK);
    EXPECT_EQ(flags, ACOptionFlags(kDefaultACOptions));

    const HWND second = edit_->Handle();
    // Setting the source it already has keeps the same edit.
    edit_->SetACSource(acsShell);
    EXPECT_EQ(edit_->Handle(), second) << "an equal source changes nothing";
}

TEST_F(ACEditShell, AClassNobodyRegisteredFailsWithTheSystemsTextAndTheClassId)
{
    constexpr GUID madeUp = {0x5E55A11E, 0x0016, 0x4ACE, {0x8D, 0x17, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16}};
    try {
        // CreateComObject throws EOleSysError when creation fails; its message joins the system's
        // error text and the class id.
        CreateComObject(madeUp);
        FAIL() << "a made-up class was created";
    } catch (const EOleSysError& error) {
        EXPECT_STREQ(error.what(), "Class not registered, ClassID: {5E55A11E-0016-4ACE-8D17-000000000016}");
        EXPECT_EQ(error.ErrorCode(), REGDB_E_CLASSNOTREG);
    }
}

TEST_F(ACEditShell, AMissingShellListLeavesTheEditWithAnUninitialisedEngine)
{
    try {
        // This checks whether the history list exists; the test only runs where it does not.
        CreateComObject(CLSID_ACLHistory);
        GTEST_SKIP() << "this system has the shell's history list (Wine has none)";
    } catch (const EOleSysError&) {
    }
    edit_->SetACSource(acsHistory);
    try {
        // HandleNeeded throws, but it has already made the edit and the engine; only the source
        // object stays null.
        edit_->HandleNeeded();
        FAIL() << "no error for a missing history list";
    } catch (const EOleSysError& error) {
        EXPECT_STREQ(error.what(), "Class not registered, ClassID: {00BB2764-6A77-11D0-A535-00C04FD7D062}");
    }
    EXPECT_TRUE(edit_->HandleAllocated());
    EXPECT_NE(edit_->ACObject(), nullptr);
    EXPECT_EQ(edit_->ACSourceObject(), nullptr);
}

}  // namespace
