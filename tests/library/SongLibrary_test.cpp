// The table component as the import run and the grid use it: opening by
// path, column lookup, moving through the records, values as text, changes;
// and what a song table does over any source when a change fails.
#include "library/SongLibrary.h"

#include "../MemoryTableSource.h"
#include "../SystemErrorTexts.h"
#include "../TempFolder.h"
#include "compat/SysUtils.h"
#include "library/paradox/TableUpdate.h"
#include "os/Env.h"
#include "support/paradox/TableWriter.h"
#include "text/CodePage.h"

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

using paradox::FieldType;

paradox::TableSpec SongShape()
{
    paradox::TableSpec shape;
    shape.fields = {{"Title", FieldType::Alpha, 40},
                    {"Author", FieldType::Alpha, 40},
                    {"Copyright", FieldType::Alpha, 40},
                    {"Words", FieldType::Memo, 20},
                    {"\xC4nderung", FieldType::Short}};
    shape.codePage = 1252;
    return shape;
}

const std::vector<paradox::RecordValues> kSongs = {
    {"First", "A", "(c) 1", std::string(3000, 'w'), "1"},
    {"Second", "", "", "plain", std::nullopt},
    {"Third", "C", "", std::string(100, 'x'), "-3"},
};

std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "(no error)";
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override { paradox::WriteParadoxTable(folder / "Songs.DB", SongShape(), kSongs); }
    TempFolder folder;
};

TEST_F(TableTest, WalksTheRecordsInTableOrder)
{
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 3u);

    const int title = table.FieldIndex("Title"), words = table.FieldIndex("Words");
    std::vector<std::string> seen;
    for (table.First(); !table.Eof(); table.Next()) seen.push_back(table.AsText(title) + "|" + table.AsText(words));
    EXPECT_EQ(seen, (std::vector<std::string>{"First|" + std::string(3000, 'w'), "Second|plain",
                                              "Third|" + std::string(100, 'x')}));
    // Past the end, the current record stays the last one.
    EXPECT_EQ(table.RecNo(), 2u);
    EXPECT_EQ(table.AsText(title), "Third");
    table.Next();
    EXPECT_TRUE(table.Eof());
    table.First();
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.AsText(table.FieldIndex("Author")), "A");
}

TEST_F(TableTest, GridReadsAnyRowAndTheFieldList)
{
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    table.First();
    EXPECT_EQ(table.RecordText(2, 4), "-3");
    EXPECT_EQ(table.RecordText(1, 4), "");  // null
    EXPECT_EQ(table.RecordText(0, 2), "(c) 1");
    EXPECT_EQ(table.RecNo(), 0u);  // random access does not move the position
    ASSERT_EQ(table.Fields().size(), 5u);
    EXPECT_EQ(table.Fields()[3].name, "Words");
    EXPECT_EQ(table.Fields()[3].size, 20u);
    EXPECT_EQ(table.Fields()[0].size, 40u);
    EXPECT_EQ(ErrorOf([&] { table.RecordText(3, 0); }), "Table1: Record 3 out of range");
    EXPECT_EQ(ErrorOf([&] { table.AsText(5); }), "Table1: Field index 5 out of range");
}

TEST_F(TableTest, ColumnLookupIgnoresCaseByTheCodePage)
{
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    EXPECT_EQ(table.FieldIndex("title"), 0);
    EXPECT_EQ(table.FieldIndex("WORDS"), 3);
    EXPECT_EQ(table.FieldIndex("cOpYrIgHt"), 2);
    EXPECT_EQ(table.FieldIndex("\xE4NDERUNG"), 4);  // ä and Ä are one letter in 1252
    for (const char* missing : {"Word", "Words ", "Title2", ""})
        EXPECT_EQ(ErrorOf([&] { table.FieldIndex(missing); }),
                  std::string("Table1: Field '") + missing + "' not found");
}

TEST_F(TableTest, ClosedTableHasNoColumnsAndNoRecords)
{
    SongLibrary table("Table1", DefaultEnv());
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(ErrorOf([&] { table.FieldIndex("Words"); }), "Table1: Field 'Words' not found");
    table.First();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecordCount(), 0u);
    EXPECT_TRUE(table.Fields().empty());

    table.Open(folder / "Songs.DB");
    table.Close();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(ErrorOf([&] { table.FieldIndex("Title"); }), "Table1: Field 'Title' not found");
    SongLibrary other("Table2", DefaultEnv());
    EXPECT_EQ(ErrorOf([&] { other.FieldIndex("Title"); }), "Table2: Field 'Title' not found");
}

TEST_F(TableTest, MemoFileIsFoundWhateverItsCase)
{
    const std::string lyrics(3000, 'w');
    for (const char* memoName : {"songs.mb", "SONGS.MB", "Songs.mB"}) {
        std::filesystem::rename(folder / "Songs.MB", folder / memoName);
        SongLibrary table("Table1", DefaultEnv());
        table.Open(folder / "Songs.DB");
        table.First();
        EXPECT_EQ(table.AsText(3), lyrics) << memoName;
        std::filesystem::rename(folder / memoName, folder / "Songs.MB");
    }
}

// A table whose lyrics cannot be read does not open, so the grid never shows
// songs that a run could not convert; a table without memo fields needs no
// memo file.
TEST_F(TableTest, AMissingOrUnreadableMemoFileFailsTheOpen)
{
    SongLibrary table("Table1", DefaultEnv());
    std::filesystem::rename(folder / "Songs.MB", folder / "Away.MB");
    EXPECT_EQ(ErrorOf([&] { table.Open(folder / "Songs.DB"); }),
              folder / "Songs.DB" + ": the memo file (.MB) beside the table is missing");
    EXPECT_FALSE(table.Active());

    std::filesystem::create_directory(folder / "Songs.MB");
    EXPECT_EQ(ErrorOf([&] { table.Open(folder / "Songs.DB"); }), folder / "Songs.MB" + ": not a file");
    EXPECT_FALSE(table.Active());

    paradox::TableSpec noMemo = SongShape();
    noMemo.fields.erase(noMemo.fields.begin() + 3);
    paradox::WriteParadoxTable(folder / "Plain.DB", noMemo, {{"One", "", "", "1"}});
    std::filesystem::remove(folder / "Plain.MB");
    table.Open(folder / "Plain.DB");
    EXPECT_EQ(table.RecordCount(), 1u);
}

TEST_F(TableTest, OpenErrorsNameTheFileAndLeaveTheComponentClosed)
{
    SongLibrary table("Table1", DefaultEnv());
    const std::string missing = folder / "None.DB";
    const std::string error = ErrorOf([&] { table.Open(missing); });
    EXPECT_EQ(error, missing + ": cannot open the file: " + SystemErrorText(SystemErrorKind::kNoSuchFile));
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(ErrorOf([&] { table.FieldIndex("Title"); }), "Table1: Field 'Title' not found");

    WriteFileBytes(folder / "Empty.DB", "");
    EXPECT_EQ(ErrorOf([&] { table.Open(folder / "Empty.DB"); }),
              folder / "Empty.DB" + ": the file is empty, not a Paradox table");
    EXPECT_EQ(ErrorOf([&] { table.Open(folder.Path().string()); }), folder.Path().string() + ": not a file");

    table.Open(folder / "Songs.DB");  // and it opens again afterwards
    EXPECT_EQ(table.TableName(), folder / "Songs.DB");
}

TEST_F(TableTest, AnOpenTableKeepsItsFile)
{
    paradox::WriteParadoxTable(folder / "Other.DB", SongShape(), {});
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    table.Next();
    const size_t position = table.RecNo();
    table.Open(folder / "Songs.DB");  // the same file again changes nothing
    EXPECT_EQ(table.RecNo(), position);
    EXPECT_EQ(ErrorOf([&] { table.Open(folder / "Other.DB"); }),
              "Table1: Cannot perform this operation on an open dataset");
    EXPECT_EQ(table.TableName(), folder / "Songs.DB");
    table.Close();
    table.Open(folder / "Other.DB");
    EXPECT_EQ(table.TableName(), folder / "Other.DB");
}

TEST_F(TableTest, EmptyTable)
{
    paradox::WriteParadoxTable(folder / "Empty.DB", SongShape(), {});
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Empty.DB");
    table.First();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.AsText(table.FieldIndex("Title")), "");
}

}  // namespace

// The grid's edits and deletions reach the file; a following open sees them.
TEST_F(TableTest, PostedEditsAndDeletionsReachTheFile)
{
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    table.First();
    table.Next();
    table.Next();
    // Unicode from the grid, stored in the system code page (1252).
    EXPECT_EQ(table.PostFieldText(2, 0, u"Ærlig \u201Clys\u201D"), 2u);
    EXPECT_EQ(table.RecordText(2, 0), "\xC6rlig \x93lys\x94");
    EXPECT_EQ(table.RecNo(), 2u);
    table.DeleteRecord(0);
    EXPECT_EQ(table.RecordCount(), 2u);
    EXPECT_EQ(table.RecNo(), 1u);  // the position stays on its row number, moved back when that row is gone

    SongLibrary again("Table2", DefaultEnv());
    again.Open(folder / "Songs.DB");
    EXPECT_EQ(again.RecordText(0, 0), "Second");
    EXPECT_EQ(again.RecordText(1, 0), "\xC6rlig \x93lys\x94");
    EXPECT_EQ(again.RecordText(1, 3), std::string(100, 'x'));
    EXPECT_NE(ErrorOf([&] {
                  table.PostFieldText(0, 2, std::u16string(41, u'c'));
              }).find("field 'Copyright' holds at most 40 characters; the value has 41"),
              std::string::npos);
    EXPECT_EQ(ErrorOf([&] { table.DeleteRecord(2); }), "Table1: Record 2 out of range");
}

namespace {

// A grid edit in the code page in force: stored when the page holds every
// character exactly, else refused (no look-alike, no "?").
struct CodePageEdit {
    const char* name;
    int codePage;
    std::u16string typed;
    std::string stored;   // the title's bytes afterwards, when stored
    std::string refused;  // the error, when refused
};

void PrintTo(const CodePageEdit& edit, std::ostream* out) { *out << edit.name; }

class CodePageEditTest : public TableTest, public ::testing::WithParamInterface<CodePageEdit> {};

std::map<std::string, std::string> FolderBytes(const TempFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.Names()) files[name] = ReadFileBytes(folder / name);
    return files;
}

std::string NotInPage(const std::string& character, const std::string& number, int codePage)
{
    return "Table1: The character \"" + character + "\" (U+" + number +
           ") cannot be stored in this table: its code page, Windows-" + std::to_string(codePage) +
           ", does not have it. The song was not changed";
}

}  // namespace

TEST_P(CodePageEditTest, AnEditIsStoredOnlyWhenTheCodePageHoldsEveryCharacter)
{
    const CodePageEdit& c = GetParam();
    SongLibrary table("Table1", DefaultEnv());
    table.SetCodePage(c.codePage);
    table.Open(folder / "Songs.DB");
    const auto before = FolderBytes(folder);
    EXPECT_EQ(table.RecordText(0, 0), "First");  // shown in the grid

    if (c.refused.empty()) {
        EXPECT_EQ(table.PostFieldText(0, 0, c.typed), 0u);
        EXPECT_NE(FolderBytes(folder), before);
    } else {
        EXPECT_EQ(ErrorOf([&] { table.PostFieldText(0, 0, c.typed); }), c.refused);
        // Byte for byte as they were, and no journal beside them.
        EXPECT_EQ(FolderBytes(folder), before);
    }
    SongLibrary again("Table2", DefaultEnv());
    again.Open(folder / "Songs.DB");
    EXPECT_EQ(again.RecordText(0, 0), c.refused.empty() ? c.stored : "First");
    EXPECT_EQ(table.RecordText(0, 0), again.RecordText(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageEditTest,
    ::testing::Values(
        // "ę" has the look-alike "e" in 1252, which is no exact form.
        CodePageEdit{"PolishLetterInWestern", 1252, u"B\u00F3g si\u0119 rodzi", "",
                     NotInPage("\xC4\x99", "0119", 1252)},
        CodePageEdit{"ChineseInWestern", 1252, u"\u4E3B\u7948\u7977\u6587", "",
                     NotInPage("\xE4\xB8\xBB", "4E3B", 1252)},
        CodePageEdit{"GermanInWestern", 1252, u"Gro\u00DFer Gott \u2013 St\u00E4rke",
                     "Gro\xDF"
                     "er Gott \x96 St\xE4rke",
                     ""},
        CodePageEdit{"CyrillicInCyrillic", 1251, u"\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C",
                     "\xD2\xE5\xE1\xE5 \xEF\xEE\xB8\xEC", ""},
        CodePageEdit{"CyrillicInWestern", 1252, u"\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C", "",
                     NotInPage("\xD0\xA2", "0422", 1252)},
        CodePageEdit{"OutsideTheBasicPlane", 1252, u"Praise \U0001F64F", "",
                     NotInPage("\xF0\x9F\x99\x8F", "1F64F", 1252)},
        CodePageEdit{"HalfASurrogatePair", 1252, std::u16string(u"Praise ") + char16_t{0xD83D}, "",
                     NotInPage("\xEF\xBF\xBD", "FFFD", 1252)},
        // A double-byte page is read, never written: even ASCII is refused.
        CodePageEdit{"AnyEditOfAKoreanTable", 949, u"Amen", "",
                     "Table1: This table's text is in Windows-949 (Korean), a double-byte code page that this "
                     "program reads but does not write. The song was not changed"}),
    [](const ::testing::TestParamInfo<CodePageEdit>& info) { return std::string(info.param.name); });

TEST_F(TableTest, AKeyedTableMovesAnEditedKeyAndRefusesADuplicate)
{
    paradox::TableSpec shape = SongShape();
    shape.keyFieldCount = 2;
    paradox::WriteParadoxTable(folder / "Keyed.DB", shape, kSongs);
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Keyed.DB");
    EXPECT_EQ(table.PostFieldText(0, 0, u"Zulu"), 2u);
    EXPECT_EQ(table.RecordText(2, 0), "Zulu");
    EXPECT_EQ(table.RecordText(0, 0), "Second");
    EXPECT_EQ(table.PostFieldText(1, 0, u"Second"), 1u);  // ("Second", "C") after ("Second", "")
    // Without the component's name in front, as the platform raised it.
    EXPECT_EQ(ErrorOf([&] { table.PostFieldText(1, 1, u""); }), "Key violation");
    EXPECT_EQ(table.RecordText(1, 1), "C");
    EXPECT_TRUE(std::filesystem::exists(folder / "Keyed.PX"));
}

// After every change the table is read again; when it cannot be, the
// component closes itself instead of serving a stale table.
TEST_F(TableTest, AChangeAfterWhichTheFilesCannotBeReadClosesTheComponent)
{
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    table.Next();
    std::filesystem::rename(folder / "Songs.DB", folder / "Away.DB");
    try {
        table.DeleteRecord(1);
        ADD_FAILURE() << "deleted from a vanished table";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot lock \"" + folder / "Songs.DB" + "\". " + SystemErrorText(SystemErrorKind::kNoSuchFile));
    }
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.TableName(), "");
    EXPECT_EQ(table.RecordCount(), 0u);
    EXPECT_EQ(table.RecNo(), 0u);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(ErrorOf([&] { table.FieldIndex("Title"); }), "Table1: Field 'Title' not found");

    std::filesystem::rename(folder / "Away.DB", folder / "Songs.DB");
    table.Open(folder / "Songs.DB");  // the file was not changed, and opens again
    EXPECT_EQ(table.RecordCount(), 3u);
}

// Another program changes the table while it is open here: a pass shows the
// files as they are now, and a change acts on the record shown, wherever it
// went, or refuses when that record is no longer as it was shown.
TEST_F(TableTest, ChangesByAnotherProgramAreFollowed)
{
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    EXPECT_EQ(table.RecordText(2, 0), "Third");  // shown in the grid
    const uint64_t generation = table.Generation();

    paradox::DeleteTableRecord(folder / "Songs.DB", 0, DefaultEnv());  // another program
    table.DeleteRecord(2);                                             // the record shown as row 2, now row 1
    {
        const SongTable::ReadPass pass(table);
        EXPECT_NE(table.Generation(), generation);
        ASSERT_EQ(table.RecordCount(), 1u);
        EXPECT_EQ(table.RecordText(0, 0), "Second");
    }

    EXPECT_EQ(table.RecordText(0, 1), "");
    paradox::UpdateAlphaField(folder / "Songs.DB", 0, 1, "Someone", DefaultEnv());  // another program again
    const std::string error = ErrorOf([&] { table.PostFieldText(0, 0, u"Mine"); });
    EXPECT_NE(error.find("changed or deleted by another program after it was read"), std::string::npos) << error;
    EXPECT_EQ(table.RecordText(0, 1), "Someone");  // read anew after the refusal
    EXPECT_EQ(table.RecordText(0, 0), "Second");
}

namespace {

std::unique_ptr<MemoryTableSource> ThreeSongs()
{
    return std::make_unique<MemoryTableSource>(MemoryTableSource::SongFields(),
                                               std::vector<MemoryTableSource::Record>{{"A", "", "", ""},
                                                                                      {"B", "", "", ""},
                                                                                      {"C", "", "", ""}});
}

}  // namespace

// Whatever the source: a failed change leaves the position where it was, a
// source that lost its files closes the table, and the error reported is the
// change's own when it failed. What the change had to tell is told all the
// same, even by a table that closed itself.
TEST(SongTableChanges, AFailedChangeKeepsThePositionOrClosesTheTable)
{
    struct Case {
        const char* name;
        std::string failure;  // what the change itself throws, empty when it is made
        bool filesLost;
        std::string error;
    };
    const Case cases[] = {
        {"failed, files kept", "Key violation", false, "Key violation"},
        {"failed, files lost", "Songs.DB: disk full", true, "Songs.DB: disk full"},
        {"made, files lost", "", true, MemoryTableSource::kFilesGone},
    };
    const std::pair<const char*, std::function<void(SongTable&)>> changes[] = {
        {"edit", [](SongTable& t) { t.PostFieldText(2, 0, u"Z"); }},
        {"delete", [](SongTable& t) { t.DeleteRecord(0); }},
    };
    for (const Case& c : cases) {
        for (const auto& [changeName, change] : changes) {
            SCOPED_TRACE(std::string(c.name) + ", " + changeName);
            auto source = ThreeSongs();
            source->changeFailure = c.failure;
            source->loseFilesOnChange = c.filesLost;
            source->changeNotice = "A copy of the library is in \"Backups\"";
            SongTable table("Table1", std::move(source));
            table.Next();
            table.Next();
            EXPECT_EQ(ErrorOf([&] { change(table); }), c.error);
            EXPECT_EQ(table.Active(), !c.filesLost);
            EXPECT_EQ(table.RecordCount(), c.filesLost ? 0u : 3u);
            EXPECT_EQ(table.RecNo(), c.filesLost ? 0u : 2u);
            EXPECT_EQ(table.Eof(), c.filesLost);
            EXPECT_EQ(table.TakeNotice().text, "A copy of the library is in \"Backups\"");
            EXPECT_EQ(table.TakeNotice().text, "");
            if (c.filesLost) {
                EXPECT_EQ(ErrorOf([&] { table.FieldIndex("Title"); }), "Table1: Field 'Title' not found");
            }
        }
    }
}

TEST(SongTableChanges, RefusalsCarryTheComponentsNameAndComeAfterTheRangeChecks)
{
    auto source = ThreeSongs();
    source->writable = false;
    MemoryTableSource& memory = *source;
    SongTable table("Table2", std::move(source));
    const std::string readOnly = "Table2: Cannot modify a read-only dataset";
    EXPECT_EQ(ErrorOf([&] { table.CheckWritable(); }), readOnly);
    EXPECT_EQ(ErrorOf([&] { table.PostFieldText(0, 0, u"Z"); }), readOnly);
    EXPECT_EQ(ErrorOf([&] { table.DeleteRecord(0); }), readOnly);
    EXPECT_EQ(ErrorOf([&] { table.PostFieldText(0, 4, u"Z"); }), "Table2: Field index 4 out of range");
    EXPECT_EQ(ErrorOf([&] { table.DeleteRecord(3); }), "Table2: Record 3 out of range");
    EXPECT_EQ(memory.records.size(), 3u);
    EXPECT_EQ(memory.records[0][0], "A");

    SongTable closed("Table1");
    EXPECT_NO_THROW(closed.CheckWritable());  // nothing to refuse: the range checks answer
    EXPECT_EQ(ErrorOf([&] { closed.PostFieldText(0, 0, u"Z"); }), "Table1: Field index 0 out of range");
    EXPECT_EQ(ErrorOf([&] { closed.DeleteRecord(0); }), "Table1: Record 0 out of range");
}

// A letter typed decomposed is stored as the page's own letter, and a value
// too wide is refused in the unit the field counts, the page's characters.
TEST(SongTableChanges, DecomposedLettersAreStoredWholeAndWidthsCountThePagesCharacters)
{
    struct Case {
        const char* what;
        int codePage;
        std::u16string typed;
        std::string stored;   // ANSI; empty: refused
        const char* refusal;  // part of the refusal's text
    };
    std::u16string vietnamese;
    for (int i = 0; i < 30; ++i) vietnamese += u"\u1EBF";  // e with circumflex and acute
    const Case cases[] = {
        {"e and a combining acute", 1252, u"Cafe\u0301", "Caf\xE9", ""},
        {"the Angstrom sign", 1252, u"\u212B", "\xC5", ""},
        {"e and a combining ogonek", 1250, u"e\u0328", "\xEA", ""},
        {"30 letters written as 60", 1258, vietnamese, "",
         "field 'Title' holds at most 50 characters of Windows-1258 (Vietnamese), where the value takes 60: some of "
         "its 30 letters are written there as a letter and an accent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = ThreeSongs();
        MemoryTableSource& memory = *source;
        SongTable table("Table1", std::move(source));
        table.SetCodePage(c.codePage);
        const std::string error = ErrorOf([&] { table.PostFieldText(0, 0, c.typed); });
        if (c.stored.empty()) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_EQ(memory.records[0][0], "A");
        } else {
            EXPECT_EQ(error, "(no error)");
            EXPECT_EQ(memory.records[0][0], c.stored);
        }
    }
}

namespace {

// A song whose lyrics' rich text declares `header` (a font table, a page).
MemoryTableSource::Record Declaring(const std::string& header)
{
    return {"Title", "", "", "{\\rtf1\\ansi" + header + "\\deff0 x\\par}"};
}

const std::string kEastern = "{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}}";
const std::string kCyrillic = "{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}";
const std::string kNone = "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}";

}  // namespace

TEST(SongTableDeclaredPage, MostSongsDecideAndTheFirstMetBreaksATie)
{
    struct Case {
        const char* what;
        std::vector<MemoryTableSource::Record> records;
        int page;
    };
    const Case cases[] = {
        {"the majority, whatever the others say",
         {Declaring("\\ansicpg1252" + kEastern), Declaring(kNone), Declaring("\\ansicpg1252" + kEastern),
          Declaring("\\ansicpg1251"), Declaring("\\ansicpg1252" + kNone), Declaring(kEastern)},
         1250},
        {"songs that declare nothing do not vote",
         {Declaring(kNone),
          Declaring(kNone),
          Declaring(kCyrillic),
          {"Plain", "", "", "just text"},
          {"No lyrics", "", "", ""}},
         1251},
        {"a tie", {Declaring(kCyrillic), Declaring(kEastern), Declaring(kEastern), Declaring(kCyrillic)}, 1251},
        {"nothing declared", {Declaring(kNone), {"Plain", "", "", "text"}}, 0},
        {"no songs", {}, 0},
    };
    for (const Case& c : cases) {
        SongTable table("Table1", std::make_unique<MemoryTableSource>(MemoryTableSource::SongFields(), c.records));
        EXPECT_EQ(table.DeclaredCodePage(), c.page) << c.what;
    }
    SongTable noLyrics("Table1", std::make_unique<MemoryTableSource>(MemoryTableSource::Columns({"Title"}),
                                                                     std::vector<MemoryTableSource::Record>{{"A"}}));
    EXPECT_EQ(noLyrics.DeclaredCodePage(), 0);
    SongTable closed("Table1");
    EXPECT_EQ(closed.DeclaredCodePage(), 0);

    // A song whose lyrics cannot be read declares nothing, and the others still count.
    auto damaged = std::make_unique<MemoryTableSource>(MemoryTableSource::SongFields(),
                                                       std::vector<MemoryTableSource::Record>{Declaring(kCyrillic),
                                                                                              Declaring(kCyrillic),
                                                                                              Declaring(kEastern)});
    damaged->unreadableRecord = 0;
    SongTable withDamage("Table1", std::move(damaged));
    EXPECT_EQ(withDamage.DeclaredCodePage(), 1251);
}

TEST(SongTableDeclaredPage, ReadOncePerOpenedLibrary)
{
    std::vector<std::unique_ptr<MemoryTableSource>> sources;
    sources.push_back(std::make_unique<MemoryTableSource>(MemoryTableSource::SongFields(),
                                                          std::vector<MemoryTableSource::Record>{Declaring(kEastern)}));
    sources.push_back(
        std::make_unique<MemoryTableSource>(MemoryTableSource::SongFields(),
                                            std::vector<MemoryTableSource::Record>{Declaring(kCyrillic)}));
    MemoryTableSource& first = *sources[0];
    size_t next = 0;
    SongLibrary library("Table1", [&](const std::string&, TableNotice&) { return std::move(sources[next++]); });
    library.Open("first");
    EXPECT_EQ(library.DeclaredCodePage(), 1250);
    const size_t passes = first.readPassesBegun;
    first.records[0] = Declaring(kCyrillic);
    EXPECT_EQ(library.DeclaredCodePage(), 1250) << "read again";
    EXPECT_EQ(first.readPassesBegun, passes);

    library.Close();
    library.Open("second");
    EXPECT_EQ(library.DeclaredCodePage(), 1251);
}
